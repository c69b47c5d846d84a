// The Win32 runtime on its own, under Wine: the form session on the Win32
// backend, with a recording form instead of the game. The session's rules are
// tested in tests/host; here, that Windows carries them out: the window built
// from the game's description, key preview, the boxes' own modal loops with
// the waitable timer's wake-ups held off meanwhile, the keys kept from a box
// a tick brings up, and a window destroyed only once its own handler is done.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/form1_description.h"
#include "host/form_session.h"
#include "host/sound_player.h"
#include "host/stray_key_guard.h"
#include "host/system_services.h"
#include "host/win/win_backend.h"
#include "host/win/win_services.h"

namespace wubrik::host::win {
namespace {

using namespace game::form1;
using Clock = std::chrono::steady_clock;

class SilentSound final : public host::SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
};

// Logs what the runtime delivers, in order; each handler may do more.
class Recorder final : public host::FormEvents {
public:
    void load() override {
        log.push_back("load");
        if (onLoad) onLoad();
    }
    void keyPress(std::uint16_t code) override {
        log.push_back("key " + std::to_string(code));
        if (onKey) onKey(code);
    }
    void mouseDown(int buttons) override { log.push_back("mouse " + std::to_string(buttons)); }
    void timerTick(host::TimerId timer) override {
        log.push_back("tick " + std::to_string(timer.index));
        if (onTick) onTick(timer);
    }
    void menuClick(host::MenuId entry) override {
        log.push_back("menu " + std::to_string(entry.index));
    }

    std::vector<std::string> log;
    std::function<void()> onLoad;
    std::function<void(std::uint16_t)> onKey;
    std::function<void(host::TimerId)> onTick;
};

// The visible dialog of this thread, if any: an input or message box.
HWND openBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the next box with a button after a delay, from a thread timer, which
// the box's own modal loop runs. One at a time: the answer is kept here.
WPARAM gAnswer = IDOK;
void answerBoxLater(WPARAM button, UINT afterMs) {
    gAnswer = button;
    SetTimer(nullptr, 0, afterMs, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (const HWND box = openBox()) {
            KillTimer(nullptr, id);
            PostMessageW(box, WM_COMMAND, gAnswer, 0);
        }
    });
}

// What the player does to the open box, at a given moment after it showed.
enum class Press { Enter, Click };

