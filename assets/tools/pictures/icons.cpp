#include "icons.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QRadialGradient>
#include <array>

#include "drawing.h"

namespace pictures {
namespace {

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

}  // namespace

QImage makeIcon32() {
    return toIndexed(downsample(paintFigureAt(32, 1.1), 32));
}

// The desktop's larger sizes: the same figure with true-colour soft edges, and an outline that
// thins a little as the icon grows so that it stays a line rather than a border.
QImage makeLargeIcon(int size) {
    const double outline = size >= 128 ? 0.7 : 0.9;
    return downsample(paintFigureAt(size, outline), size, false);
}

QImage makeIcon16() {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, icon16Colour(kIcon16Pixels[y][x]));
    }
    return toIndexed(image);
}

}  // namespace pictures
