/*
 * Compares the period the settings call for with the one the clock is counting, and orders a start
 * or stop where they differ.
 */
#include "host/timer_rhythm.h"

namespace wubrik::host {

TimerRhythm::TimerRhythm(bool enabled, int periodMs)
    : enabled_(enabled), period_(periodMs), clockPeriod_(enabled && periodMs > 0 ? periodMs : 0) {}

TimerRhythm::Clock TimerRhythm::setEnabled(bool enabled) {
    if (enabled == enabled_) return Clock::Keep;
    enabled_ = enabled;
    return follow();
}

TimerRhythm::Clock TimerRhythm::setPeriod(int periodMs) {
    if (periodMs == period_) return Clock::Keep;
    period_ = periodMs;
    // A clock under way finishes its interval; tick() moves it to the new period.
    if (clockPeriod_ > 0 && enabled_ && period_ > 0) return Clock::Keep;
    return follow();
}

// Going from 100 to 250 while ticking, setPeriod() answers Keep; this tick then finds 100 against
// 250 and starts the clock at 250.
TimerRhythm::Clock TimerRhythm::tick() {
    if (clockPeriod_ == 0 || clockPeriod_ == period_) return Clock::Keep;
    clockPeriod_ = period_;
    return Clock::Start;
}

TimerRhythm::Clock TimerRhythm::follow() {
    const int wanted = enabled_ && period_ > 0 ? period_ : 0;
    if (wanted == clockPeriod_) return Clock::Keep;
    clockPeriod_ = wanted;
    return wanted > 0 ? Clock::Start : Clock::Stop;
}

}  // namespace wubrik::host
