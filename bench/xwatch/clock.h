/*
 * Gives the watcher one monotonic clock and its intervals as fractional milliseconds, negative
 * when to precedes from.
 */
#pragma once

#include <chrono>

namespace wubrik::bench::xwatch {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace wubrik::bench::xwatch
