#pragma once

#include <sys/types.h>

#include <string>

#include "bench/xwatch/clock.h"

namespace wubrik::bench::xwatch {

// A program the watcher started, and when: the clock starts just before the spawn.
struct Program {
    pid_t pid = 0;
    Clock::time_point startedAt;
};

Program start(const std::string& path);

// Kills it outright: what it would do on the way out is not measured.
void stop(Program& program);

}  // namespace wubrik::bench::xwatch
