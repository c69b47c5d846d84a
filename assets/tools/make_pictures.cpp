// Renders Wubrik's pictures: the night skyline backdrop, the right-click banner and the
// application icons (two indexed PNGs plus a Windows .ico holding both sizes, and the larger
// sizes a desktop's menus and launchers ask for).
//
// Usage: make_pictures <output-folder> [path-to-uming.ttc]
// Needs a Qt platform plugin for fonts; QT_QPA_PLATFORM=offscreen works everywhere.
// All randomness comes from fixed seeds, so the output is the same on every run.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Shared helpers

// Seeded random numbers. std::mt19937's output sequence is fixed by the C++ standard; the
// distributions are done by hand so every standard library gives the same numbers.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int between(int lo, int hi) { return lo + static_cast<int>(unit() * (hi - lo + 1)); }
    bool chance(double probability) { return unit() < probability; }

private:
    std::mt19937 engine_;
};

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

int toByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

QColor toQColor(Rgb c, int alpha = 255) {
    return QColor(toByte(c.r), toByte(c.g), toByte(c.b), alpha);
}

Rgb fromPixel(QRgb p) {
    return {double(qRed(p)), double(qGreen(p)), double(qBlue(p))};
}

QRgb toPixel(Rgb c) {
    return qRgb(toByte(c.r), toByte(c.g), toByte(c.b));
}

// Adds light to one pixel of an RGB32 image (screen-like, clipped at white).
void addLight(QImage& image, int x, int y, Rgb light, double amount) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const Rgb base = fromPixel(line[x]);
    line[x] =
        toPixel({base.r + light.r * amount, base.g + light.g * amount, base.b + light.b * amount});
}

// A soft round glow around (cx, cy), falling off with the square of the distance.
void addGlow(QImage& image, double cx, double cy, double radius, Rgb light, double amount) {
    const int reach = static_cast<int>(std::ceil(radius));
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            if (d < 1.0) addLight(image, x, y, light, amount * (1.0 - d) * (1.0 - d));
        }
    }
}

bool saveImage(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Skyline: sky, stars, moon, three rows of buildings, a quay with lamps and a river.

constexpr int kSkyWidth = 800;
constexpr int kSkyHeight = 600;
constexpr int kWaterline = 508;  // first row of the river
constexpr int kQuayHeight = 6;   // dark embankment just above the water
constexpr std::uint32_t kSkylineSeed = 20240611;

struct SkyStop {
    double at;
    Rgb colour;
};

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
        const Rgb c = skyColourAt(double(y) / (kWaterline - 1));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSkyWidth; ++x) {
            // A little noise before rounding hides banding in the slow gradient.
            const double n = rng.range(-0.6, 0.6);
            line[x] = toPixel({c.r + n, c.g + n, c.b + n});
        }
    }
}

constexpr int kStarCount = 320;

void paintStars(QImage& image, Rng& rng) {
    for (int i = 0; i < kStarCount; ++i) {
        const double x = rng.range(0, kSkyWidth);
        const double y = std::pow(rng.unit(), 1.5) * (kWaterline - 80);
        // Most stars are faint; the glow near the horizon washes them out further.
        const double fade = 1.0 - std::pow(y / kWaterline, 2.0);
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

    QRadialGradient halo(kMoonX, kMoonY, kMoonRadius * 5);
    halo.setColorAt(0.0, QColor(170, 185, 235, 70));
    halo.setColorAt(0.25, QColor(120, 140, 210, 28));
    halo.setColorAt(1.0, QColor(60, 80, 160, 0));
    p.setBrush(halo);
    p.drawEllipse(QPointF(kMoonX, kMoonY), kMoonRadius * 5, kMoonRadius * 5);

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
        const double r = std::sqrt(rng.unit()) * kMoonRadius * 0.85;
        const double size = rng.range(1.2, 3.0);
        p.setBrush(QColor(130, 128, 122, 45));
        p.drawEllipse(QPointF(kMoonX + r * std::cos(a), kMoonY + r * std::sin(a)), size, size);
    }
}

// One row of buildings; rows further back are hazier, bluer and have fewer, dimmer lights.
struct BuildingRow {
    Rgb facade;
    int minWidth, maxWidth;
    int minHeight, maxHeight;
    int maxGap;
    int windowW, windowH, stepX, stepY;  // window size and grid pitch
    double litChance;
    double lightStrength;
    double detailChance;  // antennas, water tanks, stepped tops
};

