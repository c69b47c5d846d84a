#include <X11/keysym.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "bench/xwatch/clock.h"
#include "bench/xwatch/fail.h"
#include "bench/xwatch/game_driver.h"
#include "bench/xwatch/measurements.h"
#include "bench/xwatch/proc_readings.h"
#include "bench/xwatch/program.h"
#include "bench/xwatch/x_server.h"

namespace wubrik::bench::xwatch {
namespace {

struct StateCost {
    double cpuPercent = 0;          // of one core, from schedstat
    double cpuMsPerMinute = 0;      // the same, as milliseconds of CPU per minute
    double tickCpuMsPerMinute = 0;  // from utime + stime
    double serverCpuPercent = NAN;
    double repaintsPerSecond = 0;
    double wakeupsPerSecond = 0;
    long rssKb = 0;
};

StateCost measureState(Server& x, pid_t pid, WindowSeen& game, double seconds, pid_t server) {
    const long tick = sysconf(_SC_CLK_TCK);
    const int repaintsBefore = game.damageEvents;
    const long wakeupsBefore = wakeups(pid);
    const CpuTime before = cpuTime(pid);
    const CpuTime serverBefore = server > 0 ? cpuTime(server) : CpuTime{};
    const auto from = Clock::now();
    x.pause(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const CpuTime after = cpuTime(pid);
    const long wakeupsAfter = wakeups(pid);
    const CpuTime serverAfter = server > 0 ? cpuTime(server) : CpuTime{};
    const double wallMs = msBetween(from, Clock::now());
    StateCost cost;
    const double cpuMs = static_cast<double>(after.ns - before.ns) / 1e6;
    cost.cpuPercent = 100.0 * cpuMs / wallMs;
    cost.cpuMsPerMinute = cpuMs / wallMs * 60000.0;
    cost.tickCpuMsPerMinute =
        static_cast<double>(after.ticks - before.ticks) * 1000.0 / tick / wallMs * 60000.0;
    if (server > 0)
        cost.serverCpuPercent =
            100.0 * static_cast<double>(serverAfter.ns - serverBefore.ns) / 1e6 / wallMs;
    cost.repaintsPerSecond = (game.damageEvents - repaintsBefore) / wallMs * 1000.0;
    cost.wakeupsPerSecond = static_cast<double>(wakeupsAfter - wakeupsBefore) / wallMs * 1000.0;
    cost.rssKb = statusKb(pid, "VmRSS");
    return cost;
}

void printState(const char* state, const StateCost& cost, double seconds) {
    std::printf(
        "{\"what\": \"play\", \"state\": \"%s\", \"seconds\": %.1f, \"cpu_percent\": %.4f, "
        "\"cpu_ms_per_minute\": %.2f, \"stat_cpu_ms_per_minute\": %.1f, "
        "\"server_cpu_percent\": %.4f, \"repaints_per_second\": %.2f, "
        "\"wakeups_per_second\": %.1f, \"rss_kb\": %ld}\n",
        state, seconds, cost.cpuPercent, cost.cpuMsPerMinute, cost.tickCpuMsPerMinute,
        std::isfinite(cost.serverCpuPercent) ? cost.serverCpuPercent : -1.0, cost.repaintsPerSecond,
        cost.wakeupsPerSecond, cost.rssKb);
    std::fflush(stdout);
}

}  // namespace

// Playing, then a game of one minute to its end: the CPU before the first key,
// falling at Level3 after a hit (the first letter) and paused, with the
// memory after that; then the menu's time limit of one minute, given while
// paused, and the memory and the threads once the question at its end shows.
int play(const std::string& program, double seconds, pid_t server) {
    Server x;
    Program p = start(program);
    WindowSeen& game = reachGame(x);
    x.pause(2s);

    printState("before the first key", measureState(x, p.pid, game, seconds, server), seconds);

    if (!chooseLevel3(x, game)) fail("the popup menu did not do as expected");
    x.focus(game.id);
    x.pause(100ms);
    x.key(XK_a);  // the first letter is always "a": the hit starts the fall at the new speed
    x.pause(1s);
    printState("falling at Level3", measureState(x, p.pid, game, seconds, server), seconds);

    x.key(XK_Return);
    x.pause(1s);
    printState("paused", measureState(x, p.pid, game, seconds, server), seconds);
    printMemory(p.pid, "after playing");
    keepSmaps(p.pid, "play");

    // The countdown runs on through the pause, from the limit just set; at
    // its end the question "时间到,是否继续?" shows.
    if (!setOneMinuteLimit(x, game)) fail("the time prompt did not do as expected");
    const auto limitSet = Clock::now();
    WindowSeen* question = nullptr;
    if (!x.waitUntil(
            [&] { return (question = x.mappedOtherThan(game.id)) && question->firstDamageAt; },
            75s))
        fail("the game did not end");
    x.pause(1s);
    std::printf("{\"what\": \"game end\", \"seconds_after_the_limit\": %.1f}\n",
                msBetween(limitSet, Clock::now()) / 1000);
    printMemory(p.pid, "end of a game");
    keepSmaps(p.pid, "end");
    stop(p);
    return 0;
}

// The cost of whatever the program does once its game window shows, untouched:
// for the bare program, which changes its window as the game does in one state.
int shown(const std::string& program, double seconds, pid_t server) {
    Server x;
    Program p = start(program);
    WindowSeen& game = reachGame(x);
    x.pause(2s);
    printState("shown", measureState(x, p.pid, game, seconds, server), seconds);
    std::printf(
        "{\"what\": \"memory\", \"vm_hwm_kb\": %ld, \"vm_rss_kb\": %ld, \"threads\": %ld}\n",
        statusKb(p.pid, "VmHWM"), statusKb(p.pid, "VmRSS"), statusKb(p.pid, "Threads"));
    keepSmaps(p.pid, "shown");
    stop(p);
    return 0;
}

}  // namespace wubrik::bench::xwatch
