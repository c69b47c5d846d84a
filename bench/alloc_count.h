#pragma once
// Counts heap allocations made on the calling thread. Linking alloc_count.cpp
// into a program puts its malloc family in front of the C library's for every
// library in the process, Qt's included; the blocks still come from glibc.

#include <cstdint>
#include <cstdio>

namespace wubrik::bench {

// Calls to malloc, calloc, realloc and the aligned forms on this thread so far.
// operator new reaches malloc, so it is counted too.
std::uint64_t allocationsOnThisThread();

// While tracing, each allocation on this thread also keeps its call stack, to
// find where steady-state allocations come from. Not for timing: a stack
// costs microseconds.
void startTracing();
void stopTracing();
// The most frequent call stacks since tracing started, each with its count
// divided by perEvent, then forgets them.
void printTraces(std::FILE* out, int top, double perEvent);

}  // namespace wubrik::bench
