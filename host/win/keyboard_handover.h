#pragma once
// A window of the program that is done with leaves the screen only once
// another window of the program holds the keyboard. Hidden at once, it would
// leave the desktop nothing of the program's to give the keyboard to until
// the next window took it (about 100 ms under Wine with a window manager),
// and the desktop would give it to another program's window, where the keys
// the player typed on would land.
//
// Meanwhile the window takes no input (host/keyboard_handover.h says what it
// takes no more): the event loops hand every message to intercept() first,
// which keeps the keys that reach the window, or drops them, and drops every
// click. Until another window of the program holds the keyboard, a key the
// desktop sends there is still one typed for what is leaving: dropped as
// well, or sent on after the kept ones, so that they come in the order typed,
// as if typed there. Once it holds the keyboard, the window leaves, and what
// it kept goes on. Should none take the keyboard within
// host::kLongestHandover, the window leaves all the same and what it kept is
// dropped.
//
// When a window holds the keyboard depends on the desktop. Windows gives it
// the keyboard as the program brings it to the front. Under Wine with a
// window manager the program's own activation moves only Windows' idea of the
// keyboard, which Wine routes keys by; the X keyboard follows once the manager
// has taken the new window on and hands it over, 50 to 150 ms later, and
// until then stays with the window that had it, which must not go. Wine tells
// a window so by asking it WM_MOUSEACTIVATE while it is already active, which
// Windows asks only of an inactive window, for a click. Once a window of the
// program has been asked so, the handover knows its desktop for such a one,
// and from then on a window holds the keyboard once the desktop has handed it
// over, not merely once it is in front.

#include <windows.h>

#include <functional>
#include <vector>

#include "host/keyboard_handover.h"
#include "host/win/handles.h"

namespace wubrik::host::win {

class KeyboardHandover {
public:
    // How a kept key reaches the window that took the keyboard: addressed to
    // its focused element, and already translated (its WM_CHAR follows it),
    // to be handled as the event loop handles a key typed there.
    using Deliver = std::function<void(MSG&)>;

    KeyboardHandover(HINSTANCE instance, Deliver deliver);
    ~KeyboardHandover();
    KeyboardHandover(const KeyboardHandover&) = delete;
    KeyboardHandover& operator=(const KeyboardHandover&) = delete;

    // A top-level window of the program that may take the keyboard over: the
    // handover hears when the desktop hands it the keyboard, for as long as
    // the window lives.
    void watch(HWND window);

    // window stays until another window of the thread holds the keyboard;
    // then leave takes it off the screen. A window not on the screen leaves
    // at once.
    void begin(HWND window, HeldKeys keys, std::function<void()> leave);
    // The window is being destroyed: its handover ends without leave.
    void forget(HWND window);

    // Every message the thread takes from its queue, before anything else
    // sees it: true when it was input for a leaving window, now kept or
    // dropped.
    bool intercept(MSG& message);
    // After each message: ends the handovers once another window of the
    // thread holds the keyboard.
    void followKeyboard();

private:
    struct Leaving {
        HWND window;
        HeldKeys keys;
        std::function<void()> leave;
        std::vector<MSG> kept;
    };

    static LRESULT CALLBACK ownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK watchProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR self);
    void keyboardHandedTo(HWND window);
    bool holdsTheKeyboard(HWND window) const;
    Leaving* find(HWND window);
    static std::vector<MSG> translated(MSG& key);
    static std::vector<MSG> takeKept(std::vector<Leaving>& from);
    // The keys still waiting in the queue for a window that is about to go,
    // which would otherwise go with it.
    void keepWaitingKeys(Leaving& leaving);
    // Drops every key waiting in the queue, for whatever window.
    static void dropWaitingKeys();
    // Sends kept keys to where a key typed now goes, unless that is a leaving
    // window.
    void deliver(std::vector<MSG> keys);
    // Another window of the thread holds the keyboard: every leaving window
    // leaves, and the keys they kept go to it.
    void finish();
    // The window has waited as long as it may: it leaves, and what it kept
    // is dropped.
    void giveUp(HWND window);

    Deliver deliver_;
    // Gives up on a handover that lasts too long, and follows the keyboard
    // once the desktop has handed it over.
    WindowHandle own_;
    std::vector<Leaving> leaving_;
    // Whether the desktop hands the keyboard over after the program has
    // brought a window to the front, and to which window it did last.
    bool desktopHandsOverLate_ = false;
    HWND handedTo_ = nullptr;
};

}  // namespace wubrik::host::win
