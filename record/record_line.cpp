#include "record/record_line.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "record/codepage936.h"

// The writer only ever writes `score,"name"` CR LF, but the file sits in the
// game's folder where anyone may edit it by hand, so the reader is tolerant
// wherever the meaning stays plain, and strict only about the score:
//
//  - The line ends at the first CR or LF; anything after it is ignored.
//  - The score is everything before the first comma (the whole line if there is
//    none): blanks (space, tab), an optional + or -, digits with an optional
//    fraction, blanks. A fraction rounds to the nearest whole score, halves to
//    even. No digits, any other character, an exponent, or a rounded value
//    outside -32768..32767 make the line damaged: nothing is read.
//  - After the comma, blanks are skipped. Nothing left means no name. If a
//    double quote comes next, the name runs from after it to the last double
//    quote on the line, so quotes inside a name survive; with no closing quote
//    it is the rest of the line as is. Otherwise the rest of the line, blanks
//    trimmed, is the name, quotes and commas included.
//  - Bytes other than the comma, quote and line ends are not looked at: the
//    name's bytes, NUL included, go to cp936ToUtf8 as they stand. No comma,
//    quote, CR or LF can be the second byte of a two-byte character, so
//    splitting the line on them never cuts a character.

namespace wubrik::record {
namespace {

constexpr char kSeparator = ',';
constexpr char kQuote = '"';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineEndChars = "\r\n";
constexpr std::string_view kBlanks = " \t";

constexpr std::int32_t kLowestScore = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kHighestScore = std::numeric_limits<std::int16_t>::max();
// Past the range either way, and small enough that adding a digit never
// overflows: long runs of digits stay out of range instead of wrapping.
constexpr std::int32_t kSaturatedMagnitude = 100'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view firstLine(std::string_view bytes) {
    return bytes.substr(0, bytes.find_first_of(kLineEndChars));
}

std::string_view trimLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trimBlanks(std::string_view text) {
    text = trimLeadingBlanks(text);
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::string_view takeDigits(std::string_view& text) {
    const auto end = std::find_if_not(text.begin(), text.end(), isDigit);
    const auto count = static_cast<std::size_t>(end - text.begin());
    const std::string_view digits = text.substr(0, count);
    text.remove_prefix(count);
    return digits;
}

std::int32_t saturatingMagnitude(std::string_view digits) {
    std::int32_t magnitude = 0;
    for (char digit : digits) {
        magnitude = std::min(kSaturatedMagnitude, magnitude * 10 + (digit - '0'));
    }
    return magnitude;
}

// Whether the fraction's digits take magnitude up to the next whole number,
// halves going to the even one. Exact, as no binary fraction is involved.
bool fractionRoundsUp(std::string_view fraction, std::int32_t magnitude) {
    if (fraction.empty()) return false;
    const char first = fraction.front();
    if (first != '5') return first > '5';
    const bool moreThanHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    return moreThanHalf || magnitude % 2 != 0;
}

std::optional<std::int16_t> parseScore(std::string_view field) {
    std::string_view text = trimBlanks(field);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::string_view whole = takeDigits(text);
    std::string_view fraction;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        fraction = takeDigits(text);
    }
    if (!text.empty() || (whole.empty() && fraction.empty())) return std::nullopt;
    std::int32_t magnitude = saturatingMagnitude(whole);
    if (fractionRoundsUp(fraction, magnitude)) ++magnitude;
    const std::int32_t score = negative ? -magnitude : magnitude;
    if (score < kLowestScore || score > kHighestScore) return std::nullopt;
    return static_cast<std::int16_t>(score);
}

// The name's bytes from what follows the comma, or nothing when there is none.
std::optional<std::string_view> nameField(std::string_view afterComma) {
    std::string_view text = trimLeadingBlanks(afterComma);
    if (text.empty()) return std::nullopt;
    if (text.front() != kQuote) {
        const std::string_view unquoted = trimBlanks(text);
        return unquoted.empty() ? std::nullopt : std::optional(unquoted);
    }
    text.remove_prefix(1);
    return text.substr(0, text.rfind(kQuote));
}

}  // namespace

std::optional<StoredRecord> parseRecordLine(std::string_view cp936Bytes) {
    const std::string_view line = firstLine(cp936Bytes);
    const std::size_t separator = line.find(kSeparator);
    const std::optional<std::int16_t> score = parseScore(line.substr(0, separator));
    if (!score) return std::nullopt;
    StoredRecord record{*score, std::nullopt};
    if (separator == std::string_view::npos) return record;
    if (const std::optional<std::string_view> name = nameField(line.substr(separator + 1))) {
        record.player = cp936ToUtf8(*name);
    }
    return record;
}

std::string formatRecordLine(std::int16_t score, std::string_view playerUtf8) {
    // The name is written unescaped, so a line break in it would end the record
    // early; a space keeps the name readable and the record one line.
    std::string oneLineName(playerUtf8);
    std::replace_if(
        oneLineName.begin(), oneLineName.end(),
        [](char c) { return kLineEndChars.find(c) != std::string_view::npos; }, ' ');
    std::string line = std::to_string(score);
    line += kSeparator;
    line += kQuote;
    std::string name = utf8ToCp936(oneLineName);
    // Past the reader's cap the closing quote would go unread and the name
    // come back as a different one; a name cut here comes back as written.
    const std::size_t room = kMaxRecordLineBytes - line.size() - 1 - kLineEnd.size();
    if (name.size() > room) {
        name.resize(wholeCp936CharsLength(std::string_view(name).substr(0, room)));
    }
    line += name;
    line += kQuote;
    line += kLineEnd;
    return line;
}

}  // namespace wubrik::record
