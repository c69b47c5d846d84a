#pragma once
// The game speaks UTF-8; Qt speaks UTF-16.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>

namespace wubrik::host::qt {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Straight into the string: a short text then fits in its own storage, where
// going through a QByteArray would allocate for every letter read back. A
// surrogate without its pair becomes '?', as QString::toStdString makes it.
inline std::string toUtf8(QStringView text) {
    std::string utf8;
    utf8.reserve(static_cast<std::size_t>(text.size()) * 3);
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 == size || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                utf8 += '?';
                continue;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return utf8;
}

}  // namespace wubrik::host::qt
