#include "host/qt/form_timer.h"

#include <utility>

namespace wubrik::host::qt {

FormTimer::FormTimer(const host::TimerDescription& description, std::function<void()> onTick)
    : rhythm_(description.enabled, description.intervalMs), onTick_(std::move(onTick)) {
    clock_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock_, &QTimer::timeout, [this] {
        // The new period, if any, is counted from this tick, before the game
        // handles it and perhaps changes the period again.
        follow(rhythm_.tick());
        onTick_();
    });
    if (rhythm_.clockPeriod() > 0) clock_.start(rhythm_.clockPeriod());
}

void FormTimer::setEnabled(bool enabled) {
    follow(rhythm_.setEnabled(enabled));
}

void FormTimer::setInterval(int milliseconds) {
    follow(rhythm_.setPeriod(milliseconds));
}

void FormTimer::silence() {
    clock_.stop();
}

void FormTimer::follow(TimerRhythm::Clock order) {
    switch (order) {
        case TimerRhythm::Clock::Keep:
            break;
        case TimerRhythm::Clock::Start:
            clock_.start(rhythm_.clockPeriod());
            break;
        case TimerRhythm::Clock::Stop:
            clock_.stop();
            break;
    }
}

}  // namespace wubrik::host::qt