constexpr std::array<BuildingRow, 3> kRows{{
    {{22, 30, 66}, 26, 60, 110, 300, 4, 2, 2, 5, 5, 0.12, 0.45, 0.35},
    {{12, 16, 40}, 36, 80, 90, 380, 10, 3, 3, 6, 7, 0.20, 0.75, 0.45},
    {{5, 6, 14}, 50, 110, 50, 250, 16, 4, 5, 8, 9, 0.26, 1.00, 0.55},
}};

// Lit windows: mostly warm bulbs, some cool white office lights, a few bluish screens.
struct WindowLight {
    double weight;
    Rgb colour;
};

constexpr std::array<WindowLight, 5> kWindowLights{{
    {0.42, {255, 214, 120}},
    {0.20, {255, 184, 90}},
    {0.10, {240, 150, 70}},
    {0.20, {225, 235, 255}},
    {0.08, {150, 180, 255}},
}};

Rgb pickWindowLight(Rng& rng) {
    double pick = rng.unit();
    for (const WindowLight& w : kWindowLights) {
        if (pick < w.weight) return w.colour;
        pick -= w.weight;
    }
    return kWindowLights.front().colour;
}

// Taller buildings gather a bit left of centre, like a downtown.
double downtownFactor(double x) {
    const double d = (x - 360.0) / 260.0;
    return 0.45 + 0.55 * std::exp(-d * d);
}

void paintWindows(QPainter& p, Rng& rng, const BuildingRow& row, const QRect& body) {
    // Each building gets its own window style: small punched windows, wide panes or tall slots.
    const int style = rng.between(0, 9);
    int ww = row.windowW, wh = row.windowH, sx = row.stepX, sy = row.stepY;
    if (style >= 8) {  // wide panes
        ww = row.windowW * 2 + 1;
        sx = row.stepX * 2;
    } else if (style >= 6) {  // tall slots
        wh = row.windowH * 2;
        sy = row.stepY * 2;
    }
    const int margin = std::max(2, row.stepX - row.windowW);
    const int cols = std::max(1, (body.width() - 2 * margin + (sx - ww)) / sx);
    const int used = cols * sx - (sx - ww);
    const int left = body.left() + (body.width() - used) / 2;
    const double buildingMood = rng.range(0.3, 1.7);  // some buildings are busier than others
    const Rgb dark = mix(row.facade, Rgb{40, 50, 80}, 0.18);

    for (int top = body.top() + row.stepY; top + wh < body.bottom() - 2; top += sy) {
        const double floorMood = rng.chance(0.15) ? 2.6 : rng.range(0.2, 1.2);  // lit floors
        const Rgb floorLight = pickWindowLight(rng);
        for (int c = 0; c < cols; ++c) {
            const QRect window(left + c * sx, top, ww, wh);
            if (rng.chance(row.litChance * buildingMood * floorMood)) {
                // Neighbouring windows on a floor often share a light colour.
                const Rgb base = rng.chance(0.6) ? floorLight : pickWindowLight(rng);
                const double k = row.lightStrength * rng.range(0.7, 1.05);
                p.fillRect(window, toQColor(mix(row.facade, base, k)));
                if (wh >= 4) {  // a darker sill line on the nearer, larger windows
                    p.fillRect(QRect(window.left(), window.bottom(), ww, 1),
                               toQColor(mix(row.facade, base, k * 0.6)));
                }
            } else {
                p.fillRect(window, toQColor(dark));
            }
        }
    }
}

struct Beacon {
    double x, y;
};

