#pragma once
// The game speaks UTF-8; Qt speaks UTF-16.

#include <QString>
#include <string>
#include <string_view>

namespace wubrik::host::qt {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text) {
    return text.toStdString();
}

}  // namespace wubrik::host::qt
