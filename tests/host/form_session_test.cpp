// The rules every runtime drives a form by, tested once, here, on a backend
// with a virtual clock: what reaches the form while a box waits, which boxes
// are deaf to stray keys, when a menu choice arrives, what closing and
// reopening the window from its own handler does, and the clock the session
// asks for. Each backend's own tests only show that its toolkit carries out
// what the session asks.

#include "host/form_session.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/fake_backend.h"

namespace wubrik::testing {
namespace {

using host::ElementId;
using host::MenuId;
using host::MessageAnswer;
using host::TimerId;
using Log = std::vector<std::string>;

constexpr std::array kElements = std::array<host::ElementDescription, 2>{{
    {.name = "Label1", .text = "a"},
    {.name = "Text1", .kind = host::ElementKind::TextBox, .tabIndex = 0},
}};
constexpr std::array kTimers = std::array<host::TimerDescription, 2>{{
    {.name = "Fast", .enabled = true, .intervalMs = 100},
    {.name = "Slow", .enabled = false, .intervalMs = 1000},
}};
constexpr std::array kMenu = std::array<host::MenuEntryDescription, 3>{{
    {.name = "mnuTop", .caption = "Top", .visible = false},
    {.name = "mnuOne", .caption = "One", .parent = "mnuTop"},
    {.name = "mnuTwo", .caption = "Two", .parent = "mnuTop"},
}};
constexpr host::FormDescription kForm{.name = "Form",
                                      .applicationTitle = "Title",
                                      .elements = kElements,
                                      .timers = kTimers,
                                      .menu = kMenu};
constexpr ElementId kLabel{0};
constexpr TimerId kFast{0};
constexpr MenuId kTop{0};
constexpr MenuId kOne{1};

struct ProgramEnded {};

class EndingServices final : public host::Services {
public:
    double random() override { return 0; }
    void reseedRandom() override {}
    std::string timeOfDay() const override { return {}; }
    void playSound(const std::filesystem::path&) override {}
    std::filesystem::path filesFolder() const override { return {}; }
    std::filesystem::path recordFolder() const override { return {}; }
    [[noreturn]] void end() override { throw ProgramEnded{}; }
};

// A form whose handlers the test writes; each event it hears goes into the
// backend's log, so the log shows events and the session's orders in order.
class ScriptedForm final : public host::FormEvents {
public:
    explicit ScriptedForm(FakeBackend& backend) : backend_(backend) {}

    std::function<void()> onLoad = [] {};
    std::function<void(std::uint16_t)> onKey = [](std::uint16_t) {};
    std::function<void(TimerId)> onTick = [](TimerId) {};
    std::function<void(MenuId)> onMenu = [](MenuId) {};

    void load() override {
        backend_.note("load");
        onLoad();
    }
    void keyPress(std::uint16_t code) override {
        backend_.note("key " + std::string(1, static_cast<char>(code)));
        onKey(code);
    }
    void mouseDown(int buttons) override { backend_.note("mouse " + std::to_string(buttons)); }
    void timerTick(TimerId timer) override {
        backend_.note("tick " + std::string(kTimers[timer.index].name) + " at " +
                      std::to_string(backend_.nowMs()));
        onTick(timer);
    }
    void menuClick(MenuId entry) override {
        backend_.note("click " + std::string(kMenu[entry.index].name));
        onMenu(entry);
    }

private:
    FakeBackend& backend_;
};

class FormSessionTest : public ::testing::Test {
protected:
    // Opens the form; the test's load handler, if any, runs first.
    void open() {
        session.show(kForm, form);
        backend.takeLog();
    }

