#pragma once
// The moment after the game brings its window to the front, another program
// may take the foreground from it unasked: under Wine with a window manager,
// the program the manager handed the keyboard to while a box closed answers
// late, and takes the foreground while the keyboard itself stays with the
// game's window, so that every key is lost. The keeper tells the window when
// to take the foreground back: within a second of taking it, if the player has
// done nothing since, and not from a box of the game's own.

#include <windows.h>

#include <optional>

namespace wubrik::host::win {

class ForegroundKeeper {
public:
    // The game has just brought its window to the front.
    void tookTheForeground();
    // The window lost the foreground to other, which is null for another
    // thread's window as Windows may report it.
    bool shouldTakeItBack(HWND other);

private:
    std::optional<DWORD> takenAt_;
};

}  // namespace wubrik::host::win