// Presses the Yes button of the open box after a delay, from a thread timer,
// which the box's own modal loop runs: Enter as the keyboard posts it, or a
// click of the mouse on it. With a stall, the thread is then busy that long
// before it can take the press from its queue.
struct Pressing {
    Press press;
    UINT stallMs;
};
std::map<UINT_PTR, Pressing> gPresses;
void pressYesLater(Press press, UINT afterMs, UINT stallMs = 0) {
    const UINT_PTR id = SetTimer(nullptr, 0, afterMs, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        const Pressing pressing = gPresses[id];
        gPresses.erase(id);
        const HWND yes = GetDlgItem(openBox(), IDYES);
        if (!yes) return;
        if (pressing.press == Press::Enter) {
            PostMessageW(yes, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            PostMessageW(yes, WM_KEYUP, VK_RETURN, 0xC01C0001);
        } else {
            PostMessageW(yes, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            PostMessageW(yes, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        }
        Sleep(pressing.stallMs);
    });
    gPresses[id] = {press, stallMs};
}

// Makes the next message box of this thread take this long to come on the
// screen, as on a busy machine: the thread stalls as the box is made.
UINT gSlowBoxMs = 0;
HHOOK gSlowBoxHook = nullptr;
LRESULT CALLBACK slowBox(int code, WPARAM wParam, LPARAM lParam) {
    wchar_t name[16] = {};
    if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16) &&
        std::wstring(name) == L"#32770") {
        Sleep(std::exchange(gSlowBoxMs, 0));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
class SlowBox {
public:
    explicit SlowBox(UINT ms) {
        gSlowBoxMs = ms;
        if (ms) gSlowBoxHook = SetWindowsHookExW(WH_CBT, slowBox, nullptr, GetCurrentThreadId());
    }
    ~SlowBox() {
        if (gSlowBoxHook) UnhookWindowsHookEx(std::exchange(gSlowBoxHook, nullptr));
    }
    SlowBox(const SlowBox&) = delete;
    SlowBox& operator=(const SlowBox&) = delete;
};

// Posts a key press, down and up, to a window, as the keyboard would: its
// character comes once the event loop translates it.
void postKey(HWND window, WPARAM key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                        << 16;
    PostMessageW(window, WM_KEYDOWN, key, scan | 1);
    PostMessageW(window, WM_KEYUP, key, scan | 0xC0000001);
}

// The text of a window or control.
std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::vector<std::string> keysIn(const std::vector<std::string>& log) {
    std::vector<std::string> keys;
    for (const auto& entry : log) {
        if (entry.starts_with("key ")) keys.push_back(entry);
    }
    return keys;
}

// Types a name into the open box and presses Return, then types on at once:
// every key waits in the queue before the box has heard the Return.
std::vector<WPARAM> gTypedOn;
void answerAndTypeOnLater(UINT afterMs, std::vector<WPARAM> typedOn) {
    gTypedOn = std::move(typedOn);
    SetTimer(nullptr, 0, afterMs, [](HWND, UINT, UINT_PTR id, DWORD) {
        const HWND box = openBox();
        if (!box) return;
        KillTimer(nullptr, id);
        const HWND entry = GetFocus();
        // The name as its character: a posted key's character would come
        // after everything posted here.
        PostMessageW(entry, WM_CHAR, L'b', 1);
        postKey(entry, VK_RETURN);
        for (const WPARAM key : gTypedOn) postKey(entry, key);
    });
}

// Posts a key to the focused control of the open box after a delay, from a
// thread timer, which the box's own modal loop runs.
std::map<UINT_PTR, WPARAM> gKeys;
void pressKeyLater(WPARAM key, UINT afterMs) {
    const UINT_PTR id = SetTimer(nullptr, 0, afterMs, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        const WPARAM key = gKeys[id];
        gKeys.erase(id);
        const HWND focused = GetFocus();
        if (!focused || !openBox()) return;
        const LPARAM scan =
            static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(focused, WM_KEYDOWN, key, scan | 1);
        PostMessageW(focused, WM_KEYUP, key, scan | 0xC0000001);
    });
    gKeys[id] = key;
}

class WinRuntimeTest : public ::testing::Test {
protected:
    void pumpFor(std::chrono::milliseconds span) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until) backend_.processEvents(5);
    }
    void pumpUntil(const std::function<bool()>& done) {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!done() && Clock::now() < until) backend_.processEvents(5);
        ASSERT_TRUE(done()) << "timed out";
    }
    HWND form() const { return FindWindowW(L"FormWindow", nullptr); }
    HWND control(host::ElementId id) const {
        return GetDlgItem(form(), 100 + id.index);  // the runtime's control ids
    }

    SilentSound sound_;
    host::SystemServices services_{serviceParts(sound_)};
    WinBackend backend_{GetModuleHandleW(nullptr)};
    host::FormSession runtime_{backend_, services_};
    Recorder events_;
};