    FakeBackend backend;
    EndingServices services;
    host::FormSession session{backend, services};
    ScriptedForm form{backend};
};

// What happens meanwhile, with a box of each kind waiting: keys, presses and
// the fast timer's ticks never reach the form, and the next tick after the
// box keeps to the grid it had (every 100 ms from the start).
TEST_F(FormSessionTest, NothingReachesTheFormWhileABoxOrTheMenuWaits) {
    struct Case {
        const char* what;
        std::function<void(host::Forms&, FakeBackend&, FakeBackend::BoxAnswer)> openBox;
    };
    const Case cases[] = {
        {"message box",
         [](host::Forms& f, FakeBackend& b, FakeBackend::BoxAnswer during) {
             b.answerNextMessage(MessageAnswer::Ok, std::move(during));
             f.messageBox("wait", host::MessageStyle::Information, "t");
         }},
        {"input box",
         [](host::Forms& f, FakeBackend& b, FakeBackend::BoxAnswer during) {
             b.answerNextInput("x", std::move(during));
             f.inputBox("wait");
         }},
        {"popup menu",
         [](host::Forms& f, FakeBackend& b, FakeBackend::BoxAnswer during) {
             b.answerNextMenu(std::nullopt, std::move(during));
             f.popupMenu(kTop);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBackend fresh;
        ScriptedForm watched(fresh);
        host::FormSession s(fresh, services);
        bool opened = false;
        watched.onKey = [&](std::uint16_t code) {
            if (code != 'k') return;
            opened = true;
            c.openBox(s, fresh, [&](const FakeBackend::Box&) {
                EXPECT_EQ(fresh.wakeMs(), std::nullopt) << "no wake-up is asked for meanwhile";
                fresh.type('x');
                fresh.press(host::kRightButton);
                fresh.advance(300);
            });
        };
        s.show(kForm, watched);
        fresh.advance(130);
        fresh.takeLog();
        fresh.type('k');
        ASSERT_TRUE(opened);
        EXPECT_EQ(fresh.nowMs(), 430);
        fresh.advance(100);
        const Log log = fresh.takeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "key x"), 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "mouse 2"), 0);
        EXPECT_EQ(log.back(), "tick Fast at 500") << "the grid goes on as if no box had come";
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.starts_with("tick"); }),
                  1);
    }
}

// Only a box that a tick brings up finds the player typing for the game; the
// tick's handler over, boxes take keys at once again.
TEST_F(FormSessionTest, GuardsAgainstStrayKeysOnlyTheBoxesATickBringsUp) {
    auto ask = [this] {
        backend.answerNextMessage(MessageAnswer::Ok);
        session.messageBox("q", host::MessageStyle::YesNo, "t");
    };
    form.onLoad = ask;
    form.onKey = [&](std::uint16_t) { ask(); };
    form.onTick = [&](TimerId) {
        session.setTimerEnabled(kFast, false);
        ask();
    };
    form.onMenu = [&](MenuId) { ask(); };
    session.show(kForm, form);
    backend.advance(100);
    backend.type('k');
    backend.answerNextMenu(kOne);
    session.popupMenu(kTop);
    backend.runPosted();
    EXPECT_EQ(backend.takeLog(), (Log{"build Form",
                                      "load",
                                      "message q",
                                      "message answered",
                                      "open Form",
                                      "tick Fast at 100",
                                      "message q (guarded) over the window",
                                      "message answered",
                                      "focus back to Form",
                                      "key k",
                                      "message q over the window",
                                      "message answered",
                                      "focus back to Form",
                                      "menu 0 over the window",
                                      "menu answered",
                                      "focus back to Form",
                                      "click mnuOne",
                                      "message q over the window",
                                      "message answered",
                                      "focus back to Form"}));
}

// With no box waiting, each event reaches the form as it comes.
TEST_F(FormSessionTest, TheFormHearsKeysPressesAndTicksAsTheyCome) {
    open();
    backend.type('k');
    backend.press(host::kRightButton);
    backend.advance(100);
    EXPECT_EQ(backend.takeLog(), (Log{"key k", "mouse 2", "tick Fast at 100"}));
}

