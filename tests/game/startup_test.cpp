#include "tests/game/game_fixture.h"

namespace wubrik::testing {
namespace {

using StartupTest = GameTest;

// The very first start: no record, so the high score reads 0 and no holder.
TEST_F(StartupTest, FirstStartWithoutARecordShowsZeroAndAsksForAName) {
    start("Ann");
    EXPECT_EQ(runtime.log(),
              (std::vector<std::string>{"open Form1", "Text1 \"0\"", "input 输入你的名字： -> Ann",
                                        "Text3 \"Ann\""}));
    EXPECT_EQ(runtime.text(Text1), "0");
    EXPECT_EQ(runtime.text(Text2), "");
    EXPECT_EQ(runtime.text(Text3), "Ann");
    EXPECT_EQ(runtime.text(Text4), "");
    EXPECT_EQ(form.player, "Ann");
    EXPECT_EQ(form.score, 0);
    EXPECT_EQ(form.speed, 100);
}

// The window opens as its description has it: the letter "a" hidden at the
// top, the fall timer on with no period, the clock on, the countdown off.
TEST_F(StartupTest, ElementsAndTimersStartAsDescribed) {
    start();
    EXPECT_EQ(runtime.text(Label1), "a");
    EXPECT_FALSE(runtime.visible(Label1));
    EXPECT_EQ(runtime.left(Label1), 7320);
    EXPECT_EQ(runtime.top(Label1), 0);
    EXPECT_EQ(runtime.text(Label11), "0");
    EXPECT_TRUE(runtime.timerEnabled(Timer2));
    EXPECT_EQ(runtime.timerInterval(Timer2), 0);
    EXPECT_TRUE(runtime.timerEnabled(Timer3));
    EXPECT_EQ(runtime.timerInterval(Timer3), 1000);
    EXPECT_FALSE(runtime.timerEnabled(Timer4));
}

// A stored record is shown, a Chinese name included, read from CP936 bytes.
TEST_F(StartupTest, StoredRecordIsShownBeforeTheNamePrompt) {
    writeFile("game.dat", "250,\"\xD5\xC5\xC8\xFD\"\r\n");
    start("Ann");
    EXPECT_EQ(runtime.log(),
              (std::vector<std::string>{"open Form1", "Text1 \"250\"", "Text2 \"张三\"",
                                        "input 输入你的名字： -> Ann", "Text3 \"Ann\""}));
    EXPECT_EQ(runtime.text(Text2), "张三");
    EXPECT_EQ(form.player, "Ann");
    EXPECT_EQ(form.score, 0);
}

// Cancel gives an empty answer: the game goes on with an empty name.
TEST_F(StartupTest, CancelAtTheNamePromptPlaysWithAnEmptyName) {
    start("");
    EXPECT_EQ(runtime.text(Text3), "");
    runtime.type("a");
    EXPECT_EQ(runtime.text(Text4), "10");
}

// A damaged record, or one that is no file at all, is passed over silently
// and changes nothing; only a save would tell of the second.
TEST_F(StartupTest, DamagedRecordIsPassedOver) {
    writeFile("game.dat", "lots of nonsense\r\n");
    start();
    EXPECT_EQ(runtime.text(Text1), "0");
    EXPECT_EQ(runtime.text(Text2), "");
}

TEST_F(StartupTest, RecordThatIsNoFileIsPassedOver) {
    std::filesystem::create_directory(folder / "game.dat");
    start();
    EXPECT_EQ(runtime.takeLog(),
              (std::vector<std::string>{"open Form1", "Text1 \"0\"", "input 输入你的名字： -> Ann",
                                        "Text3 \"Ann\""}));
}

// A score without a name sets the score and keeps the name held before: at a
// restart, the name of the player whose timed game just ended.
TEST_F(StartupTest, ScoreWithoutANameKeepsTheHeldName) {
    start("Ann");
    setTimeLimit("1");
    runtime.type("q");
    runtime.advance(59'000);
    writeFile("game.dat", "90\r\n");  // a game without a hit saves nothing over it
    runtime.answerMessage(host::MessageAnswer::Yes);
    runtime.answerInput("Bo");
    runtime.advance(1000);
    ASSERT_TRUE(runtime.isOpen());
    EXPECT_EQ(runtime.text(Text1), "90");
    EXPECT_EQ(runtime.text(Text2), "Ann");
    EXPECT_EQ(runtime.text(Text3), "Bo");
}

}  // namespace
}  // namespace wubrik::testing
