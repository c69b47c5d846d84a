#pragma once

#include <QTimer>
#include <functional>

#include "host/form_description.h"
#include "host/timer_rhythm.h"

namespace wubrik::host::qt {

// A form's timer on a precise QTimer, ticking as TimerRhythm rules.
class FormTimer {
public:
    FormTimer(const host::TimerDescription& description, std::function<void()> onTick);
    FormTimer(const FormTimer&) = delete;
    FormTimer& operator=(const FormTimer&) = delete;

    bool enabled() const { return rhythm_.enabled(); }
    int interval() const { return rhythm_.period(); }
    void setEnabled(bool enabled);
    void setInterval(int milliseconds);

    // Stops the clock for good, for a window that is going away; the timer may
    // still be in the middle of delivering its tick.
    void silence();

private:
    void follow(TimerRhythm::Clock order);

    TimerRhythm rhythm_;
    QTimer clock_;
    std::function<void()> onTick_;
};

}  // namespace wubrik::host::qt
