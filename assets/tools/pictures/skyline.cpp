/*
 * Builds the backdrop from back to front in one RGB32 image: sky, stars, moon, buildings and quay
 * first, then the river, which is computed from the finished rows above it and so has to come
 * last. A single random generator passes by reference through the painters that need one, so an
 * extra draw in one of them changes what follows. Some steps write scan lines directly as 32-bit
 * pixels, others use a QPainter that is ended or destroyed before the next step touches the image.
 */
#include "skyline.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "buildings.h"
#include "drawing.h"
#include "seeded_random.h"
#include "skyline_layout.h"

namespace pictures {
namespace {

constexpr std::uint32_t kSkylineSeed = 20240611;

// A gradient stop: its position is a fraction of the sky's height, 0 at the top row and 1 at the
// row just above the water.
struct SkyStop {
    double at;
    Rgb colour;
};

// Positions must ascend from 0 to 1, since the lookup takes the first stop at or beyond t and
// blends from the one before it.
constexpr std::array<SkyStop, 5> kSkyStops{{
    {0.00, {2, 3, 12}},
    {0.35, {6, 11, 36}},
    {0.70, {14, 24, 66}},
    {0.90, {30, 34, 86}},
    {1.00, {62, 46, 90}},  // faint city glow on the horizon
}};

Rgb skyColourAt(double t) {
    for (std::size_t i = 1; i < kSkyStops.size(); ++i) {
        if (t <= kSkyStops[i].at) {
            const SkyStop& a = kSkyStops[i - 1];
            const SkyStop& b = kSkyStops[i];
            return mix(a.colour, b.colour, (t - a.at) / (b.at - a.at));
        }
    }
    return kSkyStops.back().colour;
}

void paintSky(QImage& image, Rng& rng) {
    for (int y = 0; y < kWaterline; ++y) {
        // Dividing by kWaterline - 1 lets the last sky row, 507, reach exactly t = 1 and so the
        // horizon colour.
        const Rgb c = skyColourAt(double(y) / (kWaterline - 1));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSkyWidth; ++x) {
            // A little noise before rounding hides banding in the slow gradient.
            const double n = rng.range(-0.6, 0.6);
            // One noise value goes to all three channels, so the grain varies brightness and not
            // hue.
            line[x] = toPixel({c.r + n, c.g + n, c.b + n});
        }
    }
}

constexpr int kStarCount = 320;

void paintStars(QImage& image, Rng& rng) {
    for (int i = 0; i < kStarCount; ++i) {
        const double x = rng.range(0, kSkyWidth);
        // The power crowds stars towards the top: a draw of 0.5 gives 0.354 * 428, about row 151,
        // so half of them lie above that. No star starts below row 428.
        const double y = std::pow(rng.unit(), 1.5) * (kWaterline - 80);
        // Most stars are faint; the glow near the horizon washes them out further.
        const double fade = 1.0 - std::pow(y / kWaterline, 2.0);
        // Cubing keeps bright stars rare: a draw of 0.5 gives only about 0.26 before the fade.
        // Passing the glow threshold of 0.55 takes a draw above roughly 0.78, even at the very
        // top.
        const double brightness = (0.15 + 0.85 * std::pow(rng.unit(), 3.0)) * fade;
        const Rgb tint = mix(Rgb{255, 236, 210}, Rgb{200, 215, 255}, rng.unit());
        addLight(image, int(x), int(y), tint, brightness);
        if (brightness > 0.55) {
            addGlow(image, int(x) + 0.5, int(y) + 0.5, 2.6, tint, brightness * 0.35);
        }
    }
}

constexpr double kMoonX = 132;
constexpr double kMoonY = 100;
constexpr double kMoonRadius = 30;

void paintMoon(QImage& image, Rng& rng) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The halo's 150-pixel radius runs past the left and top edges of the picture, where the
    // painter clips it. It is drawn first so that the disc covers its bright centre.
    QRadialGradient halo(kMoonX, kMoonY, kMoonRadius * 5);
    halo.setColorAt(0.0, QColor(170, 185, 235, 70));
    halo.setColorAt(0.25, QColor(120, 140, 210, 28));
    halo.setColorAt(1.0, QColor(60, 80, 160, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(kMoonX, kMoonY), kMoonRadius * 5, kMoonRadius * 5);

    // Moving the gradient's centre 10.5 pixels up and left lights the moon from that side. The far
    // rim is about 44.9 pixels away, just past the 43.5 radius, so it takes the darkest colour.
    QRadialGradient disc(kMoonX - kMoonRadius * 0.35, kMoonY - kMoonRadius * 0.35,
                         kMoonRadius * 1.45);
    disc.setColorAt(0.0, QColor(252, 250, 238));
    disc.setColorAt(0.7, QColor(232, 228, 210));
    disc.setColorAt(1.0, QColor(196, 192, 180));
    p.setBrush(disc);
    p.drawEllipse(QPointF(kMoonX, kMoonY), kMoonRadius, kMoonRadius);

    // Soft grey "seas" and a few small craters, kept inside the disc.
    QPainterPath moonShape;
    moonShape.addEllipse(QPointF(kMoonX, kMoonY), kMoonRadius, kMoonRadius);
    p.setClipPath(moonShape);
    // Each row holds the x and y offset from the moon's centre, then the horizontal and vertical
    // radius.
    constexpr std::array<std::array<double, 4>, 5> kSeas{
        {{-9, -8, 11, 8}, {6, -12, 8, 6}, {8, 4, 10, 9}, {-6, 10, 7, 5}, {-16, 2, 5, 6}}};
    for (const auto& s : kSeas) {
        const QPointF centre(kMoonX + s[0], kMoonY + s[1]);
        QRadialGradient sea(centre, std::max(s[2], s[3]));
        sea.setColorAt(0.0, QColor(150, 148, 140, 90));
        sea.setColorAt(1.0, QColor(150, 148, 140, 0));
        p.setBrush(sea);
        p.drawEllipse(centre, s[2], s[3]);
    }
    for (int i = 0; i < 9; ++i) {
        const double a = rng.range(0, 2 * std::numbers::pi);
        // The square root spreads craters evenly over the area instead of crowding the centre. The
        // farthest centre is 25.5 pixels out, so even a crater of radius 3 stays within the
        // 30-pixel disc.
        const double r = std::sqrt(rng.unit()) * kMoonRadius * 0.85;
        const double size = rng.range(1.2, 3.0);
        p.setBrush(QColor(130, 128, 122, 45));
        p.drawEllipse(QPointF(kMoonX + r * std::cos(a), kMoonY + r * std::sin(a)), size, size);
    }
}

constexpr int kLampSpacing = 34;

void paintQuay(QImage& image) {
    QPainter p(&image);
    p.fillRect(QRect(0, kWaterline - kQuayHeight, kSkyWidth, kQuayHeight), QColor(4, 4, 9));
    p.fillRect(QRect(0, kWaterline - kQuayHeight, kSkyWidth, 1), QColor(26, 24, 34));
    p.end();
    // Lamps stand at x = 17, 51 and so on up to 799, two rows above the quay's top edge.
    for (int x = kLampSpacing / 2; x < kSkyWidth; x += kLampSpacing) {
        addGlow(image, x + 0.5, kWaterline - kQuayHeight - 1.5, 5.0, Rgb{255, 190, 110}, 0.45);
        addLight(image, x, kWaterline - kQuayHeight - 2, Rgb{255, 230, 170}, 0.9);
    }
}

// The river mirrors the city: each water row samples a blurred, ripple-shifted row of the
// picture above the waterline, darker with depth, so lights turn into soft vertical streaks.
void paintRiver(QImage& image, Rng& rng) {
    const Rgb water{3, 5, 14};
    // Samples are clamped to rows above the waterline, so river rows already written never feed
    // back into later ones.
    const QImage above = image.copy();
    for (int y = kWaterline; y < kSkyHeight; ++y) {
        const int depth = y - kWaterline;
        const double swell = 1.0 + depth * 0.04;
        // One shift serves the whole row. It is at most a pixel at the surface and up to 5 at the
        // bottom row, depth 91.
        const int shift = int(std::lround(rng.range(-swell, swell)));
        // Depth 0 mirrors row 501, just above the quay, and depth 91 mirrors row 410. The quay
        // itself shows only where the blur reaches into it.
        const int srcY = kWaterline - kQuayHeight - 1 - depth;
        // The averaging window grows from 3 x 5 samples at the surface to 13 x 13 at the bottom.
        const int blurY = 1 + depth / 18;
        const int blurX = 2 + depth / 20;
        // The reflection's share falls from 0.62 at the surface to about 0.27 at the bottom.
        const double keep = 0.62 * std::exp(-depth / 110.0);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSkyWidth; ++x) {
            Rgb sum{0, 0, 0};
            int taps = 0;
            for (int dy = -blurY; dy <= blurY; ++dy) {
                const int sy = std::clamp(srcY + dy, 0, kWaterline - 1);
                const auto* src = reinterpret_cast<const QRgb*>(above.constScanLine(sy));
                for (int dx = -blurX; dx <= blurX; ++dx) {
                    // Columns beyond the sides repeat the edge pixel and still count as taps, so
                    // the average does not darken there.
                    const Rgb c = fromPixel(src[std::clamp(x + shift + dx, 0, kSkyWidth - 1)]);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++taps;
                }
            }
            const Rgb mirrored{sum.r / taps, sum.g / taps, sum.b / taps};
            line[x] = toPixel(mix(water, mirrored, keep));
        }
        // Now and then a short, lighter ripple catching the sky.
        for (int x = 0; x < kSkyWidth; ++x) {
            // About three ripples start per row on average. They are added after the row is
            // filled, which would otherwise overwrite them.
            if (rng.chance(0.004)) {
                const int length = rng.between(6, 30);
                for (int i = 0; i < length; ++i) addLight(image, x + i, y, Rgb{40, 52, 96}, 0.16);
            }
        }
    }
}

}  // namespace

QImage makeSkyline() {
    // Every part takes its numbers from this one sequence, in this order: drawing them in
    // another order would change the whole picture.
    Rng rng(kSkylineSeed);
    // The new image's pixels are uninitialised. The sky fills every row above the waterline and
    // the river every row from it down, so none is left unset.
    QImage image(kSkyWidth, kSkyHeight, QImage::Format_RGB32);
    paintSky(image, rng);
    paintStars(image, rng);
    paintMoon(image, rng);
    paintBuildings(image, rng);
    paintQuay(image);
    paintRiver(image, rng);
    return image;
}

}  // namespace pictures
