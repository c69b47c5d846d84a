#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace wubrik::testing {
namespace {

using namespace std::string_literals;

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        start();
        runtime.takeLog();
    }
};

TEST_F(MenuTest, RightButtonOpensTheMenuAndOthersDoNothing) {
    runtime.pressMouse(1);
    runtime.pressMouse(4);
    EXPECT_TRUE(runtime.log().empty());
    runtime.pressMouse(host::kRightButton | 1);
    EXPECT_EQ(runtime.takeLog(), (std::vector<std::string>{"popup mnuHelp"}));
}

// The menu itself and the speed submenu carry no command of their own.
TEST_F(MenuTest, EntriesWithoutACommandDoNothing) {
    chooseFromMenu(mnuHelp);
    chooseFromMenu(mnuSpeed);
    EXPECT_EQ(runtime.takeLog(), (std::vector<std::string>{"popup mnuHelp", "choose mnuHelp",
                                                           "popup mnuHelp", "choose mnuSpeed"}));
    EXPECT_FALSE(runtime.ended());
    EXPECT_EQ(form.speed, 100);
}

TEST_F(MenuTest, InstructionsShowEightLinesWithTheirSpaces) {
    chooseFromMenu(mnuabout);
    EXPECT_EQ(runtime.log().back(),
              "message 关于 [64]  Telvisk ver 1.0\r\n\r\n  a 键--开始\r\n\r\n  回车--暂停\r\n\r\n"
              "  esc --退出\r\n\r\n -> OK");
}

struct TimeLimitCase {
    std::string name;
    std::vector<std::string> answers;  // one per use of the command, in order
    std::int32_t minutes;
    std::int32_t seconds;
    const char* shown;  // Label11
};

