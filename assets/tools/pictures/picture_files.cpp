#include "picture_files.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdio>

namespace pictures {
namespace {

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

}  // namespace

bool saveImage(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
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

}  // namespace pictures
