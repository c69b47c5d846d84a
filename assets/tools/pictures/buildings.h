#pragma once

#include <QImage>

#include "seeded_random.h"

namespace pictures {

// The city's three rows of buildings, back to front, standing on the quay.
void paintBuildings(QImage& image, Rng& rng);

}  // namespace pictures
