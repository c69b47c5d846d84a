#pragma once
// A window of the program that is done with leaves the screen only once
// another window of the program holds the keyboard. Hidden at once, it would
// leave the desktop to give the keyboard to some other program's window until
// the next one of ours maps (10 to 70 ms on X11 and Wayland alike), and the
// keys the player types on in that moment would land there: in a terminal,
// in its shell.
//
// Meanwhile the window takes no input of its own: no key, click or close
// request reaches it. The keys that reach it are either held and, once
// another window of the program holds the keyboard, given to that window in
// the order typed, as if typed there (its key preview, then its focused
// element); or dropped. Then the window hides.
//
// Should no window of the program take the keyboard within kLongestHandover
// (the player went to another program, a window manager that never gives it),
// the window hides all the same and its held keys are dropped.

#include <chrono>

class QWidget;

namespace wubrik::host::qt {

inline constexpr std::chrono::milliseconds kLongestHandover{2000};

enum class HeldKeys { PassOn, Drop };

// The caller keeps the window and may delete it at any time, which ends the
// handover.
void handOverKeyboard(QWidget& window, HeldKeys keys);

}  // namespace wubrik::host::qt
