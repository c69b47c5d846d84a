#include "record/codepage936.h"

#include <optional>
#include <utility>

#include "record/codepage936_converter.h"

namespace wubrik::record {
namespace {

constexpr std::string_view kMissingInCp936 = "?";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool isCp936LeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool isCp936TrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// Length of the character at the start of text: a lead byte with a trail byte
// is one character even when unmapped, so that its trail is not misread as a
// lead; any other byte stands alone.
std::size_t cp936CharLength(std::string_view text) {
    if (text.size() >= 2 && isCp936LeadByte(byteAt(text, 0)) && isCp936TrailByte(byteAt(text, 1))) {
        return 2;
    }
    return 1;
}

// Length of the UTF-8 character at the start of text or, when ill-formed, of
// its longest well-formed beginning (at least one byte), so that one broken
// character costs one replacement rather than one per byte.
std::size_t utf8CharLength(std::string_view text) {
    const unsigned char lead = byteAt(text, 0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 1;
    }
    std::size_t at = 1;
    while (at < length && at < text.size()) {
        const unsigned char next = byteAt(text, at);
        if (next < low || next > high) break;
        low = 0x80;
        high = 0xBF;
        ++at;
    }
    return at;
}

}  // namespace

namespace detail {

std::string convertWithReplacement(Direction direction, std::string_view text,
                                   const WholeConverter& converter) {
    if (std::optional<std::string> whole = converter.convert(text)) return *std::move(whole);
    const bool fromUtf8 = direction == Direction::kUtf8ToCp936;
    const auto charLength = fromUtf8 ? utf8CharLength : cp936CharLength;
    const std::string_view replacement = fromUtf8 ? kMissingInCp936 : kReplacementUtf8;
    std::string out;
    while (!text.empty()) {
        const std::size_t length = charLength(text);
        const std::optional<std::string> one = converter.convert(text.substr(0, length));
        out += one ? std::string_view(*one) : replacement;
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace detail

std::string utf8ToCp936(std::string_view utf8) {
    return detail::convertCp936(detail::Direction::kUtf8ToCp936, utf8);
}

std::string cp936ToUtf8(std::string_view cp936) {
    return detail::convertCp936(detail::Direction::kCp936ToUtf8, cp936);
}

std::size_t wholeCp936CharsLength(std::string_view cp936) {
    std::size_t at = 0;
    while (at < cp936.size()) {
        if (at + 1 == cp936.size() && isCp936LeadByte(byteAt(cp936, at))) break;
        at += cp936CharLength(cp936.substr(at));
    }
    return at;
}

}  // namespace wubrik::record
