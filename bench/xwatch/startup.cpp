/*
 * Starts the program again and again, answers its prompt and prints one line of timings for each
 * run. Prompt times count from the spawn, game times from the answer to the prompt, so the wait
 * between the two is in neither. With runs = 5 there are six lines, numbered 0 to 5.
 */
#include <cstdio>

#include "bench/xwatch/clock.h"
#include "bench/xwatch/game_driver.h"
#include "bench/xwatch/measurements.h"
#include "bench/xwatch/proc_readings.h"
#include "bench/xwatch/program.h"
#include "bench/xwatch/x_server.h"

namespace wubrik::bench::xwatch {

int startup(const std::string& program, int runs) {
    Server x;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
        // Drops the windows of the run before, so that the waits below can match only those of the
        // new process.
        x.forget();
        Program p = start(program);
        double promptCpu = -1;
        WindowSeen& prompt = waitForPrompt(x, p.pid, &promptCpu);
        const double promptMapped = msBetween(p.startedAt, *prompt.mappedAt);
        const double promptDrawn = msBetween(p.startedAt, *prompt.firstDamageAt);
        const auto answeredAt = answerPrompt(x, prompt);
        WindowSeen& game = waitForGame(x);
        const double gameMapped = msBetween(answeredAt, *game.mappedAt);
        const double gameDrawn = msBetween(answeredAt, *game.firstDamageAt);
        // Lets the game window settle before its memory is read; the times above are already
        // taken.
        x.pause(500ms);
        keepSmaps(p.pid, "startup");
        std::printf(
            "{\"what\": \"startup\", \"run\": %d, \"prompt_mapped_ms\": %.3f, "
            "\"prompt_drawn_ms\": %.3f, \"game_mapped_ms\": %.3f, \"game_drawn_ms\": %.3f, "
            "\"prompt_cpu_ms\": %.3f, \"vm_hwm_kb\": %ld}\n",
            run, promptMapped, promptDrawn, gameMapped, gameDrawn, promptCpu,
            statusKb(p.pid, "VmHWM"));
        std::fflush(stdout);
        stop(p);
    }
    return 0;
}

}  // namespace wubrik::bench::xwatch
