#pragma once
// Numbers to text and back, as the game's displays need them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wubrik::host {

// Decimal digits with a minus sign only for a negative number.
std::string numberToText(std::int64_t value);

// Optional blanks around an optional sign, digits with an optional fraction,
// and an optional exponent. Anything else fails, the empty text included.
std::optional<double> textToNumber(std::string_view text);

// textToNumber, rounded to the nearest whole number with halves to even; fails
// outside the 32-bit range.
std::optional<std::int32_t> textToInt32(std::string_view text);

}  // namespace wubrik::host