void paintRoofDetail(QPainter& p, Rng& rng, const BuildingRow& row, const QRect& body,
                     std::vector<Beacon>& beacons) {
    const QColor facade = toQColor(row.facade);
    const int kind = rng.between(0, 3);
    const int cx = body.center().x();
    if (kind == 0) {  // antenna mast with a red light on top
        const int mastH = rng.between(12, 42);
        const int mx = body.left() + rng.between(body.width() / 4, body.width() * 3 / 4);
        p.fillRect(QRect(mx, body.top() - mastH, 1, mastH), facade);
        p.fillRect(QRect(mx - 1, body.top() - mastH / 3, 3, 1), facade);
        beacons.push_back({mx + 0.5, double(body.top() - mastH)});
    } else if (kind == 1) {  // stepped top, sometimes with a spire
        const int w1 = body.width() * 2 / 3, h1 = rng.between(6, 16);
        const QRect step(cx - w1 / 2, body.top() - h1, w1, h1);
        p.fillRect(step, facade);
        const int w2 = w1 / 2, h2 = rng.between(4, 12);
        p.fillRect(QRect(cx - w2 / 2, step.top() - h2, w2, h2), facade);
        if (rng.chance(0.5)) {
            const int spire = rng.between(10, 30);
            QPainterPath tip;
            tip.moveTo(cx - 2, step.top() - h2);
            tip.lineTo(cx + 0.5, step.top() - h2 - spire);
            tip.lineTo(cx + 3, step.top() - h2);
            tip.closeSubpath();
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(tip, facade);
            p.setRenderHint(QPainter::Antialiasing, false);
            beacons.push_back({cx + 0.5, double(step.top() - h2 - spire)});
        }
    } else if (kind == 2) {  // water tank on legs
        const int tx = body.left() + rng.between(3, std::max(3, body.width() - 14));
        p.fillRect(QRect(tx, body.top() - 12, 10, 8), facade);
        p.fillRect(QRect(tx + 1, body.top() - 4, 1, 4), facade);
        p.fillRect(QRect(tx + 8, body.top() - 4, 1, 4), facade);
        p.fillRect(QRect(tx - 1, body.top() - 14, 12, 2), facade);
    } else {  // small rooftop boxes (lift housing, vents)
        for (int i = 0; i < 2; ++i) {
            const int w = rng.between(5, 12), h = rng.between(3, 7);
            const int bx = body.left() + rng.between(1, std::max(1, body.width() - w - 1));
            p.fillRect(QRect(bx, body.top() - h, w, h), facade);
        }
    }
}

void paintBuildingRow(QImage& image, Rng& rng, const BuildingRow& row, double heightScale) {
    QPainter p(&image);
    std::vector<Beacon> beacons;
    const int base = kWaterline - kQuayHeight;
    int x = -rng.between(0, row.maxWidth / 2);
    while (x < kSkyWidth) {
        const int w = rng.between(row.minWidth, row.maxWidth);
        const double hRand = std::pow(rng.unit(), 1.3);
        const int h = int((row.minHeight + hRand * (row.maxHeight - row.minHeight)) * heightScale *
                          downtownFactor(x + w / 2.0));
        const QRect body(x, base - h, w, h + 1);
        p.fillRect(body, toQColor(row.facade));
        // Moonlight from the upper left: a faint lit edge and a slightly lighter left third.
        p.fillRect(QRect(x, base - h, w / 3, h), toQColor(mix(row.facade, Rgb{60, 70, 120}, 0.06)));
        p.fillRect(QRect(x, base - h, 1, h), toQColor(mix(row.facade, Rgb{90, 100, 150}, 0.18)));
        p.fillRect(QRect(x, base - h, w, 1), toQColor(mix(row.facade, Rgb{90, 100, 150}, 0.14)));
        paintWindows(p, rng, row, body);
        if (rng.chance(row.detailChance)) paintRoofDetail(p, rng, row, body, beacons);
        x += w + (rng.chance(0.4) ? rng.between(1, row.maxGap) : 0);
    }
    p.end();
    for (const Beacon& b : beacons) {
        addGlow(image, b.x, b.y, 4.0, Rgb{255, 60, 40}, 0.55);
        addLight(image, int(b.x), int(b.y), Rgb{255, 120, 90}, 1.0);
    }
}

constexpr int kLampSpacing = 34;

void paintQuay(QImage& image) {
    QPainter p(&image);
    p.fillRect(QRect(0, kWaterline - kQuayHeight, kSkyWidth, kQuayHeight), QColor(4, 4, 9));
    p.fillRect(QRect(0, kWaterline - kQuayHeight, kSkyWidth, 1), QColor(26, 24, 34));
    p.end();
    for (int x = kLampSpacing / 2; x < kSkyWidth; x += kLampSpacing) {
        addGlow(image, x + 0.5, kWaterline - kQuayHeight - 1.5, 5.0, Rgb{255, 190, 110}, 0.45);
        addLight(image, x, kWaterline - kQuayHeight - 2, Rgb{255, 230, 170}, 0.9);
    }
}

