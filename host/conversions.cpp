#include "host/conversions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace wubrik::host {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Length of the run of digits at the start of text.
std::size_t digitRun(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    return n;
}

// True when text is digits[.digits][e[sign]digits] with at least one mantissa digit.
bool isUnsignedDecimal(std::string_view text) {
    std::size_t at = digitRun(text);
    std::size_t mantissaDigits = at;
    if (at < text.size() && text[at] == '.') {
        std::size_t fraction = digitRun(text.substr(at + 1));
        mantissaDigits += fraction;
        at += 1 + fraction;
    }
    if (mantissaDigits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponent = digitRun(text.substr(at));
        if (exponent == 0) return false;
        at += exponent;
    }
    return at == text.size();
}

// For text that isUnsignedDecimal and out of a double's range: whether it lies
// below the smallest double rather than above the largest.
bool isTiny(std::string_view text) {
    const std::size_t mark = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, mark);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstNonZero = mantissa.find_first_not_of("0.");
    // Decimal exponent of the leading digit, before the written exponent.
    const std::int64_t lead = firstNonZero < point
                                  ? static_cast<std::int64_t>(point - firstNonZero) - 1
                                  : -static_cast<std::int64_t>(firstNonZero - point);
    if (mark == std::string_view::npos) return lead < 0;
    std::string_view exponentText = text.substr(mark + 1);
    const bool negativeExponent = !exponentText.empty() && exponentText.front() == '-';
    if (!exponentText.empty() && !isDigit(exponentText.front())) exponentText.remove_prefix(1);
    // Saturate: a written exponent beyond a million digits' reach decides alone.
    constexpr std::int64_t kCap = 1'000'000'000;
    std::int64_t exponent = 0;
    for (char c : exponentText) exponent = std::min(kCap, exponent * 10 + (c - '0'));
    return lead + (negativeExponent ? -exponent : exponent) < 0;
}

// Reads a double as std::from_chars does: its result names the first byte
// not read, and a value too large or too small for a double is out of range.
std::from_chars_result readDouble(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(text.data(), text.data() + text.size(), value);
#else
    // Emscripten's libc++ reads no floating point with from_chars; strtod
    // does, in the C locale the browser's program never leaves.
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(terminated.c_str(), &end);
    const char* stop = text.data() + (end - terminated.c_str());
    if (errno == ERANGE && (std::isinf(read) || read == 0)) {
        return {stop, std::errc::result_out_of_range};
    }
    value = read;
    return {stop, std::errc{}};
#endif
}

}  // namespace

std::string numberToText(std::int64_t value) {
    return std::to_string(value);
}

std::optional<double> textToNumber(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!isUnsignedDecimal(text)) return std::nullopt;
    double value = 0;
    auto [end, error] = readDouble(text, value);
    // Underflow to zero is a number; overflow past the largest double is not.
    if (error == std::errc::result_out_of_range) {
        if (!isTiny(text)) return std::nullopt;
        value = 0;
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> textToInt32(std::string_view text) {
    const std::optional<double> number = textToNumber(text);
    if (!number) return std::nullopt;
    const double rounded = std::nearbyint(*number);  // the default mode rounds halves to even
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace wubrik::host
