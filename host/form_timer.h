#pragma once
// A form's timer as every runtime keeps it: TimerRhythm's rules, with the
// moment of its next tick. No clock of its own: the form session asks its
// backend to wake it at the earliest due tick and then takes what is due.
//
// Ticks keep to the timer's own grid, counted from when it was started, so a
// late tick does not push the next ones later; a tick missed altogether (the
// program was busy, or a box was open) is dropped, not made up for.

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "host/form_description.h"
#include "host/timer_rhythm.h"

namespace wubrik::host {

using TimePoint = std::chrono::steady_clock::time_point;

class FormTimer {
public:
    FormTimer(const TimerDescription& description, TimePoint now);

    bool enabled() const { return rhythm_.enabled(); }
    int interval() const { return rhythm_.period(); }
    void setEnabled(bool enabled, TimePoint now);
    void setInterval(int milliseconds, TimePoint now);

    // When the next tick is due; nothing while the timer is silent.
    std::optional<TimePoint> due() const { return due_; }
    // Takes the tick due by now, if any, and moves on to the next one on the
    // grid after now; true when one was due. The tick's handler runs after.
    bool take(TimePoint now);

private:
    void follow(TimerRhythm::Clock order, TimePoint from);

    TimerRhythm rhythm_;
    std::optional<TimePoint> due_;
};

// The timers of one open form, in the order of its description: on a tie the
// first in the description ticks first.
class FormTimers {
public:
    FormTimers() = default;
    FormTimers(std::span<const TimerDescription> timers, TimePoint now);

    // Nothing for an id the form does not have.
    FormTimer* find(TimerId timer);
    const FormTimer* find(TimerId timer) const;

    // The timer whose tick is due first, if one is due by then.
    std::optional<TimerId> firstDue(TimePoint by) const;
    std::optional<TimePoint> nextDue() const;
    // Moves every timer past the ticks due by now without handling them.
    void dropDue(TimePoint now);

private:
    std::vector<FormTimer> timers_;
};

}  // namespace wubrik::host