// What the game changes reaches the open window; with no window open the
// changes do nothing and reads give nothing, rather than touching a window
// that is gone.
TEST_F(FormSessionTest, ElementsAndTimersAreTheOpenWindowsOnly) {
    struct Case {
        const char* what;
        std::function<void(host::Forms&)> change;
        std::function<std::string(const host::Forms&)> read;
        std::string changed;
        std::string closed;
    };
    const Case cases[] = {
        {"text", [](host::Forms& f) { f.setText(kLabel, "b"); },
         [](const host::Forms& f) { return f.text(kLabel); }, "b", ""},
        {"visible", [](host::Forms& f) { f.setVisible(kLabel, false); },
         [](const host::Forms& f) { return std::to_string(f.visible(kLabel)); }, "0", "0"},
        {"enabled", [](host::Forms& f) { f.setEnabled(kLabel, false); },
         [](const host::Forms& f) { return std::to_string(f.enabled(kLabel)); }, "0", "0"},
        {"left", [](host::Forms& f) { f.setLeft(kLabel, 150); },
         [](const host::Forms& f) { return std::to_string(f.left(kLabel)); }, "150", "0"},
        {"top", [](host::Forms& f) { f.setTop(kLabel, 160); },
         [](const host::Forms& f) { return std::to_string(f.top(kLabel)); }, "160", "0"},
        {"timer on", [](host::Forms& f) { f.setTimerEnabled(TimerId{1}, true); },
         [](const host::Forms& f) { return std::to_string(f.timerEnabled(TimerId{1})); }, "1", "0"},
        {"timer period", [](host::Forms& f) { f.setTimerInterval(kFast, 40); },
         [](const host::Forms& f) { return std::to_string(f.timerInterval(kFast)); }, "40", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeBackend fresh;
        ScriptedForm watched(fresh);
        host::FormSession s(fresh, services);
        s.show(kForm, watched);
        c.change(s);
        EXPECT_EQ(c.read(s), c.changed);
        s.close();
        c.change(s);
        EXPECT_EQ(c.read(s), c.closed);
    }
    open();
    session.setTimerEnabled(TimerId{7}, true);
    EXPECT_FALSE(session.timerEnabled(TimerId{7})) << "a timer the form does not have";
}

// Opening the form again closes the window open first; a load() that closes
// its own window leaves nothing to show; a close with nothing open does
// nothing; and a window closed outside any handler goes with the next turn of
// the event loop.
TEST_F(FormSessionTest, ShowsAndClosesWindowsOneAtATime) {
    open();
    session.show(kForm, form);
    backend.runPosted();
    EXPECT_EQ(backend.takeLog(),
              (Log{"shut Form", "build Form", "load", "open Form", "destroy Form"}));
    form.onLoad = [&] { session.close(); };
    session.show(kForm, form);
    session.close();
    backend.runPosted();
    EXPECT_EQ(backend.takeLog(), (Log{"shut Form", "build Form", "load", "shut Form",
                                      "destroy Form", "destroy Form"}));
    EXPECT_EQ(backend.windowsAlive(), 0u);
}

// Before any form is shown there is no menu to show.
TEST_F(FormSessionTest, NoMenuBeforeAnyForm) {
    session.popupMenu(kTop);
    EXPECT_EQ(backend.takeLog(), Log{});
}

// The entry chosen comes after the handler that opened the menu, and after
// the box that handler opened next, even when the event loop of that box
// would have delivered it: it waits until the last box has closed.
TEST_F(FormSessionTest, AMenuChoiceWaitsForItsHandlerAndItsBoxes) {
    form.onKey = [&](std::uint16_t) {
        backend.answerNextMenu(kOne);
        session.popupMenu(kTop);
        backend.answerNextMessage(MessageAnswer::Ok,
                                  [&](const FakeBackend::Box&) { backend.runPosted(); });
        session.messageBox("then", host::MessageStyle::Information, "t");
        backend.note("key handler returns");
    };
    open();
    backend.type('k');
    backend.runPosted();
    EXPECT_EQ(backend.takeLog(),
              (Log{"key k", "menu 0 over the window", "menu answered", "focus back to Form",
                   "message then over the window", "message answered", "focus back to Form",
                   "key handler returns", "click mnuOne"}));
}

// The end of a timed game closes the window from its own tick and opens a new
// one: the old window leaves the screen at once but is destroyed only once the
// tick's handler has returned, never under it; between the two windows there
// are no elements to read or change.
TEST_F(FormSessionTest, ReopensTheWindowFromItsOwnTick) {
    open();
    bool reopened = false;
    form.onTick = [&](TimerId) {
        if (std::exchange(reopened, true)) return;
        session.close();
        EXPECT_EQ(session.text(kLabel), "");
        session.setText(kLabel, "lost");
        EXPECT_FALSE(session.timerEnabled(kFast));
        form.onLoad = [&] {
            EXPECT_EQ(session.text(kLabel), "a") << "the new window starts as described";
            backend.answerNextInput("Ann", [&](const FakeBackend::Box&) {
                backend.runPosted();
                EXPECT_EQ(backend.windowsAlive(), 2u) << "destroyed under its own handler";
            });
            session.inputBox("name?");
        };
        session.show(kForm, form);
        backend.note("tick handler returns");
    };
    backend.advance(100);
    EXPECT_EQ(backend.windowsAlive(), 1u);
    EXPECT_EQ(backend.takeLog(),
              (Log{"tick Fast at 100", "shut Form", "build Form", "load", "input name?",
                   "input answered", "open Form", "tick handler returns", "destroy Form"}));
    EXPECT_EQ(backend.wakeMs(), 200) << "the new window's timers start from its opening";
}

// A box before the window shows belongs to no window and gives no focus back;
// once the window shows, boxes sit over it and hand it the keyboard back.
TEST_F(FormSessionTest, BoxesSitOverTheWindowOnlyOnceItShows) {
    form.onLoad = [&] {
        backend.answerNextInput(std::nullopt);
        EXPECT_EQ(session.inputBox("name?"), "") << "Cancel gives empty text";
    };
    session.show(kForm, form);
    backend.answerNextInput("2");
    EXPECT_EQ(session.inputBox("minutes?"), "2");
    EXPECT_EQ(backend.takeLog(),
              (Log{"build Form", "load", "input name?", "input answered", "open Form",
                   "input minutes? over the window", "input answered", "focus back to Form"}));
}

TEST_F(FormSessionTest, AskToCloseTheWindowEndsTheProgram) {
    open();
    EXPECT_THROW(backend.requestClose(), ProgramEnded);
}

// The clock is asked for the earliest tick due, and not at all while no timer
// ticks: a form at rest wakes nobody.
TEST_F(FormSessionTest, AsksTheClockForTheNextTickOnly) {
    open();
    EXPECT_EQ(backend.wakeMs(), 100);
    session.setTimerEnabled(kFast, false);
    EXPECT_EQ(backend.wakeMs(), std::nullopt);
    session.setTimerEnabled(TimerId{1}, true);
    EXPECT_EQ(backend.wakeMs(), 1000);
    session.setTimerEnabled(kFast, true);
    session.setTimerInterval(kFast, 0);
    EXPECT_EQ(backend.wakeMs(), 1000) << "on with no period gives no ticks";
    session.setTimerInterval(kFast, 50);
    EXPECT_EQ(backend.wakeMs(), 50) << "a period sets it going";
    session.close();
    EXPECT_EQ(backend.wakeMs(), std::nullopt);
}

// A clock that wakes the session a little early has spent its wake-up: the
// session asks for the same moment again rather than waiting for nothing.
TEST_F(FormSessionTest, AsksAgainAfterAnEarlyWakeUp) {
    open();
    backend.wakeEarly();
    EXPECT_EQ(backend.wakeMs(), 100);
    backend.advance(100);
    EXPECT_EQ(backend.takeLog(), (Log{"tick Fast at 100"}));
}

}  // namespace
}  // namespace wubrik::testing
