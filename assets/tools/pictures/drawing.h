// The drawing primitives every picture shares: colours as doubles until the last rounding,
// and light added to single pixels of an RGB32 image.
#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace pictures {

struct Rgb {
    double r, g, b;
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline int toByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

inline QColor toQColor(Rgb c, int alpha = 255) {
    return QColor(toByte(c.r), toByte(c.g), toByte(c.b), alpha);
}

inline Rgb fromPixel(QRgb p) {
    return {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
}

inline QRgb toPixel(Rgb c) {
    return qRgb(toByte(c.r), toByte(c.g), toByte(c.b));
}

// Adds light to one pixel of an RGB32 image (screen-like, clipped at white).
void addLight(QImage& image, int x, int y, Rgb light, double amount);

// A soft round glow around (cx, cy), falling off with the square of the distance.
void addGlow(QImage& image, double cx, double cy, double radius, Rgb light, double amount);

}  // namespace pictures
