#pragma once

// What /proc tells of a running process: its threads' run time, its wake-ups,
// the fields of its status and of its smaps.

#include <sys/types.h>

#include <cstdint>

namespace wubrik::bench::xwatch {

// Run time of every thread of the process, in nanoseconds (schedstat), and
// user plus system time in clock ticks (stat), the usual but coarse measure.
struct CpuTime {
    std::uint64_t ns = 0;
    std::uint64_t ticks = 0;
};

CpuTime cpuTime(pid_t pid);

// A field of /proc/PID/status in kB (or a count, such as Threads); -1 if absent.
long statusKb(pid_t pid, const char* key);

// Shared pages (libraries, fonts, the X server's shared image) count whole in
// every process that maps them; Pss shares them out, Private is the process's own.
long rollupKb(pid_t pid, const char* key);

// With WUBRIK_BENCH_SMAPS naming a folder, leaves there a copy of the
// process's /proc/PID/smaps, named after what was being measured.
void keepSmaps(pid_t pid, const char* what);

// Times any thread of the process gave up the processor to wait: its wake-ups.
long wakeups(pid_t pid);

// One JSON line: the peak and present resident memory, Pss, private pages and
// the number of threads, in the given state.
void printMemory(pid_t pid, const char* state);

}  // namespace wubrik::bench::xwatch
