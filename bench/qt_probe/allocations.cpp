/*
 * Counts heap allocations in a running game, first over a stretch of falling with no input, then
 * over key presses sent one at a time. Both parts read the recorder's growing tick list: the first
 * subtracts counts stored in its entries, the second compares its length before and after a press.
 * Order matters, since hits are pressed while the game runs and misses only after the pause key.
 * The samples end up in one JSON object.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/qt_probe/json.h"
#include "bench/qt_probe/measurements.h"
#include "bench/qt_probe/probe_application.h"
#include "game/form1_description.h"

namespace wubrik::bench::probe {

using namespace game::form1;

// Allocations in steady state. Fall ticks: everything between one tick of the
// fall and the next (its handler, the repaint, the event loop), over intervals
// in which no other timer ticked. Keys: from the press to the flush of its
// repaint, again only where no timer ticked meanwhile.
int measureAllocations(Session& session, double seconds) {
    auto* app = probeApp();
    session.recorder.menuClick(mnuLevel3);
    session.key('a');
    const std::string trace = qEnvironmentVariable("WUBRIK_BENCH_TRACE").toStdString();
    runFor(2000);  // past everything that happens once
    // Ticks below this index belong to the warm-up and stay out of the samples.
    const std::size_t firstTick = session.recorder.ticks.size();
    if (trace == "fall") bench::startTracing();
    runFor(seconds * 1000.0);
    if (trace == "fall") {
        bench::stopTracing();
        bench::printTraces(stderr, 40,
                           static_cast<double>(session.recorder.ticks.size() - firstTick));
    }
    const auto& ticks = session.recorder.ticks;

    std::vector<double> perTick, perTickHandler, clockHandler, countdownHandler;
    // SIZE_MAX means no fall tick has been seen yet, so the first one opens an interval without
    // closing one.
    std::size_t previousFall = SIZE_MAX;
    bool otherTimer = false;
    for (std::size_t i = firstTick; i < ticks.size(); ++i) {
        const auto& tick = ticks[i];
        if (tick.timer != Timer2.index) {
            otherTimer = true;
            (tick.timer == Timer3.index ? clockHandler : countdownHandler)
                .push_back(static_cast<double>(tick.allocationsInHandler));
            continue;
        }
        perTickHandler.push_back(static_cast<double>(tick.allocationsInHandler));
        if (previousFall != SIZE_MAX && !otherTimer) {
            // The counter is read at the start of both ticks, so the earlier handler is included
            // and the later one is not: 1000 then 1012 gives 12. Had another timer ticked between
            // them, the 12 would be dropped, though both handler counts stay.
            perTick.push_back(static_cast<double>(tick.allocationsBefore -
                                                  ticks[previousFall].allocationsBefore));
        }
        previousFall = i;
        otherTimer = false;
    }

    QWidget* score = child(session.widget, "Text4");
    QWidget* typing = child(session.widget, "Text5");
    std::vector<double> hitHandler, missHandler;
    auto keyAllocations = [&](bool hit, int count, std::vector<double>& out) {
        for (int i = 0; i < count; ++i) {
            runFor(20);
            const std::size_t ticksBefore = ticks.size();
            app->expect(hit ? score : typing);
            // The letter is chosen before the counter is read, so that work is not charged to the
            // key.
            const char letter = hit ? session.shownLetter() : session.missLetter();
            const auto before = bench::allocationsOnThisThread();
            session.key(letter);
            const bool shown = session.settle();
            const auto made = bench::allocationsOnThisThread() - before;
            app->expect(nullptr);
            // A press that never settled or that met a tick is dropped, so the output can hold
            // fewer than count samples.
            if (shown && ticks.size() == ticksBefore) {
                out.push_back(static_cast<double>(made));
                (hit ? hitHandler : missHandler)
                    .push_back(static_cast<double>(session.recorder.keyAllocations));
            }
        }
    };
    auto traced = [&](bool hit, int count, std::vector<double>& out) {
        const bool tracing = trace == (hit ? "hit" : "miss");
        if (tracing) bench::startTracing();
        keyAllocations(hit, count, out);
        if (tracing) {
            bench::stopTracing();
            bench::printTraces(stderr, 40, count);
        }
    };
    std::vector<double> perHit, perMiss, warmUp;
    keyAllocations(true, 30, warmUp);
    // The warm-up presses also filled this shared vector, so it is emptied before the measured
    // run; missHandler needs the same below.
    hitHandler.clear();
    traced(true, 100, perHit);
    session.key('\r');  // paused: misses alone
    runFor(200);
    keyAllocations(false, 30, warmUp);
    missHandler.clear();
    traced(false, 100, perMiss);

    Json json;
    json.add("what", std::string("allocs"))
        .add("sound", std::string(kWithSound ? "WavePlayer" : "none"));
    json.summary("fall_interval", perTick).summary("fall_handler", perTickHandler);
    json.summary("clock_handler", clockHandler).summary("countdown_handler", countdownHandler);
    json.summary("hit", perHit).summary("miss", perMiss);
    json.summary("hit_handler", hitHandler).summary("miss_handler", missHandler);
    json.print();
    return 0;
}

}  // namespace wubrik::bench::probe
