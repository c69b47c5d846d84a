/*
 * Cuts any bytes into consecutive pieces and judges whether a piece, or a whole text, is
 * well-formed UTF-8. The lead byte picks a table of allowed ranges for the bytes after it;
 * pieceLength walks that table, and both the cutting and the judging rest on it. So a text is
 * valid when each of its pieces is a complete character, and an empty text is valid.
 */
#include "fuzz/utf8_pieces.h"

#include <array>
#include <cstddef>
#include <span>

namespace wubrik::fuzz {
namespace {

struct ByteRange {
    unsigned char low;
    unsigned char high;
    bool holds(unsigned char byte) const { return byte >= low && byte <= high; }
};

constexpr ByteRange kAny{0x80, 0xBF};

// The well-formed byte sequences table of the Unicode standard, by lead byte:
// the ranges the bytes after the lead must fall in.
constexpr std::array<ByteRange, 1> kTwoBytes{kAny};
// After E0, a second byte below A0 would spell a value below U+0800, which two bytes already hold;
// after F0, one below 90 would do the same for three bytes.
constexpr std::array<ByteRange, 2> kAfterE0{ByteRange{0xA0, 0xBF}, kAny};
constexpr std::array<ByteRange, 2> kThreeBytes{kAny, kAny};
// ED A0 and up would spell the surrogates U+D800 to U+DFFF, which are not characters.
constexpr std::array<ByteRange, 2> kAfterED{ByteRange{0x80, 0x9F}, kAny};
constexpr std::array<ByteRange, 3> kAfterF0{ByteRange{0x90, 0xBF}, kAny, kAny};
constexpr std::array<ByteRange, 3> kFourBytes{kAny, kAny, kAny};
// F4 8F BF BF is U+10FFFF, the last code point.
constexpr std::array<ByteRange, 3> kAfterF4{ByteRange{0x80, 0x8F}, kAny, kAny};

// Empty for ASCII and for a byte that starts no character.
std::span<const ByteRange> followersOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return kTwoBytes;
    if (lead == 0xE0) return kAfterE0;
    // Must come before the E1 to EF test, which would take ED in with the wider range.
    if (lead == 0xED) return kAfterED;
    if (lead >= 0xE1 && lead <= 0xEF) return kThreeBytes;
    if (lead == 0xF0) return kAfterF0;
    if (lead >= 0xF1 && lead <= 0xF3) return kFourBytes;
    if (lead == 0xF4) return kAfterF4;
    return {};
}

unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// Needs a non-empty text and returns at least 1, so that utf8Pieces always moves on. E4 B8 41
// gives 2, as 41 is no follower; ED A0 80 gives 1.
std::size_t pieceLength(std::string_view text) {
    const std::span<const ByteRange> followers = followersOf(byteAt(text, 0));
    std::size_t length = 1;
    for (const ByteRange& range : followers) {
        if (length == text.size() || !range.holds(byteAt(text, length))) break;
        ++length;
    }
    return length;
}

}  // namespace

// The pieces are views into the caller's bytes, which must outlive them; joined in order they give
// the text again.
std::vector<std::string_view> utf8Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t length = pieceLength(text);
        pieces.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return pieces;
}

bool isWellFormedUtf8Character(std::string_view piece) {
    if (piece.empty()) return false;
    const unsigned char lead = byteAt(piece, 0);
    if (lead < 0x80) return piece.size() == 1;
    const std::span<const ByteRange> followers = followersOf(lead);
    // A stray 80 has no followers and a length of 1, so without the empty test it would pass the
    // other two. The last test turns away a cut-off character such as E4 B8.
    return !followers.empty() && pieceLength(piece) == piece.size() &&
           piece.size() == followers.size() + 1;
}

bool isValidUtf8(std::string_view text) {
    for (std::string_view piece : utf8Pieces(text)) {
        if (!isWellFormedUtf8Character(piece)) return false;
    }
    return true;
}

}  // namespace wubrik::fuzz
