#pragma once
// A window of the program that is done with leaves the screen only once
// another window of the program holds the keyboard. Hidden at once, it would
// leave the desktop to give the keyboard to some other program's window until
// the next one of ours maps (10 to 70 ms on X11 and Wayland alike), and the
// keys the player types on in that moment would land there: in a terminal,
// in its shell.
//
// Meanwhile the window takes no input of its own, as host/keyboard_handover.h
// says: held keys go to the window that took the keyboard as if typed there
// (its key preview, then its focused element). Qt may say the keyboard has
// moved before the window system has (on X11, host/qt/server_focus.h): the
// window then stays until the window system says so too, and a key that
// still comes to it goes on to the window Qt named, after the held ones. Then
// the window hides.

#include <functional>
#include <memory>

#include "host/keyboard_handover.h"

#include "host/qt/server_focus.h"

class QObject;
class QWidget;
class QWindow;

namespace wubrik::host::qt {

// How the handover learns that the window system itself has given the
// keyboard to another window of the program: as watchServerFocus does.
using KeyboardArrivalWatch =
    std::function<std::unique_ptr<QObject>(const QWindow& leaving, std::function<void()> arrived)>;

// The caller keeps the window and may delete it at any time, which ends the
// handover.
void handOverKeyboard(QWidget& window, HeldKeys keys,
                      const KeyboardArrivalWatch& watchArrival = watchServerFocus);

}  // namespace wubrik::host::qt
