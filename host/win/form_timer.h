#pragma once
// A form's timer for the Win32 runtime, ticking as TimerRhythm rules. Windows'
// own timers (SetTimer) keep to a 15.6 ms grid, far from a 50 ms period's
// truth, so this one has no clock of its own: it holds the moment of its next
// tick, and the runtime's event loop sleeps on a high-resolution waitable
// timer until the earliest one (TickWaker) and then calls fireIfDue().
//
// Ticks keep to the timer's own grid, counted from when it was started, so a
// late tick does not push the next ones later; a tick missed altogether (the
// program was busy, or a box was open) is dropped, not made up for.

#include <chrono>
#include <functional>
#include <optional>

#include "host/form_description.h"
#include "host/timer_rhythm.h"

namespace wubrik::host::win {

class FormTimer {
public:
    using Clock = std::chrono::steady_clock;

    FormTimer(const host::TimerDescription& description, std::function<void()> onTick,
              Clock::time_point now);
    FormTimer(const FormTimer&) = delete;
    FormTimer& operator=(const FormTimer&) = delete;

    bool enabled() const { return rhythm_.enabled(); }
    int interval() const { return rhythm_.period(); }
    void setEnabled(bool enabled, Clock::time_point now);
    void setInterval(int milliseconds, Clock::time_point now);

    // When the next tick is due; nothing while the timer is silent.
    std::optional<Clock::time_point> due() const { return due_; }
    // Ticks when due by now: moves on to the next tick first, then runs the
    // tick's handler, which may change the timer again. False when not due.
    bool fireIfDue(Clock::time_point now);
    // Moves past every tick due by now without running the handler, for the
    // time a box kept the game from hearing them.
    void dropDue(Clock::time_point now);

    // Stops the timer for good, for a window that is going away; the timer may
    // still be in the middle of delivering its tick.
    void silence() { due_.reset(); }

private:
    void follow(TimerRhythm::Clock order, Clock::time_point from);
    // The tick under way is taken: the next one on the grid after now.
    void advance(Clock::time_point now);

    TimerRhythm rhythm_;
    std::optional<Clock::time_point> due_;
    std::function<void()> onTick_;
};

}  // namespace wubrik::host::win
