// The number parser behind the time prompt and the displays: any text, typed
// or pasted, gives a number exactly when it follows the grammar and fits a
// double, that number is the one strtod reads, and the 32-bit conversion is
// its rounding, halves to even, or nothing outside the range.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "host/conversions.h"

namespace wubrik::fuzz {
namespace {

using host::textToInt32;
using host::textToNumber;

constexpr std::string_view kBlanks = " \t";

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Blanks, sign, digits with an optional point (at least one digit in all),
// then optionally e or E, a sign and digits, then blanks.
class Grammar {
public:
    explicit Grammar(std::string_view text) : text_(trimBlanks(text)) {}

    bool holds() {
        optional("+-");
        std::size_t mantissaDigits = digits();
        if (optional(".")) mantissaDigits += digits();
        if (mantissaDigits == 0) return false;
        if (optional("eE")) {
            optional("+-");
            if (digits() == 0) return false;
        }
        return at_ == text_.size();
    }

private:
    bool optional(std::string_view oneOf) {
        if (at_ == text_.size() || oneOf.find(text_[at_]) == std::string_view::npos) return false;
        ++at_;
        return true;
    }
    std::size_t digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ - start;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// For text that follows the grammar: what the C library reads, nothing when
// it is past the largest double.
std::optional<double> strtodReading(std::string_view text) {
    const std::string number(trimBlanks(text));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    require(end == number.c_str() + number.size(), "strtod reads every character of the number");
    if (std::isinf(value)) return std::nullopt;
    return value;
}

void checkNumber(std::string_view text, const std::optional<double>& number) {
    if (!Grammar(text).holds()) {
        require(!number, "text outside the grammar is no number");
        return;
    }
    const std::optional<double> expected = strtodReading(text);
    require(number.has_value() == expected.has_value(), "a number exactly when it fits a double");
    if (!number) return;
    require(std::isfinite(*number), "a number is finite");
    // A value below the smallest normal double may be read as zero.
    require(*number == *expected || (std::fabs(*expected) < DBL_MIN && *number == 0),
            "the number is the nearest double to the text");
}

void checkInt32(std::string_view text, const std::optional<double>& number) {
    const std::optional<std::int32_t> whole = textToInt32(text);
    if (!number) {
        require(!whole, "no whole number without a number");
        return;
    }
    const double rounded = std::nearbyint(*number);
    const bool fits = rounded >= std::numeric_limits<std::int32_t>::min() &&
                      rounded <= std::numeric_limits<std::int32_t>::max();
    require(whole.has_value() == fits, "a whole number exactly when it fits 32 bits");
    if (whole) require(*whole == static_cast<std::int32_t>(rounded), "rounds halves to even");
}

void checkBlanksAndSign(std::string_view text, const std::optional<double>& number) {
    require(textToNumber(" \t" + std::string(text) + " ") == number,
            "blanks around change nothing");
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty() || trimmed.front() == '+' || trimmed.front() == '-') return;
    const std::optional<double> negated = textToNumber("-" + std::string(trimmed));
    require(negated.has_value() == number.has_value() && (!number || *negated == -*number),
            "a minus sign negates");
}

}  // namespace
}  // namespace wubrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> number = wubrik::host::textToNumber(text);
    wubrik::fuzz::checkNumber(text, number);
    wubrik::fuzz::checkInt32(text, number);
    wubrik::fuzz::checkBlanksAndSign(text, number);
    return 0;
}
