#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/game_session.h"

namespace wubrik::testing {
namespace {

using namespace game::form1;
using namespace std::string_literals;

struct AnswerCase {
    std::string answer;  // given after an answer of 2 minutes
    std::int32_t minutes;
    const char* shown;  // Label11, in seconds
};

// Answers a player may give to the time prompt, through the menu: each gets
// what the conversion rules give it (blanks, sign, digits, fraction,
// exponent; halves to even; nothing outside 32 bits), a failed one keeps the
// 2 minutes before it, and a product past 32 bits keeps the seconds.
const AnswerCase kAnswerCases[] = {
    // answer                         minutes      shown
    {" ", 2, "120"},
    {" 3\t", 3, "180"},
    {"+7", 7, "420"},
    {"1e3", 1000, "60000"},
    {"1.5e1", 15, "900"},
    {"1e-400", 0, "0"},
    {"-0", 0, "0"},
    {"0.5", 0, "0"},
    {"1,5", 2, "120"},
    {"0x10", 2, "120"},
    {"NaN", 2, "120"},
    {"inf", 2, "120"},
    {"-Infinity", 2, "120"},
    {"\xEF\xBC\x92", 2, "120"},              // a full-width 2
    {"\xEF\xBC\x91\xEF\xBC\x90", 2, "120"},  // a full-width 10
    {"1\0"s, 2, "120"},
    {std::string(10'000, '9'), 2, "120"},
    {"0." + std::string(10'000, '9'), 1, "60"},
    {"-35791394", -35791394, "-2147483640"},
    {"-35791395", -35791395, "120"},
    {"1e9", 1'000'000'000, "120"},
    {"3e9", 2, "120"},
};

TEST(TimePrompt, EachAnswerGetsTheConversionRulesOutcome) {
    for (const AnswerCase& c : kAnswerCases) {
        SCOPED_TRACE("answer \"" + c.answer.substr(0, 24) + "\"");
        GameSession session;
        session.start();
        for (const std::string& answer : {"2"s, c.answer}) session.setTimeLimit(answer);
        EXPECT_EQ(session.form.minutes, c.minutes);
        EXPECT_EQ(session.runtime.text(Label11), c.shown);
        EXPECT_EQ(session.runtime.unansweredInputs(), 0u);
    }
}

}  // namespace
}  // namespace wubrik::testing
