#pragma once
// The rules a form's timer keeps, turned into orders for a clock that, like
// QTimer or the tests' virtual clock, begins a whole new interval each time it
// is started. Every runtime's timers follow these orders, so the rules live
// here alone. The clock is only touched when the ticking really changes:
//  - switching on a timer that is on, or giving it the period it has, keeps
//    its rhythm;
//  - a period of 0 leaves the timer on but silent;
//  - a new period on a ticking timer counts from its next tick: the interval
//    under way finishes first;
//  - off and on again starts a fresh interval.
// No clock here, so the rules are tested without waiting for real time.

namespace wubrik::host {

class TimerRhythm {
public:
    // Start: begin a fresh interval of clockPeriod() milliseconds from now.
    enum class Clock { Keep, Start, Stop };

    TimerRhythm(bool enabled, int periodMs);

    bool enabled() const { return enabled_; }
    int period() const { return period_; }
    // The period the clock is counting, 0 while it stands still.
    int clockPeriod() const { return clockPeriod_; }

    [[nodiscard]] Clock setEnabled(bool enabled);
    [[nodiscard]] Clock setPeriod(int periodMs);
    // Call when the clock's interval has run out, before the tick is handled.
    [[nodiscard]] Clock tick();

private:
    [[nodiscard]] Clock follow();

    bool enabled_;
    int period_;
    int clockPeriod_ = 0;
};

}  // namespace wubrik::host