// The river mirrors the city: each water row samples a blurred, ripple-shifted row of the
// picture above the waterline, darker with depth, so lights turn into soft vertical streaks.
void paintRiver(QImage& image, Rng& rng) {
    const Rgb water{3, 5, 14};
    const QImage above = image.copy();
    for (int y = kWaterline; y < kSkyHeight; ++y) {
        const int depth = y - kWaterline;
        const double swell = 1.0 + depth * 0.04;
        const int shift = int(std::lround(rng.range(-swell, swell)));
        const int srcY = kWaterline - kQuayHeight - 1 - depth;
        const int blurY = 1 + depth / 18;
        const int blurX = 2 + depth / 20;
        const double keep = 0.62 * std::exp(-depth / 110.0);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSkyWidth; ++x) {
            Rgb sum{0, 0, 0};
            int taps = 0;
            for (int dy = -blurY; dy <= blurY; ++dy) {
                const int sy = std::clamp(srcY + dy, 0, kWaterline - 1);
                const auto* src = reinterpret_cast<const QRgb*>(above.constScanLine(sy));
                for (int dx = -blurX; dx <= blurX; ++dx) {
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
            if (rng.chance(0.004)) {
                const int length = rng.between(6, 30);
                for (int i = 0; i < length; ++i) addLight(image, x + i, y, Rgb{40, 52, 96}, 0.16);
            }
        }
    }
}

QImage makeSkyline() {
    Rng rng(kSkylineSeed);
    QImage image(kSkyWidth, kSkyHeight, QImage::Format_RGB32);
    paintSky(image, rng);
    paintStars(image, rng);
    paintMoon(image, rng);
    constexpr std::array<double, 3> kRowHeightScale{1.0, 0.9, 0.8};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        paintBuildingRow(image, rng, kRows[i], kRowHeightScale[i]);
    }
    paintQuay(image);
    paintRiver(image, rng);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Banner: "鼠标右键设置" ("right mouse button: settings") in red on white.

constexpr int kBannerWidth = 250;
constexpr int kBannerHeight = 30;
constexpr int kBannerGlyphPixels = 22;
const QString kBannerFamily = QStringLiteral("AR PL UMing CN");
const QString kBannerText = QString::fromUtf16(u"\u9F20\u6807\u53F3\u952E\u8BBE\u7F6E");

bool ensureBannerFont(const QString& fontFile) {
    if (QFontDatabase::families().contains(kBannerFamily)) return true;
    QFontDatabase::addApplicationFont(fontFile);
    if (QFontDatabase::families().contains(kBannerFamily)) return true;
    std::fprintf(stderr, "font \"%s\" not found (tried %s)\n", qPrintable(kBannerFamily),
                 qPrintable(fontFile));
    return false;
}

QImage makeBanner() {
    QFont font(kBannerFamily);
    font.setPixelSize(kBannerGlyphPixels);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);  // hard pixel edges, pure red on pure white

    // Draw on a roomy canvas first, then centre the actual ink in the banner.
    QImage canvas(kBannerWidth * 2, kBannerHeight * 3, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        p.drawText(canvas.rect(), Qt::AlignCenter, kBannerText);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (line[x] != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
        }
    }
    QImage banner(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    banner.fill(Qt::white);
    QPainter p(&banner);
    p.drawImage(QPoint((kBannerWidth - ink.width()) / 2, (kBannerHeight - ink.height()) / 2),
                canvas, ink);
    return banner;
}

// ---------------------------------------------------------------------------------------------
// Icons: a little figure with a grey ball for a head and an orange body.

constexpr int kIconSupersample = 8;

// Draws the figure in a 32 x 32 unit box; `outline` is the line width in those units.
void paintFigure(QPainter& p, double outline) {
    const QColor ink(38, 30, 30);
    p.setRenderHint(QPainter::Antialiasing);

    // Arms and legs are thick round-capped strokes: a dark one, then the orange on top.
    struct Limb {
        QPointF from, to;
        double width;
    };
    constexpr double kArm = 3.6, kLeg = 4.2;
    const std::array<Limb, 4> limbs{{{{11.5, 17.0}, {5.0, 23.5}, kArm},
                                     {{20.5, 17.0}, {27.0, 23.5}, kArm},
                                     {{13.0, 23.0}, {12.2, 28.3}, kLeg},
                                     {{19.0, 23.0}, {19.8, 28.3}, kLeg}}};
    for (const Limb& limb : limbs) {
        p.setPen(QPen(ink, limb.width + 2 * outline, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(limb.from, limb.to);
    }
    for (const Limb& limb : limbs) {
        const bool leg = limb.width == kLeg;
        p.setPen(QPen(leg ? QColor(200, 92, 18) : QColor(236, 124, 26), limb.width, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(limb.from, limb.to);
    }

    const QPen pen(ink, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QLinearGradient body(10, 14, 22, 26);
    body.setColorAt(0, QColor(255, 182, 76));
    body.setColorAt(0.5, QColor(250, 140, 30));
    body.setColorAt(1, QColor(208, 96, 16));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(9.5, 14.0, 13.0, 11.0), 4.0, 4.0);

    QRadialGradient head(13.8, 5.2, 9.5);
    head.setColorAt(0.0, QColor(250, 250, 252));
    head.setColorAt(0.4, QColor(180, 180, 188));
    head.setColorAt(1.0, QColor(92, 92, 102));
    p.setBrush(head);
    p.drawEllipse(QPointF(16.0, 7.6), 6.6, 6.6);
}

// Averages each supersample block (premultiplied). With hardEdge the edge becomes either fully
// opaque or fully transparent, as classic 256-colour icons are; without, it keeps its soft alpha.
QImage downsample(const QImage& big, int size, bool hardEdge = true) {
    QImage small(size, size, QImage::Format_ARGB32);
    const int n = big.width() / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; ++j) {
                const auto* line = reinterpret_cast<const QRgb*>(big.constScanLine(y * n + j));
                for (int i = 0; i < n; ++i) {
                    const QRgb px = line[x * n + i];  // premultiplied
                    r += qRed(px), g += qGreen(px), b += qBlue(px), a += qAlpha(px);
                }
            }
            if (a == 0 || (hardEdge && a < 0.5 * 255 * n * n)) {
                small.setPixel(x, y, qRgba(0, 0, 0, 0));
            } else {
                const int alpha = hardEdge ? 255 : toByte(a / (n * n));
                small.setPixel(
                    x, y,
                    qRgba(toByte(r * 255 / a), toByte(g * 255 / a), toByte(b * 255 / a), alpha));
            }
        }
    }
    return small;
}

// Builds an 8-bit palette image with index 0 transparent; exact when the icon has at most 255
// opaque colours, otherwise colours are rounded until they fit.
QImage toIndexed(const QImage& argb) {
    for (int shift = 0; shift < 8; ++shift) {
        const int mask = 0xFF & ~((1 << shift) - 1);
        QList<QRgb> palette{qRgba(0, 0, 0, 0)};
        QImage indexed(argb.size(), QImage::Format_Indexed8);
        bool fits = true;
        for (int y = 0; y < argb.height() && fits; ++y) {
            uchar* line = indexed.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb px = argb.pixel(x, y);
                int index = 0;
                if (qAlpha(px) != 0) {
                    const QRgb c = qRgb(qRed(px) & mask, qGreen(px) & mask, qBlue(px) & mask);
                    index = int(palette.indexOf(c));
                    if (index < 0) {
                        if (palette.size() == 256) {
                            fits = false;
                            break;
                        }
                        index = int(palette.size());
                        palette.append(c);
                    }
                }
                line[x] = static_cast<uchar>(index);
            }
        }
        if (fits) {
            indexed.setColorTable(palette);
            return indexed;
        }
    }
    return {};
}

QImage paintFigureAt(int size, double outline) {
    QImage big(size * kIconSupersample, size * kIconSupersample,
               QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.scale(double(size) * kIconSupersample / 32, double(size) * kIconSupersample / 32);
    paintFigure(p, outline);
    return big;
}

QImage makeIcon32() {
    return toIndexed(downsample(paintFigureAt(32, 1.1), 32));
}

// The desktop's larger sizes: the same figure with true-colour soft edges, and an outline that
// thins a little as the icon grows so that it stays a line rather than a border.
QImage makeLargeIcon(int size) {
    const double outline = size >= 128 ? 0.7 : 0.9;
    return downsample(paintFigureAt(size, outline), size, false);
}

// At 16 x 16 a smooth drawing turns to mush, so the small icon is drawn pixel by pixel.
constexpr std::array<const char*, 16> kIcon16Pixels{{
    ".....kkkkkk.....",  //
    "....kwwllggk....",  //
    "...kwwlllggdk...",  //
    "...kwllllggdk...",  //
    "...klllgggddk...",  //
    "...kggggggddk...",  //
    "....kgggdddk....",  //
    "..kkkkkkkkkkkk..",  //
    ".kokyyyoooookok.",  //
    ".kokyoooooookok.",  //
    "kokkoooooorrkkok",  //
    "kokkooooorrrkkok",  //
    ".k..kkkkkkkk..k.",  //
    "....krrkkrrk....",  //
    "....krrkkrrk....",  //
    ".....kk..kk.....",  //
}};

struct PixelKey {
    char key;
    QRgb colour;
};

constexpr std::array<PixelKey, 8> kIcon16Keys{{
    {'k', qRgb(38, 30, 30)},     // outline
    {'w', qRgb(250, 250, 252)},  // head highlight
    {'l', qRgb(205, 205, 212)},
    {'g', qRgb(160, 160, 168)},
    {'d', qRgb(105, 105, 114)},  // head shadow
    {'y', qRgb(255, 182, 76)},   // body highlight
    {'o', qRgb(245, 136, 30)},
    {'r', qRgb(200, 92, 18)},  // body shadow and legs
}};

QRgb icon16Colour(char key) {
    for (const PixelKey& k : kIcon16Keys) {
        if (k.key == key) return k.colour;
    }
    return qRgba(0, 0, 0, 0);  // '.' and anything else: transparent
}

QImage makeIcon16() {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, icon16Colour(kIcon16Pixels[y][x]));
    }
    return toIndexed(image);
}

