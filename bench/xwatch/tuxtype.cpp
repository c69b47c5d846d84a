#include <X11/keysym.h>

#include <cstdio>
#include <vector>

#include "bench/xwatch/clock.h"
#include "bench/xwatch/fail.h"
#include "bench/xwatch/measurements.h"
#include "bench/xwatch/proc_readings.h"
#include "bench/xwatch/program.h"
#include "bench/xwatch/x_server.h"

namespace wubrik::bench::xwatch {

// Debian's tuxtype, for scale: at its main menu, then through Fish Cascade,
// Easy, the first word list, to the end of that game, which comes when its
// lives are lost (no key is typed) and it shows its level menu again. That
// menu is told by the title in its top-left corner, as it was before the game.
int tuxtype(const std::string& program, double timeoutSeconds) {
    Server x;
    Program p = start(program);
    WindowSeen* window = nullptr;
    if (!x.waitUntil([&] { return (window = x.mappedOtherThan(0)) && window->firstDamageAt; }, 10s))
        fail("TuxType did not show");
    x.pause(3s);
    printMemory(p.pid, "menu");
    x.focus(window->id);
    x.key(XK_Return);  // Fish Cascade
    x.pause(1500ms);
    const std::vector<char> levelMenu = x.pixels(0, 0, 200, 60);
    x.key(XK_Return);  // Easy
    x.pause(1500ms);
    x.key(XK_Return);  // the first word list
    x.pause(3s);
    if (x.pixels(0, 0, 200, 60) == levelMenu) fail("TuxType's game did not start");
    printMemory(p.pid, "playing");
    const auto started = Clock::now();
    const bool ended = x.waitUntil(
        [&] {
            x.pause(500ms);
            return x.pixels(0, 0, 200, 60) == levelMenu;
        },
        std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000)));
    if (!ended) fail("TuxType's game did not end");
    x.pause(1s);
    std::printf("{\"what\": \"tuxtype game\", \"seconds\": %.1f}\n",
                msBetween(started, Clock::now()) / 1000);
    printMemory(p.pid, "end of a game");
    stop(p);
    return 0;
}

}  // namespace wubrik::bench::xwatch
