#include "host/conversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wubrik::host {
namespace {

struct NumberCase {
    const char* text;
    std::optional<double> number;
    std::optional<std::int32_t> int32;
};

// What the time prompt's answers and the displays turn into: the grammar is
// blanks, sign, digits, fraction, exponent and nothing else; 32-bit rounding
// goes halves to even and fails outside the range.
constexpr NumberCase kNumberCases[] = {
    // text                 number           int32
    {"1.5", 1.5, 2},
    {"2.5", 2.5, 2},
    {"0.5", 0.5, 0},
    {"-2.5", -2.5, -2},
    {"-1", -1, -1},
    {" 3 ", 3, 3},
    {"\t+7", 7, 7},
    {"-0", 0, 0},
    {"1e3", 1000, 1000},
    {"2.5E-1", 0.25, 0},
    {".5", 0.5, 0},
    {"5.", 5, 5},
    {"007", 7, 7},
    {"2147483647.4", 2147483647.4, 2147483647},
    {"2147483647.5", 2147483647.5, std::nullopt},
    {"2147483648", 2147483648.0, std::nullopt},
    {"-2147483648", -2147483648.0, -2147483647 - 1},
    {"-2147483648.5", -2147483648.5, -2147483647 - 1},
    {"-2147483649", -2147483649.0, std::nullopt},
    {"35791394", 35791394, 35791394},
    {"1e-400", 0, 0},
    // Past a double's range, where the digits before the exponent move it:
    // below the smallest double is zero, above the largest is no number.
    {"1000e-330", 0, 0},
    {"0.00001e-320", 0, 0},
    {"-1e-99999999999", 0, 0},
    {"1000e306", std::nullopt, std::nullopt},
    {"0.0000001e316", std::nullopt, std::nullopt},
    {"1e+400", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {" ", std::nullopt, std::nullopt},
    {"abc", std::nullopt, std::nullopt},
    {"1,5", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"NaN", std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt},
    {"1e400", std::nullopt, std::nullopt},
    {"1e", std::nullopt, std::nullopt},
    {".", std::nullopt, std::nullopt},
    {"+-1", std::nullopt, std::nullopt},
    {"1 2", std::nullopt, std::nullopt},
    {"\xEF\xBC\x91", std::nullopt, std::nullopt},  // a full-width digit one
    {"12abc", std::nullopt, std::nullopt},
};

TEST(Conversions, TextToNumberAndInt32FollowOneGrammar) {
    for (const auto& c : kNumberCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(textToNumber(c.text), c.number);
        EXPECT_EQ(textToInt32(c.text), c.int32);
    }
}

// A 10,000-digit answer is out of a double's range and so no number; the same
// digits after "0." are a tiny fraction.
TEST(Conversions, VeryLongDigitRunsNeitherCrashNorPass) {
    const std::string huge(10'000, '9');
    EXPECT_EQ(textToNumber(huge), std::nullopt);
    EXPECT_EQ(textToNumber("0." + huge), 1.0);
    EXPECT_EQ(textToInt32("0." + std::string(10'000, '0') + "1"), 0);
}

TEST(Conversions, NumberToTextHasASignOnlyWhenNegative) {
    EXPECT_EQ(numberToText(0), "0");
    EXPECT_EQ(numberToText(250), "250");
    EXPECT_EQ(numberToText(-60), "-60");
    EXPECT_EQ(numberToText(2147483640), "2147483640");
}

}  // namespace
}  // namespace wubrik::host