// The time command's three steps, each skipped whole when it cannot be done:
// every answer a player may give gets what the conversion rules give it
// (blanks, sign, digits, fraction, exponent; halves to even; nothing outside
// 32 bits), a failed one keeps the limit before it, and a product past 32 bits
// keeps the seconds.
const TimeLimitCase kTimeLimitCases[] = {
    // name                          answers                      min          sec          shown
    {"cancel before any limit", {""}, 0, 0, "0"},
    {"two minutes", {"2"}, 2, 120, "120"},
    {"cancel keeps two minutes", {"2", ""}, 2, 120, "120"},
    {"no number keeps the limit", {"2", "ten"}, 2, 120, "120"},
    {"blank is no number", {"2", " "}, 2, 120, "120"},
    {"blanks around", {"2", " 3\t"}, 3, 180, "180"},
    {"plus sign", {"2", "+7"}, 7, 420, "420"},
    {"exponent", {"2", "1e3"}, 1000, 60000, "60000"},
    {"fraction and exponent", {"2", "1.5e1"}, 15, 900, "900"},
    {"underflow is zero", {"2", "1e-400"}, 0, 0, "0"},
    {"minus zero", {"2", "-0"}, 0, 0, "0"},
    {"0.5 rounds to even", {"2", "0.5"}, 0, 0, "0"},
    {"1.5 rounds to even", {"1.5"}, 2, 120, "120"},
    {"2.5 rounds to even", {"2.5"}, 2, 120, "120"},
    {"decimal comma", {"2", "1,5"}, 2, 120, "120"},
    {"hexadecimal", {"2", "0x10"}, 2, 120, "120"},
    {"NaN", {"2", "NaN"}, 2, 120, "120"},
    {"inf", {"2", "inf"}, 2, 120, "120"},
    {"minus infinity", {"2", "-Infinity"}, 2, 120, "120"},
    {"full-width 2", {"2", "\xEF\xBC\x92"}, 2, 120, "120"},
    {"full-width 10", {"2", "\xEF\xBC\x91\xEF\xBC\x90"}, 2, 120, "120"},
    {"nul after a digit", {"2", "1\0"s}, 2, 120, "120"},
    {"ten thousand nines", {"2", std::string(10'000, '9')}, 2, 120, "120"},
    {"nines after the point", {"2", "0." + std::string(10'000, '9')}, 1, 60, "60"},
    {"minus one", {"-1"}, -1, -60, "-60"},
    {"largest that fits", {"35791394"}, 35791394, 2147483640, "2147483640"},
    {"lowest that fits", {"2", "-35791394"}, -35791394, -2147483640, "-2147483640"},
    {"product too large", {"2", "35791395"}, 35791395, 120, "120"},
    {"product too small", {"2", "-35791395"}, -35791395, 120, "120"},
    {"a billion minutes", {"2", "1e9"}, 1'000'000'000, 120, "120"},
    {"beyond 32 bits", {"2", "2147483648"}, 2, 120, "120"},
    {"beyond 32 bits by exponent", {"2", "3e9"}, 2, 120, "120"},
};

// Each case in a session of its own, from the start.
TEST(TimeCommand, EachAnswerGetsTheConversionRulesOutcome) {
    for (const auto& c : kTimeLimitCases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        session.start();
        for (const std::string& answer : c.answers) session.setTimeLimit(answer);
        EXPECT_EQ(session.runtime.logWithout({Label11}).back(),
                  "input 输入练习时间(分钟): -> " + c.answers.back());
        EXPECT_EQ(session.runtime.unansweredInputs(), 0u);
        EXPECT_EQ(session.form.minutes, c.minutes);
        EXPECT_EQ(session.form.seconds, c.seconds);
        EXPECT_EQ(session.runtime.text(Label11), c.shown);
    }
}

// During a running countdown the command restarts the count from the full
// time, and Cancel shows the limit in force again; the timer is not touched.
TEST_F(MenuTest, TimeLimitDuringACountdown) {
    setTimeLimit("2");
    runtime.type("q");
    runtime.advance(5000);
    EXPECT_EQ(runtime.text(Label11), "115");
    setTimeLimit("");
    EXPECT_EQ(runtime.text(Label11), "120");
    EXPECT_TRUE(runtime.timerEnabled(Timer4));
    runtime.advance(1000);
    EXPECT_EQ(runtime.text(Label11), "119");
}

// A chosen speed reaches the fall timer only with the next typed character.
TEST_F(MenuTest, SpeedsReachTheFallOnlyWithTheNextCharacter) {
    const std::pair<host::MenuId, int> speeds[] = {
        {mnuLevel1, 300}, {mnuLevel3, 50}, {mnuLevel2, 100}};
    runtime.type("q");
    for (auto [entry, period] : speeds) {
        SCOPED_TRACE(period);
        const int before = runtime.timerInterval(Timer2);
        chooseFromMenu(entry);
        EXPECT_EQ(form.speed, period);
        EXPECT_EQ(runtime.timerInterval(Timer2), before);
        runtime.type("q");
        EXPECT_EQ(runtime.timerInterval(Timer2), period);
    }
}

// A speed chosen while paused changes nothing until a key; a hit then both
// applies it and resumes the fall.
TEST_F(MenuTest, SpeedChosenWhilePausedWaitsForAKey) {
    runtime.type("q\r");
    chooseFromMenu(mnuLevel3);
    runtime.advance(1000);
    EXPECT_FALSE(runtime.timerEnabled(Timer2));
    EXPECT_EQ(runtime.timerInterval(Timer2), 100);
    hit();
    EXPECT_EQ(runtime.timerInterval(Timer2), 50);
    runtime.advance(100);
    EXPECT_EQ(runtime.top(Label1), 320);
}

TEST_F(MenuTest, QuitEndsAtOnceWithoutARecord) {
    hit();
    chooseFromMenu(mnuQuit);
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(runtime.log().back(), "end");
    EXPECT_FALSE(recordExists());
}

}  // namespace
}  // namespace wubrik::testing
