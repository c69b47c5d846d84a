#pragma once
// The game speaks UTF-8; Windows' W calls speak UTF-16.

#include <string>
#include <string_view>

namespace wubrik::host {

// Broken UTF-8 sequences become U+FFFD rather than being dropped.
std::wstring toUtf16(std::string_view utf8);
// Through narrowText (wide_text.h); empty for broken UTF-16, which no control
// of the game's makes.
std::string toUtf8(std::wstring_view utf16);

}  // namespace wubrik::host
