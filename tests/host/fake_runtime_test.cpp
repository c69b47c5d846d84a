#include "tests/support/fake_runtime.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace wubrik::testing {
namespace {

using host::MenuId;
using host::TimerId;

constexpr std::array kElements = {host::ElementDescription{.name = "Label1", .text = "x"}};
constexpr std::array kTimers = {
    host::TimerDescription{.name = "Fast", .enabled = true, .intervalMs = 0},
    host::TimerDescription{.name = "Slow", .enabled = true, .intervalMs = 1000},
};
constexpr std::array kMenu = {
    host::MenuEntryDescription{.name = "mnuTop", .caption = "Top"},
    host::MenuEntryDescription{.name = "mnuGo", .caption = "Go", .parent = "mnuTop"}};
constexpr host::FormDescription kForm{
    .name = "TestForm", .elements = kElements, .timers = kTimers, .menu = kMenu};
constexpr TimerId kFast{0};
constexpr TimerId kSlow{1};

// Writes down every event with the virtual time it came at.
class Recorder final : public host::FormEvents {
public:
    explicit Recorder(FakeRuntime& runtime) : runtime_(runtime) {}
    void load() override { seen.push_back("load"); }
    void keyPress(std::uint16_t code) override {
        seen.push_back("key " + std::to_string(code));
        if (onKey) onKey();
    }
    void mouseDown(int buttons) override {
        seen.push_back("mouse " + std::to_string(buttons));
        runtime_.popupMenu(MenuId{0});
    }
    void timerTick(TimerId timer) override {
        seen.push_back(std::string(kTimers[timer.index].name) + " " +
                       std::to_string(runtime_.now()));
    }
    void menuClick(MenuId entry) override { seen.push_back("menu " + std::to_string(entry.index)); }

    std::vector<std::string> seen;
    std::function<void()> onKey;

private:
    FakeRuntime& runtime_;
};

class FakeRuntimeTest : public ::testing::Test {
protected:
    FakeRuntimeTest() { runtime.show(kForm, events); }
    TempFolder folder;
    FakeRuntime runtime{folder.path()};
    Recorder events{runtime};
};

// Timers fire in time order, ties in description order, and a period of 0 never fires.
TEST_F(FakeRuntimeTest, AdvanceFiresDueTimersInOrder) {
    runtime.setTimerInterval(kFast, 400);
    runtime.advance(1200);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"load", "Fast 400", "Fast 800", "Slow 1000", "Fast 1200"}));
    EXPECT_EQ(runtime.now(), 1200);
}

// The timer's rules are TimerRhythm's, tabled in timer_rhythm_test.cpp; this
// shows the virtual clock carrying out each of its orders: Start counts a
// fresh interval from now, Keep leaves the interval under way alone, a tick
// moves it to a new period, Stop silences it.
TEST_F(FakeRuntimeTest, ItsClockFollowsTheTimersRhythm) {
    runtime.setTimerInterval(kFast, 100);  // Start: due at 100
    runtime.advance(60);
    runtime.setTimerEnabled(kFast, true);
    runtime.setTimerInterval(kFast, 300);  // Keep: still due at 100, then 400
    runtime.advance(390);
    runtime.setTimerEnabled(kFast, false);  // Stop at 450
    runtime.advance(350);
    runtime.setTimerEnabled(kFast, true);  // Start at 800: due at 1100
    runtime.advance(300);
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"load", "Fast 100", "Fast 400", "Slow 1000", "Fast 1100"}));
    EXPECT_EQ(runtime.takeLog(),
              (std::vector<std::string>{"open TestForm", "Fast every 100 ms", "Fast every 300 ms",
                                        "Fast off", "Fast on"}));
}

// Element changes join the one log in order with the rest; a call that changes
// nothing leaves no line, and logWithout leaves out the named elements' lines.
TEST_F(FakeRuntimeTest, ElementChangesAreLoggedInOrderWithTheRest) {
    constexpr host::ElementId kLabel{0};
    runtime.takeLog();
    runtime.setText(kLabel, "x");  // the text it has
    runtime.setText(kLabel, "");
    runtime.setVisible(kLabel, false);
    runtime.setTimerEnabled(kSlow, false);
    runtime.setEnabled(kLabel, false);
    runtime.setEnabled(kLabel, true);
    runtime.setLeft(kLabel, 15);
    runtime.setTop(kLabel, 30);
    runtime.setTop(kLabel, 30);
    runtime.setVisible(kLabel, true);
    EXPECT_EQ(runtime.logWithout({kLabel}), (std::vector<std::string>{"Slow off"}));
    EXPECT_EQ(runtime.takeLog(),
              (std::vector<std::string>{"Label1 \"\"", "Label1 hidden", "Slow off",
                                        "Label1 disabled", "Label1 enabled", "Label1 left 15",
                                        "Label1 top 30", "Label1 shown"}));
    EXPECT_TRUE(runtime.log().empty());
}

TEST_F(FakeRuntimeTest, ScriptedBoxesAnswerInOrderAndAreLogged) {
    runtime.answerInput("Ann");
    runtime.answerMessage(host::MessageAnswer::No);
    EXPECT_EQ(runtime.inputBox("name?"), "Ann");
    EXPECT_EQ(runtime.messageBox("go on?", host::MessageStyle::YesNo, "T"),
              host::MessageAnswer::No);
    EXPECT_EQ(runtime.messageBox("hi", host::MessageStyle::Information, "T"),
              host::MessageAnswer::Ok);
    EXPECT_EQ(runtime.takeLog(),
              (std::vector<std::string>{"open TestForm", "input name? -> Ann",
                                        "message T [4] go on? -> No", "message T [64] hi -> OK"}));
}

TEST_F(FakeRuntimeTest, AnUnansweredBoxFailsTheTest) {
    events.onKey = [&] { runtime.inputBox("name?"); };
    EXPECT_NONFATAL_FAILURE(runtime.typeCharacter('a'), "no scripted answer");
}

// end() abandons the event, and anything the game does after it is a fault.
TEST_F(FakeRuntimeTest, EndStopsTheEventAndNothingMayFollow) {
    events.onKey = [&] {
        runtime.end();
        ADD_FAILURE() << "ran past end()";
    };
    runtime.typeCharacter(27);
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(runtime.log().back(), "end");
    EXPECT_NONFATAL_FAILURE(runtime.setText(host::ElementId{0}, "y"), "after the program ended");
    EXPECT_NONFATAL_FAILURE(runtime.typeCharacter('a'), "after the program ended");
}

TEST_F(FakeRuntimeTest, MenuEntriesCanBeChosenOnlyFromAnOpenPopup) {
    EXPECT_NONFATAL_FAILURE(runtime.chooseMenu(MenuId{1}), "no popup menu open");
    runtime.pressMouse(2);
    runtime.chooseMenu(MenuId{1});
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load", "mouse 2", "menu 1"}));
}

TEST_F(FakeRuntimeTest, CloseAndShowBringTheInitialStateBack) {
    runtime.setText(host::ElementId{0}, "changed");
    runtime.setTimerEnabled(kSlow, false);
    runtime.close();
    runtime.show(kForm, events);
    EXPECT_EQ(runtime.text(host::ElementId{0}), "x");
    EXPECT_TRUE(runtime.timerEnabled(kSlow));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"load", "load"}));
}

}  // namespace
}  // namespace wubrik::testing
