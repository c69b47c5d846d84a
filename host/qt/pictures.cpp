#include "host/qt/pictures.h"

#include <array>
#include <utility>

#include "host/qt/text.h"

namespace wubrik::host::qt {
namespace {

// A picture of words is read out by what it shows.
constexpr std::array kPictureWords = {
    std::pair<std::string_view, std::string_view>{"banner", "鼠标右键设置"},
};

}  // namespace

QString picturePath(std::string_view name) {
    return QStringLiteral(":/pictures/") + toQString(name) + QStringLiteral(".png");
}

QString pictureDescription(std::string_view name) {
    for (const auto& [picture, words] : kPictureWords) {
        if (picture == name) return toQString(words);
    }
    return {};
}

}  // namespace wubrik::host::qt
