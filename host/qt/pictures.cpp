#include "host/qt/pictures.h"

#include <utility>

#include "host/qt/text.h"

namespace wubrik::host::qt {

QString picturePath(std::string_view name) {
    return QStringLiteral(":/pictures/") + toQString(name) + QStringLiteral(".png");
}

QImage readOpaquePicture(std::string_view name) {
    QImage decoded(picturePath(name));
    // A PNG without alpha decodes as RGB32 and one with alpha as ARGB32; only
    // another kind, a small one of ours if any, takes Qt's conversion.
    if (decoded.format() != QImage::Format_RGB32 && decoded.format() != QImage::Format_ARGB32) {
        decoded = std::move(decoded).convertToFormat(QImage::Format_RGB32);
    }
    if (decoded.isNull()) return {};
    QImage opaque(decoded.size(), QImage::Format_RGB888);
    if (opaque.isNull()) return {};
    opaque.setDevicePixelRatio(decoded.devicePixelRatio());
    for (int y = 0; y < decoded.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        uchar* to = opaque.scanLine(y);
        for (int x = 0; x < decoded.width(); ++x, to += 3) {
            to[0] = static_cast<uchar>(qRed(from[x]));
            to[1] = static_cast<uchar>(qGreen(from[x]));
            to[2] = static_cast<uchar>(qBlue(from[x]));
        }
    }
    return opaque;
}

}  // namespace wubrik::host::qt
