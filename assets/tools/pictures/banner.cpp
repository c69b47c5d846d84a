/*
 * Renders a fixed caption into a small RGB32 image, centred by its painted pixels rather than by
 * font metrics. makeBanner asks Qt for the family by name and does not check what it gets, so
 * ensureBannerFont has to succeed first. Both need a running QGuiApplication, which Qt's font
 * database depends on.
 */
#include "banner.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <cstdio>

namespace pictures {
namespace {

constexpr int kBannerWidth = 250;
constexpr int kBannerHeight = 30;
constexpr int kBannerGlyphPixels = 22;
const QString kBannerFamily = QStringLiteral("AR PL UMing CN");
const QString kBannerText = QString::fromUtf16(u"\u9F20\u6807\u53F3\u952E\u8BBE\u7F6E");

}  // namespace

bool ensureBannerFont(const QString& fontFile) {
    if (QFontDatabase::families().contains(kBannerFamily)) return true;
    // A file can load and still supply another family, so the second lookup decides, not this
    // call's result.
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
    // Starts null, so the first union yields just that pixel's rect.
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
    // Ink of 132 x 21 would land at (59, 4), with the odd spare row below it.
    p.drawImage(QPoint((kBannerWidth - ink.width()) / 2, (kBannerHeight - ink.height()) / 2),
                canvas, ink);
    return banner;
}

}  // namespace pictures
