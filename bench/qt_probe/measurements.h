#pragma once

// What the probe measures, one command each, on a session already open; each
// prints one JSON object on standard output and returns the exit status.

#include "bench/qt_probe/session.h"

namespace wubrik::bench::probe {

// The fall's ticks at one speed (300, 100 or 50 ms).
int measureTimers(Session& session, int periodMs, double seconds);
// The countdown's and the clock's drift over a long run.
int measureCountdown(Session& session, double seconds);
// Key to screen, hits and misses.
int measureKeys(Session& session, int count);
// Heap allocations per fall tick, hit and miss.
int measureAllocations(Session& session, double seconds);
// What the event loop handles, per second, in each state of a game.
int measureEvents(Session& session, double seconds);

}  // namespace wubrik::bench::probe