// Every element where the description puts it, in its initial state, at
// 1440 twips to the inch of the screen's density (15 to the pixel on Wine's
// usual 96 dpi screen); the pictures at their natural size, 96 of their
// pixels to the inch; the window over the screen.
TEST_F(WinRuntimeTest, BuildsTheWindowFromTheDescription) {
    runtime_.show(game::kForm1, events_);
    const double dpi = GetDpiForWindow(form());
    // Otherwise a run meant for another density could pass at 96 unnoticed.
    const char* asked = std::getenv("WUBRIK_TEST_DPI");
    ASSERT_EQ(dpi, asked ? std::atof(asked) : 96.0) << "the screen's density";
    const auto pixels = [dpi](int twips) {
        return static_cast<int>(std::lround(twips * dpi / 1440));
    };
    RECT window{};
    GetWindowRect(form(), &window);
    EXPECT_EQ(window.right - window.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(window.bottom - window.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(IsZoomed(form()));
    // Off the taskbar by Windows' own rule: owned by a window that never
    // shows, and neither a tool window, which Alt+Tab and window managers on X
    // pass over, nor one that asks for a button.
    const HWND owner = GetWindow(form(), GW_OWNER);
    ASSERT_TRUE(owner) << "the window has no owner";
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_EQ(GetWindowLongW(form(), GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), 0);

    for (int i = 0; i < static_cast<int>(game::kForm1Elements.size()); ++i) {
        const auto& element = game::kForm1Elements[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(element.name) + " at " + std::to_string(std::lround(dpi)) +
                     " dpi");
        RECT rect{};
        GetWindowRect(control({i}), &rect);
        MapWindowPoints(HWND_DESKTOP, form(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, pixels(element.bounds.left));
        EXPECT_EQ(rect.top, pixels(element.bounds.top));
        EXPECT_EQ(runtime_.text({i}), element.kind == host::ElementKind::PictureBox
                                          ? std::string()
                                          : std::string(element.text));
        EXPECT_EQ(runtime_.visible({i}), element.visible);
        if (!element.autoSize) {
            EXPECT_EQ(rect.right - rect.left, pixels(element.bounds.width));
            EXPECT_EQ(rect.bottom - rect.top, pixels(element.bounds.height));
        }
    }
    RECT banner{};
    GetWindowRect(control(Picture1), &banner);
    EXPECT_EQ(banner.right - banner.left, std::lround(250 * dpi / 96)) << "the banner's 250 pixels";
    EXPECT_EQ(banner.bottom - banner.top, std::lround(30 * dpi / 96));
    EXPECT_EQ(GetFocus(), control(Text5));
}

// Key preview: the form hears a character before the focused box shows it.
TEST_F(WinRuntimeTest, GivesTheFormEachCharacterBeforeTheFocusedBox) {
    runtime_.show(game::kForm1, events_);
    std::string typingLineAtKey = "unset";
    events_.onKey = [&](std::uint16_t) { typingLineAtKey = runtime_.text(Text5); };
    PostMessageW(control(Text5), WM_CHAR, L'k', 1);
    pumpUntil([&] { return runtime_.text(Text5) == "k"; });
    EXPECT_EQ(events_.log, (std::vector<std::string>{"load", "key 107"}));
    EXPECT_EQ(typingLineAtKey, "");
}

// While the name prompt is open no tick reaches the game: the clock's ticks
// that fell due meanwhile are dropped, not delivered as soon as it closes, and
// the clock keeps its one-second grid. (A box that happens to close right on
// the grid cannot tell the two apart; it closes anywhere in the second.)
TEST_F(WinRuntimeTest, DropsTheTicksThatFallDueWhileABoxIsOpen) {
    std::string answer = "unset";
    Clock::time_point opened;  // the timers start with the window, just before load()
    Clock::time_point closed;
    Clock::time_point ticked;
    events_.onLoad = [&] {
        opened = Clock::now();
        answerBoxLater(IDOK, 1300);
        answer = runtime_.inputBox("prompt");
        closed = Clock::now();
    };
    events_.onTick = [&](host::TimerId) {
        if (ticked == Clock::time_point{}) ticked = Clock::now();
    };
    runtime_.show(game::kForm1, events_);
    EXPECT_EQ(answer, "");
    pumpUntil([&] { return ticked != Clock::time_point{}; });
    EXPECT_EQ(events_.log,
              (std::vector<std::string>{"load", "tick " + std::to_string(Timer3.index)}));
    EXPECT_GT(ticked, closed);
    using std::chrono::milliseconds;
    const auto offGrid = std::chrono::duration_cast<milliseconds>(ticked - opened) % 1000;
    EXPECT_TRUE(offGrid < milliseconds(60) || offGrid > milliseconds(940))
        << "the first tick after the box came " << offGrid.count() << " ms off the clock's grid";
}

// A box that a tick brings up (the end of a timed game) finds the player
// still typing for the game: keys do not answer it until the guard has run
// out from the moment it showed, while a click does at once. A box the player
// asked for takes keys at once. A key counts from when it was typed, taken
// from the queue late or not, and the guard from when the box showed, made
// slowly or not.
TEST_F(WinRuntimeTest, KeepsKeysFromABoxATickBringsUpForAMoment) {
    struct Case {
        const char* what;
        bool fromTick;
        Press press;
        UINT slowBoxMs;     // the box takes this long to come on the screen
        UINT stallAfterMs;  // the thread is busy this long after the first press
        bool answeredAtOnce;
    };
    const UINT guard = static_cast<UINT>(host::kStrayKeyGuard.count());
    const Case cases[] = {
        {"Enter, box from a tick", true, Press::Enter, 0, 0, false},
        {"click, box from a tick", true, Press::Click, 0, 0, true},
        {"Enter, box from a key", false, Press::Enter, 0, 0, true},
        {"Enter taken late, box from a tick", true, Press::Enter, 0, guard + 100, false},
        {"Enter, box from a tick slow to show", true, Press::Enter, guard + 200, 0, false},
    };
    using std::chrono::milliseconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WinBackend backend(GetModuleHandleW(nullptr));
        host::FormSession runtime(backend, services_);
        Recorder events;
        bool asked = false;
        milliseconds took{};
        host::MessageAnswer answer{};
        // Once just after the box shows, and once the guard has run out.
        const UINT firstPressMs = 100;
        const UINT latePressMs = c.slowBoxMs + firstPressMs + c.stallAfterMs + guard + 300;
        const auto ask = [&] {
            if (std::exchange(asked, true)) return;
            pressYesLater(c.press, firstPressMs, c.stallAfterMs);
            pressYesLater(c.press, latePressMs);
            const SlowBox slow(c.slowBoxMs);
            const auto called = Clock::now();
            answer = runtime.messageBox("question", host::MessageStyle::YesNo, "title");
            took = std::chrono::duration_cast<milliseconds>(Clock::now() - called);
        };
        events.onTick = [&](host::TimerId timer) {
            if (c.fromTick && timer == Timer2) ask();
        };
        events.onKey = [&](std::uint16_t) {
            if (!c.fromTick) ask();
        };
        runtime.show(game::kForm1, events);
        if (c.fromTick) {
            runtime.setTimerInterval(Timer2, 20);
        } else {
            PostMessageW(GetDlgItem(FindWindowW(L"FormWindow", nullptr), 100 + Text5.index),
                         WM_CHAR, L'k', 1);
        }
        const auto until = Clock::now() + std::chrono::seconds(8);
        while (!(asked && took > milliseconds::zero()) && Clock::now() < until) {
            backend.processEvents(5);
        }
        ASSERT_TRUE(asked) << "no box was asked for";
        EXPECT_EQ(answer, host::MessageAnswer::Yes);
        if (c.answeredAtOnce) {
            EXPECT_LT(took, host::kStrayKeyGuard) << "answered after " << took.count() << " ms";
        } else {
            EXPECT_GE(took, milliseconds(latePressMs))
                << "answered after " << took.count() << " ms, before the press at " << latePressMs
                << " ms";
        }
        // A press the box did not wait for would come to the next case's.
        for (const auto& [id, pressing] : gPresses) KillTimer(nullptr, id);
        gPresses.clear();
    }
}

// The question at the end of a timed game takes Enter as its default, Yes,
// and Esc as No, as the Qt runtime's does. Windows' own Yes/No box ignores
// Esc, which the runtime's hook mends; Wine's already ends with IDCANCEL, so
// here this shows the answer the game gets, not the hook.
TEST_F(WinRuntimeTest, YesNoBoxTakesEnterAsYesAndEscAsNo) {
    struct Case {
        const char* what;
        WPARAM key;
        host::MessageAnswer answer;
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, host::MessageAnswer::Yes},
        {"Esc", VK_ESCAPE, host::MessageAnswer::No},
    };
    runtime_.show(game::kForm1, events_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pressKeyLater(c.key, 100);
        // Should the key do nothing, a click on Yes ends the box.
        pressYesLater(Press::Click, 1500);
        EXPECT_EQ(runtime_.messageBox("question", host::MessageStyle::YesNo, "title"), c.answer);
        pumpFor(std::chrono::milliseconds(1600));  // past the click
    }
}

// The window of Wine's notepad, another program for the window to share the
// desktop with, started and shown; ended with the object.
class Notepad {
public:
    Notepad() {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        wchar_t command[] = L"notepad.exe";
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            return;
        }
        WaitForInputIdle(process_.hProcess, 10000);
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!window_ && Clock::now() < until) {
            EnumWindows(
                [](HWND window, LPARAM self) {
                    auto* notepad = reinterpret_cast<Notepad*>(self);
                    DWORD processId = 0;
                    GetWindowThreadProcessId(window, &processId);
                    if (processId == notepad->process_.dwProcessId && IsWindowVisible(window)) {
                        notepad->window_ = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }
    ~Notepad() {
        if (!process_.hProcess) return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Notepad(const Notepad&) = delete;
    Notepad& operator=(const Notepad&) = delete;

    HWND window() const { return window_; }

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// The moment after the window comes to the front, another program may take
// the foreground unasked (under Wine with a window manager, one that answers
// the manager late, while the keyboard stays with the game): the window takes
// it back. After a key of the player's it stays where the player put it.
TEST_F(WinRuntimeTest, TakesTheForegroundBackFromAProgramThatTookItUnasked) {
    struct Case {
        const char* what;
        bool playerPressesAKey;
        bool takenBack;
    };
    const Case cases[] = {
        {"unasked", false, true},
        {"after the player's key", true, false},
    };
    const Notepad notepad;
    ASSERT_TRUE(notepad.window()) << "notepad did not start";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime_.close();
        runtime_.show(game::kForm1, events_);
        pumpUntil([&] { return GetForegroundWindow() == form(); });
        if (c.playerPressesAKey) {
            INPUT shift[2] = {};
            shift[0].type = shift[1].type = INPUT_KEYBOARD;
            shift[0].ki.wVk = shift[1].ki.wVk = VK_SHIFT;
            shift[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, shift, sizeof(INPUT));
            pumpFor(std::chrono::milliseconds(50));
        }
        SetForegroundWindow(notepad.window());
        pumpFor(std::chrono::milliseconds(500));
        EXPECT_EQ(GetForegroundWindow(), c.takenBack ? form() : notepad.window());
    }
}

// The end of a timed game closes and reopens the window from a handler of the
// old window's own timer: the new window comes in its initial state and the
// old one goes once the handler has returned.
TEST_F(WinRuntimeTest, ReopensTheWindowFromItsOwnTimersTick) {
    int opened = 0;
    events_.onLoad = [&] { ++opened; };
    runtime_.show(game::kForm1, events_);
    runtime_.setText(Label11, "5");
    runtime_.setTimerInterval(Timer2, 20);
    const HWND first = form();
    events_.onTick = [&](host::TimerId timer) {
        if (timer != Timer2 || opened > 1) return;
        runtime_.close();
        runtime_.show(game::kForm1, events_);
        events_.log.push_back("reopened " + runtime_.text(Label11));
    };
    pumpUntil([&] { return opened == 2 && !IsWindow(first); });
    EXPECT_NE(std::find(events_.log.begin(), events_.log.end(), "reopened 0"), events_.log.end());
    EXPECT_EQ(runtime_.timerInterval(Timer2), 0) << "the new window's timers start afresh";
    EXPECT_TRUE(IsWindowVisible(form()));
}

// The answered name prompt stays on the screen until the game window holds
// the keyboard, so that the desktop has no moment in which to give it to
// another program; the keys typed at it meanwhile, all of them waiting in the
// queue before the answer is heard, reach the game in the order typed.
TEST_F(WinRuntimeTest, KeysTypedOnAfterTheNameReachTheGameInOrder) {
    bool promptStayedWhenAnswered = false;
    std::string name;
    events_.onLoad = [&] {
        answerAndTypeOnLater(100, {'Q', 'W', 'E'});
        name = runtime_.inputBox("name");
        promptStayedWhenAnswered = openBox() != nullptr;
    };
    runtime_.show(game::kForm1, events_);
    pumpUntil([&] { return keysIn(events_.log).size() == 3 && !openBox(); });
    EXPECT_EQ(name, "b");
    EXPECT_TRUE(promptStayedWhenAnswered) << "the prompt left before the game window opened";
    EXPECT_EQ(keysIn(events_.log), (std::vector<std::string>{"key 113", "key 119", "key 101"}));
    EXPECT_EQ(textOf(control(Text5)), L"qwe");
    EXPECT_EQ(GetForegroundWindow(), form());
}

// A game that is over (Yes to the question: the window shut, the name prompt
// for the next) keeps its window on the screen until the prompt holds the
// keyboard; the keys typed for the old game meanwhile reach neither game nor
// prompt.
TEST_F(WinRuntimeTest, KeysTypedAtAShutWindowAreDropped) {
    runtime_.show(game::kForm1, events_);
    pumpUntil([&] { return GetForegroundWindow() == form(); });
    const HWND old = form();
    bool oldStayed = false;
    std::string name;
    Recorder next;
    next.onLoad = [&] {
        answerAndTypeOnLater(100, {});
        name = runtime_.inputBox("name");
    };
    events_.onTick = [&](host::TimerId timer) {
        if (timer != Timer2 || oldStayed) return;
        runtime_.close();
        oldStayed = IsWindowVisible(old);
        postKey(control(Text5), 'Q');
        postKey(control(Text5), 'W');
        PostMessageW(old, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 300));
        runtime_.show(game::kForm1, next);
    };
    runtime_.setTimerInterval(Timer2, 20);
    pumpUntil([&] { return !name.empty() && !IsWindow(old); });
    EXPECT_TRUE(oldStayed) << "the shut window left before the prompt had the keyboard";
    EXPECT_EQ(name, "b") << "keys typed for the old game reached the prompt";
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(keysIn(next.log), std::vector<std::string>{});
    EXPECT_EQ(std::count(next.log.begin(), next.log.end(), "mouse 1"), 0);
    EXPECT_EQ(textOf(control(Text5)), L"");
}

}  // namespace
}  // namespace wubrik::host::win
