#pragma once

#include <QImage>

namespace pictures {

// The 800 x 600 backdrop: a city at night with moon, stars, buildings, a quay and a river.
QImage makeSkyline();

}  // namespace pictures
