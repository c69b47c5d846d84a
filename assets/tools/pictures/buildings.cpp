#include "buildings.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <vector>

#include "drawing.h"
#include "skyline_layout.h"

namespace pictures {
namespace {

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

}  // namespace

void paintBuildings(QImage& image, Rng& rng) {
    constexpr std::array<double, 3> kRowHeightScale{1.0, 0.9, 0.8};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        paintBuildingRow(image, rng, kRows[i], kRowHeightScale[i]);
    }
}

}  // namespace pictures
