#pragma once

#include <cstdint>

#include "host/form_description.h"

namespace wubrik::host::qt {

// What a form's window reports to its runtime, which decides whether and when
// the game hears of it.
class WindowListener {
public:
    // A key that types a character, before the focused element receives it.
    virtual void characterTyped(std::uint16_t code) = 0;
    // A press on the window's own surface: 1 left, 2 right, 4 middle.
    virtual void surfacePressed(int button) = 0;
    virtual void timerTicked(host::TimerId timer) = 0;
    // The desktop asks the window to close (Alt+F4, the window manager, logout).
    virtual void closeRequested() = 0;

protected:
    ~WindowListener() = default;
};

}  // namespace wubrik::host::qt
