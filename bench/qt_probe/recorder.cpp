/*
 * Forwards each event to the game, bracketing key presses and timer ticks with readings of this
 * thread's allocation count.
 */
#include "bench/qt_probe/recorder.h"

#include "bench/alloc_count.h"

namespace wubrik::bench::probe {

void Recorder::load() {
    game_.load();
}

void Recorder::keyPress(std::uint16_t code) {
    const auto before = bench::allocationsOnThisThread();
    game_.keyPress(code);
    keyAllocations = bench::allocationsOnThisThread() - before;
}

void Recorder::mouseDown(int buttons) {
    game_.mouseDown(buttons);
}

void Recorder::menuClick(host::MenuId entry) {
    game_.menuClick(entry);
}

void Recorder::timerTick(host::TimerId timer) {
    const auto at = Clock::now();
    const auto before = bench::allocationsOnThisThread();
    game_.timerTick(timer);
    const auto inHandler = bench::allocationsOnThisThread() - before;
    // Stored only after both readings, so growth of the vector stays out of this tick's inHandler
    // count.
    ticks.push_back({timer.index, at, before, inHandler});
}

}  // namespace wubrik::bench::probe
