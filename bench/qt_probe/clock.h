/*
 * Gives the probe a monotonic clock and differences in fractional milliseconds, negative when
 * reversed.
 */
#pragma once

#include <chrono>

namespace wubrik::bench::probe {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace wubrik::bench::probe
