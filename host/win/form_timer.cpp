/*
 * Holds the moment of the next tick in due_ and moves it as TimerRhythm orders. Changes to the
 * timer go through follow(), which starts, stops or keeps the count, while a tick that is fired or
 * dropped goes through advance().
 */
#include "host/win/form_timer.h"

#include <utility>

namespace wubrik::host::win {
namespace {

FormTimer::Clock::duration periodOf(int milliseconds) {
    return std::chrono::milliseconds(milliseconds);
}

}  // namespace

FormTimer::FormTimer(const host::TimerDescription& description, std::function<void()> onTick,
                     Clock::time_point now)
    : rhythm_(description.enabled, description.intervalMs), onTick_(std::move(onTick)) {
    if (rhythm_.clockPeriod() > 0) due_ = now + periodOf(rhythm_.clockPeriod());
}

void FormTimer::setEnabled(bool enabled, Clock::time_point now) {
    follow(rhythm_.setEnabled(enabled), now);
}

void FormTimer::setInterval(int milliseconds, Clock::time_point now) {
    follow(rhythm_.setPeriod(milliseconds), now);
}

void FormTimer::follow(TimerRhythm::Clock order, Clock::time_point from) {
    switch (order) {
        case TimerRhythm::Clock::Keep:
            break;
        case TimerRhythm::Clock::Start:
            due_ = from + periodOf(rhythm_.clockPeriod());
            break;
        case TimerRhythm::Clock::Stop:
            due_.reset();
            break;
    }
}

bool FormTimer::fireIfDue(Clock::time_point now) {
    if (!due_ || *due_ > now) return false;
    // Advancing after the handler would overwrite whatever the handler had just done to the timer.
    advance(now);
    onTick_();
    return true;
}

void FormTimer::dropDue(Clock::time_point now) {
    if (due_ && *due_ <= now) advance(now);
}

void FormTimer::advance(Clock::time_point now) {
    const Clock::time_point tick = *due_;
    // A new period counts from this tick, as does the old one kept.
    (void)rhythm_.tick();
    const Clock::duration period = periodOf(rhythm_.clockPeriod());
    // No period means no next tick, and the division below needs one above zero.
    if (period <= Clock::duration::zero()) {
        due_.reset();
        return;
    }
    due_ = tick + period;
    // With a period of 50 ms, a tick due at 100 and now at 270, due_ is first 150, then gains (120
    // / 50 + 1) * 50 = 150 and becomes 300.
    if (*due_ <= now) *due_ += ((now - *due_) / period + 1) * period;
}

}  // namespace wubrik::host::win