// Windows .ico: ICONDIR, one ICONDIRENTRY per image, then 8-bit DIB payloads (colour
// indices bottom-up followed by a 1-bit transparency mask), which every Windows version reads.
class ByteWriter {
public:
    void u8(unsigned v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray iconDib(const QImage& icon) {
    const int w = icon.width(), h = icon.height();
    const int maskStride = ((w + 31) / 32) * 4;
    ByteWriter out;
    out.u32(40);  // BITMAPINFOHEADER size
    out.u32(w);
    out.u32(h * 2);  // colour rows plus mask rows
    out.u16(1);      // planes
    out.u16(8);      // bits per pixel
    out.u32(0);      // no compression
    out.u32(w * h + maskStride * h);
    out.u32(0), out.u32(0), out.u32(256), out.u32(0);
    const QList<QRgb> colours = icon.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.u8(qBlue(c)), out.u8(qGreen(c)), out.u8(qRed(c)), out.u8(0);
    }
    for (int y = h - 1; y >= 0; --y) {  // widths here are multiples of 4, so no row padding
        for (int x = 0; x < w; ++x) out.u8(icon.pixelIndex(x, y));
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int byte = 0; byte < maskStride; ++byte) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                const bool transparent = x >= w || qAlpha(colours[icon.pixelIndex(x, y)]) == 0;
                if (transparent) bits |= 0x80u >> bit;
            }
            out.u8(bits);
        }
    }
    return out.bytes();
}

