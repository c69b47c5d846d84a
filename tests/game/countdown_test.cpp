#include <filesystem>

#include "tests/game/game_fixture.h"

namespace wubrik::testing {
namespace {

constexpr const char* kQuestion = "message 打字 [4] 时间到,是否继续?";

class CountdownTest : public GameTest {
protected:
    void SetUp() override { start(); }

    // A one-minute game with the given number of hits, up to its last tick.
    void playOneMinute(int hits) {
        setTimeLimit("1");
        runtime.type("q");
        for (int i = 0; i < hits; ++i) hit();
        runtime.advance(59'000);
        ASSERT_EQ(runtime.text(Label11), "1");
        runtime.takeLog();
    }
};

TEST_F(CountdownTest, ClockShowsTheTimeOfDayEverySecond) {
    runtime.advance(1000);
    EXPECT_EQ(runtime.text(Label10), "08:00:01");
    runtime.advance(61'000);
    EXPECT_EQ(runtime.text(Label10), "08:01:02");
}

// Without a limit the display counts on below zero and the game never ends.
TEST_F(CountdownTest, WithoutALimitItCountsBelowZero) {
    runtime.type("q");
    runtime.advance(3000);
    EXPECT_EQ(runtime.text(Label11), "-3");
    runtime.advance(600'000);
    EXPECT_FALSE(runtime.ended());
    EXPECT_EQ(runtime.text(Label11), "-603");
}

// The countdown waits for the first typed character, then shows 60 down to 1,
// 1 for a whole second, and the 60th tick ends the game.
TEST_F(CountdownTest, OneMinuteEndsOnTheSixtiethTick) {
    setTimeLimit("1");
    runtime.advance(5000);
    EXPECT_EQ(runtime.text(Label11), "60");
    runtime.type("q");
    runtime.advance(1000);
    EXPECT_EQ(runtime.text(Label11), "59");
    runtime.advance(58'999);
    EXPECT_EQ(runtime.text(Label11), "1");
    EXPECT_EQ(runtime.unansweredMessages(), 0u);
    runtime.answerMessage(host::MessageAnswer::No);
    runtime.takeLog();
    runtime.advance(1);
    EXPECT_EQ(runtime.log().back(), "end");
    EXPECT_TRUE(runtime.ended());
}

// At the end the fall, the clock and the countdown stop, in this order, and
// Label11 is greyed before the question shows; it still reads 1 while the
// question is open, and the clock the time of its last tick. No ends at once.
TEST_F(CountdownTest, QuestionComesWithTimersOffAndTheCountGreyed) {
    playOneMinute(1);
    runtime.answerMessage(host::MessageAnswer::No);
    runtime.advance(1000);
    EXPECT_EQ(
        runtime.logWithout({Label1}),
        (std::vector<std::string>{"Label10 \"08:01:00\"", "Timer2 off", "Timer3 off", "Timer4 off",
                                  "Label11 disabled", std::string(kQuestion) + " -> No", "end"}));
    EXPECT_FALSE(runtime.isOpen());
}

struct RecordCase {
    const char* name;
    const char* stored;  // game.dat before, or nullptr for none
    int hits;
    const char* expected;  // game.dat after
};

// The displays decide: a better score is written, whole, as the file holds it;
// an equal one is not; a game without a hit has no score to compare.
const RecordCase kRecordCases[] = {
    // name                 stored                      hits  expected
    {"first record", nullptr, 2, "20,\"Ann\"\r\n"},
    {"equal is not saved", "20,\"Bo\"\r\n", 2, "20,\"Bo\"\r\n"},
    {"ten more is saved", "20,\"Bo\"\r\n", 3, "30,\"Ann\"\r\n"},
    {"no hit compares nothing", "-10,\"Bo\"\r\n", 0, "-10,\"Bo\"\r\n"},
};

// Each case in a session of its own, with its own game.dat.
TEST(RecordAtTheEnd, BetterScoreBecomesTheRecord) {
    for (const auto& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        if (c.stored) session.writeFile("game.dat", c.stored);
        session.start();
        session.setTimeLimit("1");
        session.runtime.type("q");
        for (int i = 0; i < c.hits; ++i) session.hit();
        session.runtime.answerMessage(host::MessageAnswer::No);
        session.runtime.advance(60'000);
        ASSERT_TRUE(session.runtime.ended());
        EXPECT_EQ(session.readFile("game.dat"), c.expected);
    }
}

// The player typed over a display: no number, so the stored record stays and
// the question still comes.
TEST_F(CountdownTest, DisplayWithoutANumberWritesNothing) {
    writeFile("game.dat", "5,\"Bo\"\r\n");
    playOneMinute(3);
    runtime.setText(Text1, "lots");
    runtime.answerMessage(host::MessageAnswer::No);
    runtime.advance(1000);
    EXPECT_EQ(readFile("game.dat"), "5,\"Bo\"\r\n");
    EXPECT_EQ(runtime.log().back(), "end");
}

// A record that cannot be saved is told to the player before the question, in
// the system's words (English here, where the tests run in the C locale), and
// the old record is still on disk. Here a folder stands where the lock file
// goes.
TEST_F(CountdownTest, UnsavedRecordIsToldAndTheOldOneKept) {
    writeFile("game.dat", "5,\"Bo\"\r\n");
    std::filesystem::create_directory(folder / "game.dat.lock");
    playOneMinute(1);
    runtime.answerMessage(host::MessageAnswer::No);
    runtime.advance(1000);
    EXPECT_EQ(runtime.logWithout({Label1, Label10}),
              (std::vector<std::string>{
                  "Timer2 off", "Timer3 off", "Timer4 off", "Label11 disabled",
                  "message 打字 [48] 最高分未能保存：" + (folder / "game.dat.lock").string() +
                      " is not a regular file -> OK",
                  std::string(kQuestion) + " -> No", "end"}));
    EXPECT_EQ(readFile("game.dat"), "5,\"Bo\"\r\n");
}

struct OnDiskCase {
    const char* name;
    const char* atStart;         // game.dat as the game starts
    const char* highScoreTyped;  // typed over Text1 during the game, or nullptr
    const char* meanwhile;       // game.dat as another copy left it during the game, or nullptr
    const char* after;           // game.dat after this game's two hits (20 points)
};

// The displays must say the score is better; the record on disk has the last
// word.
// Another copy may have saved a better one since this game started, or the
// player may have typed a lower high score over Text1: the better record on
// disk stays, and the question comes with nothing to tell, as after any game
// without a new record. A worse one saved meanwhile is replaced.
const OnDiskCase kOnDiskCases[] = {
    // name                        at start          typed  meanwhile         after
    {"better saved meanwhile", "10,\"Bo\"\r\n", nullptr, "40,\"Cy\"\r\n", "40,\"Cy\"\r\n"},
    {"equal saved meanwhile", "10,\"Bo\"\r\n", nullptr, "20,\"Cy\"\r\n", "20,\"Cy\"\r\n"},
    {"worse saved meanwhile", "10,\"Bo\"\r\n", nullptr, "15,\"Cy\"\r\n", "20,\"Ann\"\r\n"},
    {"high score typed lower", "30,\"Bo\"\r\n", "0", nullptr, "30,\"Bo\"\r\n"},
    // The displays still decide first: a high score typed as good or better
    // than this game's saves nothing, however low the record on disk.
    {"high score typed equal", "10,\"Bo\"\r\n", "20", nullptr, "10,\"Bo\"\r\n"},
    {"high score typed higher", "10,\"Bo\"\r\n", "900", nullptr, "10,\"Bo\"\r\n"},
};

TEST(RecordOnDiskAtTheEnd, OnlyABetterScoreThanTheDisksReplacesIt) {
    for (const OnDiskCase& c : kOnDiskCases) {
        SCOPED_TRACE(c.name);
        GameSession session;
        session.writeFile("game.dat", c.atStart);
        session.start();
        session.setTimeLimit("1");
        session.runtime.type("q");
        session.hit();
        session.hit();
        if (c.highScoreTyped) session.runtime.setText(Text1, c.highScoreTyped);
        if (c.meanwhile) session.writeFile("game.dat", c.meanwhile);
        session.runtime.advance(59'000);
        session.runtime.takeLog();
        session.runtime.answerMessage(host::MessageAnswer::No);
        session.runtime.advance(1000);

        EXPECT_EQ(
            session.runtime.logWithout({Label1, Label10}),
            (std::vector<std::string>{"Timer2 off", "Timer3 off", "Timer4 off", "Label11 disabled",
                                      std::string(kQuestion) + " -> No", "end"}));
        EXPECT_EQ(session.readFile("game.dat"), c.after);
    }
}

// A record that has become something the game cannot read (here a folder)
// may hold anything, a better score too: it is not replaced, and the player
// is told.
TEST_F(CountdownTest, RecordThatCannotBeReadIsToldAndKept) {
    writeFile("game.dat", "5,\"Bo\"\r\n");
    playOneMinute(1);
    std::filesystem::remove(folder / "game.dat");
    std::filesystem::create_directory(folder / "game.dat");
    runtime.answerMessage(host::MessageAnswer::No);
    runtime.advance(1000);
    EXPECT_EQ(runtime.logWithout({Label1, Label10}),
              (std::vector<std::string>{
                  "Timer2 off", "Timer3 off", "Timer4 off", "Label11 disabled",
                  "message 打字 [48] 最高分未能保存：" + (folder / "game.dat").string() +
                      " is not a regular file -> OK",
                  std::string(kQuestion) + " -> No", "end"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "game.dat"));
}

// Yes: the window is closed and opened again with the new record, a new name,
// speed 100, the clock running, the countdown off until a key and showing -1.
TEST_F(CountdownTest, YesStartsANewGameInAFreshWindow) {
    chooseFromMenu(mnuLevel3);
    playOneMinute(2);
    runtime.answerMessage(host::MessageAnswer::Yes);
    runtime.answerInput("Bo");
    runtime.advance(1000);
    // The handler goes on in the new window: its "0" becomes -1.
    EXPECT_EQ(
        runtime.logWithout({Label1, Label10}),
        (std::vector<std::string>{"Timer2 off", "Timer3 off", "Timer4 off", "Label11 disabled",
                                  std::string(kQuestion) + " -> Yes", "close Form1", "open Form1",
                                  "Text1 \"20\"", "Text2 \"Ann\"", "input 输入你的名字： -> Bo",
                                  "Text3 \"Bo\"", "Label11 \"-1\""}));
    EXPECT_EQ(readFile("game.dat"), "20,\"Ann\"\r\n");
    EXPECT_EQ(runtime.text(Text1), "20");
    EXPECT_EQ(runtime.text(Text2), "Ann");
    EXPECT_EQ(runtime.text(Text3), "Bo");
    EXPECT_EQ(runtime.text(Text4), "");
    EXPECT_EQ(runtime.text(Label11), "-1");
    EXPECT_TRUE(runtime.enabled(Label11));
    EXPECT_EQ(runtime.text(Label1), "a");
    EXPECT_FALSE(runtime.visible(Label1));
    EXPECT_EQ(runtime.left(Label1), 7320);
    EXPECT_EQ(runtime.top(Label1), 0);
    EXPECT_EQ(form.speed, 100);
    EXPECT_EQ(form.score, 0);
    EXPECT_EQ(form.minutes, 1);  // held, but no longer on display
    EXPECT_FALSE(runtime.timerEnabled(Timer4));

    runtime.advance(5000);
    EXPECT_EQ(runtime.text(Label11), "-1");
    EXPECT_EQ(runtime.text(Label10), "08:01:05");
    runtime.type("q");
    EXPECT_EQ(runtime.timerInterval(Timer2), 100);
    runtime.advance(1000);
    EXPECT_EQ(runtime.text(Label11), "-2");
}

}  // namespace
}  // namespace wubrik::testing
