/*
 * Writes each event to the log, or to ticks for a timer, before calling the test's handler if one
 * is set, so a handler finds its own event already recorded.
 */
#include "tests/qt/event_recorder.h"

namespace wubrik::testing {

std::size_t EventRecorder::tickCount(host::TimerId timer) const {
    return tickTimes(timer).size();
}

// Keeps the order of firing; a timer that never ticked gives an empty vector, hence a count of
// zero.
std::vector<qint64> EventRecorder::tickTimes(host::TimerId timer) const {
    std::vector<qint64> times;
    for (const Tick& tick : ticks) {
        if (tick.timer == timer) times.push_back(tick.atMs);
    }
    return times;
}

void EventRecorder::load() {
    log.push_back("load");
    if (onLoad) onLoad();
}

void EventRecorder::keyPress(std::uint16_t code) {
    log.push_back("key " + std::to_string(code));
    if (onKey) onKey(code);
}

void EventRecorder::mouseDown(int buttons) {
    log.push_back("mouse " + std::to_string(buttons));
    if (onMouse) onMouse(buttons);
}

void EventRecorder::timerTick(host::TimerId timer) {
    ticks.push_back({timer, clock_.elapsed()});
    if (onTick) onTick(timer);
}

void EventRecorder::menuClick(host::MenuId entry) {
    log.push_back("menu " + std::to_string(entry.index));
    if (onMenu) onMenu(entry);
}

}  // namespace wubrik::testing
