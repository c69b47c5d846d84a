#pragma once

#include <QImage>

namespace pictures {

// The application icon, a little figure with a grey ball for a head and an orange body.
// 16 and 32 pixels: 8-bit palette images with index 0 transparent, as classic icons are.
QImage makeIcon16();
QImage makeIcon32();
// The desktop's larger sizes, 48 to 256 pixels, in true colour with soft edges.
QImage makeLargeIcon(int size);

}  // namespace pictures
