// Code page 936 through a table of its own, for platforms whose C library has
// no converter for it (Emscripten's). The table is made at build time by
// make_codepage936_table.py.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/codepage936_converter.h"

namespace wubrik::record::detail {
namespace {

// Converts between UTF-8 and code page 936 using only a compiled-in table of two-byte pairs.
// convertCp936 hands a Converter to the shared fallback, which calls convert on the whole text
// first and, if that gives nothing, on one character at a time. Both directions therefore report
// failure with an empty optional and leave the replacement to that fallback. ASCII and the euro
// byte are handled outside the table.
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
constexpr std::size_t kTrailCount = kLastTrail - kFirstTrail + 1;
constexpr unsigned kEuroByte = 0x80;
constexpr char32_t kEuroSign = 0x20AC;

// The character of each pair, row by lead byte, column by trail byte.
constexpr std::array<std::uint16_t, (kLastLead - kFirstLead + 1) * kTrailCount> kPairs{
#include "codepage936_table.inc"
};

// The range check comes first because the subtraction is unsigned: a byte below the first lead or
// trail would wrap to a huge index.
std::optional<char32_t> pairCharacter(unsigned lead, unsigned trail) {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
        return std::nullopt;
    }
    const std::uint16_t code = kPairs[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
    // Zero marks a pair without a character.
    if (code == 0) return std::nullopt;
    return code;
}

// The pair that spells a character, as two bytes, or nothing.
std::optional<std::string> pairOf(char32_t character) {
    // Zero has to be refused here, or the search would match the first unmapped cell. Nothing
    // above 0xFFFF fits a 16-bit cell.
    if (character == 0 || character > 0xFFFF) return std::nullopt;
    // A linear search through the table; if a character stands in several cells, the lowest pair
    // wins.
    const auto found = std::find(kPairs.begin(), kPairs.end(), character);
    if (found == kPairs.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(found - kPairs.begin());
    // Undoes the row and column arithmetic of pairCharacter: index 192 is row 1, column 1, so the
    // bytes are 0x82 0x41.
    return std::string{static_cast<char>(kFirstLead + index / kTrailCount),
                       static_cast<char>(kFirstTrail + index % kTrailCount)};
}

// Three bytes are enough, since codes come from 16-bit cells or are the euro sign: 0x20AC gives E2
// 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The next character of well-formed UTF-8, taken off the front of text, or
// nothing when the front is not one.
std::optional<char32_t> takeUtf8(std::string_view& text) {
    // Reads the first byte unchecked, so text must not be empty.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    std::size_t length = 1;
    char32_t code = lead;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t at = 1; at < length; ++at) {
        if ((byte(at) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(at) & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for zero, as well as surrogates and values past the
    // Unicode range.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    // Text is shortened only on success; a refused front stays in place.
    text.remove_prefix(length);
    return code;
}

std::optional<std::string> fromUtf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::optional<char32_t> code = takeUtf8(text);
        if (!code) return std::nullopt;
        if (*code < 0x80) {
            out += static_cast<char>(*code);
        } else if (*code == kEuroSign) {
            out += static_cast<char>(kEuroByte);
        } else if (const std::optional<std::string> pair = pairOf(*code)) {
            out += *pair;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> toUtf8(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
        } else if (lead == kEuroByte) {
            appendUtf8(out, kEuroSign);
        } else {
            // A last byte with no trail cannot form a pair.
            if (at + 1 == text.size()) return std::nullopt;
            const std::optional<char32_t> code =
                pairCharacter(lead, static_cast<unsigned char>(text[++at]));
            if (!code) return std::nullopt;
            appendUtf8(out, *code);
        }
    }
    return out;
}

class Converter final : public WholeConverter {
public:
    explicit Converter(Direction direction) : direction_(direction) {}

    std::optional<std::string> convert(std::string_view text) const override {
        return direction_ == Direction::kUtf8ToCp936 ? fromUtf8(text) : toUtf8(text);
    }

private:
    Direction direction_;
};

}  // namespace

std::string convertCp936(Direction direction, std::string_view text) {
    const Converter converter(direction);
    return convertWithReplacement(direction, text, converter);
}

}  // namespace wubrik::record::detail
