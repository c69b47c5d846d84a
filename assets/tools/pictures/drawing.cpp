/*
 * Brightens RGB32 pixels in place, clamping each channel to 0..255; glows go through addLight,
 * whose bounds check lets them overlap the image's edges.
 */
#include "drawing.h"

namespace pictures {

void addLight(QImage& image, int x, int y, Rgb light, double amount) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const Rgb base = fromPixel(line[x]);
    line[x] =
        toPixel({base.r + light.r * amount, base.g + light.g * amount, base.b + light.b * amount});
}

void addGlow(QImage& image, double cx, double cy, double radius, Rgb light, double amount) {
    const int reach = static_cast<int>(std::ceil(radius));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            // Measured from the pixel's centre as a fraction of the radius: at d = 0.5 a quarter
            // of amount is added.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d < 1.0) addLight(image, x, y, light, amount * (1.0 - d) * (1.0 - d));
        }
    }
}

}  // namespace pictures