bool writeIco(const QString& path, const std::vector<QImage>& icons) {
    constexpr int kDirSize = 6, kEntrySize = 16;
    std::vector<QByteArray> payloads;
    for (const QImage& icon : icons) payloads.push_back(iconDib(icon));
    ByteWriter out;
    out.u16(0), out.u16(1), out.u16(unsigned(icons.size()));  // reserved, type icon, count
    std::uint32_t offset = kDirSize + kEntrySize * std::uint32_t(icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        out.u8(icons[i].width()), out.u8(icons[i].height());
        out.u8(0), out.u8(0);    // 256 colours, reserved
        out.u16(1), out.u16(8);  // planes, bits per pixel
        out.u32(std::uint32_t(payloads[i].size()));
        out.u32(offset);
        offset += std::uint32_t(payloads[i].size());
    }
    QByteArray file = out.bytes();
    for (const QByteArray& payload : payloads) file += payload;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(file) == file.size()) return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output-folder> [uming.ttc]\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString fontFile = argc > 2
                                 ? QString::fromLocal8Bit(argv[2])
                                 : QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc");
    if (!ensureBannerFont(fontFile)) return 1;

    const QImage icon16 = makeIcon16();
    const QImage icon32 = makeIcon32();
    bool ok = saveImage(makeSkyline(), outDir + "skyline.png");
    ok = saveImage(makeBanner(), outDir + "banner.png") && ok;
    ok = saveImage(icon16, outDir + "icon16.png") && ok;
    ok = saveImage(icon32, outDir + "icon32.png") && ok;
    ok = writeIco(outDir + "wubrik.ico", {icon16, icon32}) && ok;
    for (const int size : {48, 64, 128, 256}) {
        ok = saveImage(makeLargeIcon(size), outDir + QStringLiteral("icon%1.png").arg(size)) && ok;
    }
    return ok ? 0 : 1;
}
