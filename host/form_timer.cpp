/*
 * Keeps each timer's next due moment and works out which timer ticks next. TimerRhythm decides
 * whether a change leaves the clock alone, starts it or stops it, and follow() turns that decision
 * into due_. The caller passes in the time: it asks firstDue() for a timer, calls take() on it to
 * move it along its grid, and only then runs the handler.
 */
#include "host/form_timer.h"

namespace wubrik::host {
namespace {

std::chrono::steady_clock::duration periodOf(int milliseconds) {
    return std::chrono::milliseconds(milliseconds);
}

}  // namespace

FormTimer::FormTimer(const TimerDescription& description, TimePoint now)
    : rhythm_(description.enabled, description.intervalMs) {
    if (rhythm_.clockPeriod() > 0) due_ = now + periodOf(rhythm_.clockPeriod());
}

void FormTimer::setEnabled(bool enabled, TimePoint now) {
    follow(rhythm_.setEnabled(enabled), now);
}

void FormTimer::setInterval(int milliseconds, TimePoint now) {
    follow(rhythm_.setPeriod(milliseconds), now);
}

// Keep leaves due_ untouched, so a change that needs no restart does not shift the grid.
void FormTimer::follow(TimerRhythm::Clock order, TimePoint from) {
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

bool FormTimer::take(TimePoint now) {
    if (!due_ || *due_ > now) return false;
    const TimePoint tick = *due_;
    // A new period counts from this tick, as does the old one kept.
    (void)rhythm_.tick();
    // A clock that is due always has a period: the rhythm stops it otherwise.
    const auto period = periodOf(rhythm_.clockPeriod());
    // Whole periods already gone by are skipped. Due at 100 ms with a period of 50, taken at 230:
    // missed is 2, so the next tick is at 250, always later than now.
    const auto missed = (now - tick) / period;
    due_ = tick + (missed + 1) * period;
    return true;
}

FormTimers::FormTimers(std::span<const TimerDescription> timers, TimePoint now) {
    timers_.reserve(timers.size());
    for (const auto& description : timers) timers_.emplace_back(description, now);
}

FormTimer* FormTimers::find(TimerId timer) {
    if (timer.index < 0 || timer.index >= static_cast<int>(timers_.size())) return nullptr;
    // Points into timers_, so it must not be held after the collection is replaced, as FormSession
    // does in show() and close().
    return &timers_[static_cast<std::size_t>(timer.index)];
}

const FormTimer* FormTimers::find(TimerId timer) const {
    return const_cast<FormTimers*>(this)->find(timer);
}

std::optional<TimerId> FormTimers::firstDue(TimePoint by) const {
    std::optional<TimerId> first;
    std::optional<TimePoint> firstAt;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const auto due = timers_[i].due();
        // The strict comparison leaves a tie with the lower index.
        if (due && *due <= by && (!firstAt || *due < *firstAt)) {
            first = TimerId{static_cast<int>(i)};
            firstAt = due;
        }
    }
    return first;
}

std::optional<TimePoint> FormTimers::nextDue() const {
    std::optional<TimePoint> first;
    for (const auto& timer : timers_) {
        const auto due = timer.due();
        if (due && (!first || *due < *first)) first = due;
    }
    return first;
}

void FormTimers::dropDue(TimePoint now) {
    // One take() per timer is enough, since it passes every missed tick at once.
    for (auto& timer : timers_) (void)timer.take(now);
}

}  // namespace wubrik::host
