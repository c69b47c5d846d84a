#pragma once
// What a runtime delivers to a form: one event at a time, on one thread, and
// never one inside another.

#include <cstdint>

#include "host/form_description.h"

namespace wubrik::host {

// The mouse buttons, as bits of mouseDown()'s mask.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

class FormEvents {
public:
    virtual ~FormEvents() = default;

    // The start-up handler: runs each time the form is opened, before it shows.
    virtual void load() = 0;
    // With key preview on, before the focused element receives the character.
    virtual void keyPress(std::uint16_t code) = 0;
    // A press on the form's own surface, not on one of its elements.
    virtual void mouseDown(int buttons) = 0;
    virtual void timerTick(TimerId timer) = 0;
    virtual void menuClick(MenuId entry) = 0;
};

}  // namespace wubrik::host
