#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace wubrik::testing {
namespace {

class TypingTest : public GameTest {
protected:
    void SetUp() override {
        start();
        runtime.takeLog();
    }
};

// Typing "a" first, as the instructions say, is already a hit: sound, score,
// a new letter in a new column, hidden at the top, and the fall switched on.
TEST_F(TypingTest, HitScoresPlaysAndBringsANewLetter) {
    runtime.queueRandom(0.5);   // letter: floor(0.5 * 26 + 65) + 32 = 'n'
    runtime.queueRandom(0.25);  // left: floor(0.25 * 9000 + 1) = 2251
    runtime.type("a");
    EXPECT_EQ(runtime.takeLog(),
              (std::vector<std::string>{"Timer4 on", "Timer2 every 100 ms", "sound fire.wav",
                                        "Text4 \"10\"", "Label1 \"n\"", "Label1 left 2251"}));
    EXPECT_EQ(form.score, 10);
    EXPECT_EQ(runtime.text(Text4), "10");
    EXPECT_EQ(runtime.text(Label1), "n");
    EXPECT_EQ(runtime.left(Label1), 2251);
    EXPECT_EQ(runtime.top(Label1), 0);
    EXPECT_FALSE(runtime.visible(Label1));
    EXPECT_TRUE(runtime.timerEnabled(Timer2));
    runtime.advance(100);
    EXPECT_TRUE(runtime.visible(Label1));
    EXPECT_EQ(runtime.top(Label1), 160);
}

// A miss changes no score and no letter; it starts the countdown and gives the
// fall its period, so the initial letter starts to fall.
TEST_F(TypingTest, MissOnlyStartsTheCountdownAndTheFall) {
    runtime.type("q");
    EXPECT_EQ(runtime.takeLog(), (std::vector<std::string>{"Timer4 on", "Timer2 every 100 ms"}));
    EXPECT_EQ(runtime.text(Text4), "");
    EXPECT_EQ(runtime.text(Label1), "a");
    runtime.advance(300);
    EXPECT_EQ(runtime.top(Label1), 480);
    EXPECT_EQ(runtime.left(Label1), 7320);
}

// Every typed character reseeds the random numbers, hit or not.
TEST_F(TypingTest, EveryCharacterReseeds) {
    runtime.type("xyz");
    EXPECT_EQ(runtime.reseedCount(), 3);
}

TEST_F(TypingTest, ScoreShowsTenMorePerHit) {
    hit();
    hit();
    hit();
    EXPECT_EQ(runtime.text(Text4), "30");
}

// Upper case never hits: the letter is always lower case.
TEST_F(TypingTest, UpperCaseNeverHits) {
    runtime.type("A");
    EXPECT_EQ(runtime.text(Text4), "");
}

// The letter passes 57 positions, 160 to 9120, then starts at 160 again.
TEST_F(TypingTest, LetterWrapsFrom9120To160) {
    runtime.type("q");
    runtime.advance(57 * 100);
    EXPECT_EQ(runtime.top(Label1), 9120);
    runtime.advance(100);
    EXPECT_EQ(runtime.top(Label1), 160);
}

// Enter pauses the fall; a second Enter keeps it paused; only a hit resumes.
TEST_F(TypingTest, EnterPausesAndOnlyAHitResumes) {
    runtime.type("q");
    runtime.advance(200);
    runtime.type("\r\r");
    EXPECT_FALSE(runtime.timerEnabled(Timer2));
    runtime.advance(1000);
    EXPECT_EQ(runtime.top(Label1), 320);
    EXPECT_TRUE(runtime.visible(Label1));
    EXPECT_TRUE(runtime.timerEnabled(Timer4));  // the countdown goes on

    hit();  // while paused: the new letter waits hidden at the top
    EXPECT_FALSE(runtime.visible(Label1));
    EXPECT_EQ(runtime.top(Label1), 0);
    runtime.advance(100);
    EXPECT_EQ(runtime.top(Label1), 160);
}

// Enter as the very first character: nothing shows and nothing falls, yet the
// hidden "a" can still be hit and starts the game.
TEST_F(TypingTest, EnterFirstLeavesTheHiddenLetterHittable) {
    runtime.type("\r");
    runtime.advance(1000);
    EXPECT_FALSE(runtime.visible(Label1));
    EXPECT_EQ(runtime.top(Label1), 0);
    runtime.type("a");
    EXPECT_EQ(runtime.text(Text4), "10");
    runtime.advance(100);
    EXPECT_TRUE(runtime.visible(Label1));
}

// A new letter is hittable before its first fall tick, also when Enter
// stopped the fall right after the hit.
TEST_F(TypingTest, HiddenNewLetterIsHittable) {
    hit();
    runtime.type("\r");
    EXPECT_FALSE(runtime.visible(Label1));
    hit();
    EXPECT_EQ(runtime.text(Text4), "20");
    EXPECT_TRUE(runtime.timerEnabled(Timer2));
}

// Esc ends at once, playing or paused, and writes no record; each case in a
// session of its own.
TEST(EscKey, EndsAtOnceWithoutARecord) {
    for (const char* before : {"q", "q\r"}) {
        SCOPED_TRACE(before);
        GameSession session;
        session.start();
        session.hit();  // a score that could have been saved
        session.runtime.type(before);
        session.runtime.typeCharacter(27);
        EXPECT_TRUE(session.runtime.ended());
        EXPECT_EQ(session.runtime.log().back(), "end");
        EXPECT_FALSE(session.recordExists());
    }
}

// Fast typing must not hold the letter still: a character within the fall
// period keeps the fall's rhythm.
TEST_F(TypingTest, TypingFasterThanTheFallKeepsItsRhythm) {
    runtime.type("q");
    for (int i = 0; i < 10; ++i) {
        runtime.advance(30);
        runtime.type("q");
    }
    EXPECT_EQ(runtime.top(Label1), 480);  // 300 ms: three ticks
}

struct LetterCase {
    double letterRandom;
    double columnRandom;
    const char* letter;
    int left;
};

// Every letter a to z and every column 1 to 9000 can come, and nothing outside,
// even for the largest value below 1.
constexpr double kJustBelowOne = 1.0 - std::numeric_limits<double>::epsilon() / 2;
constexpr LetterCase kLetterCases[] = {
    // letter r       column r        letter  left
    {0.0, 0.0, "a", 1},
    {1.0 / 26, 0.5, "b", 4501},
    {25.0 / 26, 0.9999, "z", 9000},
    {kJustBelowOne, kJustBelowOne, "z", 9000},
};

TEST_F(TypingTest, NewLetterAndColumnComeFromTheRandomValues) {
    for (const auto& c : kLetterCases) {
        SCOPED_TRACE(c.letter);
        runtime.queueRandom(c.letterRandom);
        runtime.queueRandom(c.columnRandom);
        hit();
        EXPECT_EQ(runtime.text(Label1), c.letter);
        EXPECT_EQ(runtime.left(Label1), c.left);
    }
}

struct CaptionCase {
    const char* name;
    std::string caption;                // Label1's caption, as UTF-8
    std::optional<std::uint16_t> code;  // the one key that hits it, if any
};

// A key hits when its code is the code of the first character of Label1's
// caption. The game only ever shows one lower-case letter, but the rule holds
// for any caption a runtime may hand back: every 16-bit code is tried, and at
// most the one expected hits. A character beyond 16 bits, a cut-off one or an
// empty caption is hit by none; nothing past the caption's end is read.
const CaptionCase kCaptionCases[] = {
    // name                       caption                     the key that hits
    {"first of two letters", "ab", 'a'},
    {"one byte, the last", "\x7F", 0x7F},
    {"two bytes", "\xC3\xA9", 0xE9},  // é
    {"two bytes, the last", "\xDF\xBF", 0x07FF},
    {"three bytes, the first", "\xE0\xA0\x80", 0x0800},
    {"three bytes", "\xE9\x94\x99", 0x9519},                        // 错
    {"largest 16-bit code", "\xEF\xBF\xBF", 0xFFFF},                // U+FFFF
    {"beyond 16 bits", "\xF0\x9F\x98\x80", std::nullopt},           // U+1F600
    {"first beyond 16 bits", "\xF0\x90\x80\x80", std::nullopt},     // U+10000
    {"beyond 16 bits, then z", "\xF4\x80\x80\x80z", std::nullopt},  // U+100000: four bytes only
    {"cut off", "\xE9\x94", std::nullopt},
    {"empty", "", std::nullopt},
};

TEST_F(TypingTest, AKeyHitsTheFirstCharacterOfTheCaption) {
    for (const auto& c : kCaptionCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> hits;
        for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
            if (code == 27) continue;  // Esc would end the game
            runtime.setText(Label1, c.caption);
            const std::int16_t before = form.score;
            runtime.typeCharacter(static_cast<std::uint16_t>(code));
            if (form.score != before) hits.push_back(static_cast<std::uint16_t>(code));
        }
        EXPECT_EQ(hits,
                  c.code ? std::vector<std::uint16_t>{*c.code} : std::vector<std::uint16_t>{});
        form.score = 0;
    }
}

// The score is 16 bits: at its top a hit still sounds and brings a new letter,
// and the score stays at 32767 instead of overflowing.
TEST_F(TypingTest, ScoreStopsAtItsLargestValue) {
    form.score = 32760;
    runtime.queueRandom(0.5);
    runtime.queueRandom(0.25);
    hit();
    EXPECT_EQ(runtime.text(Text4), "32767");
    runtime.takeLog();
    runtime.queueRandom(0.0);
    runtime.queueRandom(0.0);
    hit();
    EXPECT_EQ(form.score, 32767);
    EXPECT_EQ(runtime.log(),
              (std::vector<std::string>{"sound fire.wav", "Label1 \"a\"", "Label1 left 1"}));
    EXPECT_EQ(runtime.text(Text4), "32767");
}

}  // namespace
}  // namespace wubrik::testing
