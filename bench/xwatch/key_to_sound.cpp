#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/xwatch/clock.h"
#include "bench/xwatch/fail.h"
#include "bench/xwatch/game_driver.h"
#include "bench/xwatch/measurements.h"
#include "bench/xwatch/program.h"
#include "bench/xwatch/sink_recorder.h"
#include "bench/xwatch/x_server.h"

namespace wubrik::bench::xwatch {

int sound(const std::string& program, int hits, const std::string& sink) {
    Server x;
    SinkRecorder recorder(sink);
    Program p = start(program);
    reachGame(x);
    x.pause(1500ms);  // the sound is readied once the window shows
    if (!recorder.receiving()) fail("parec records nothing");

    auto quiet = [&] {
        x.waitUntil([&] { return Clock::now() - recorder.lastLoud() > 200ms; }, 3s);
    };
    // One key; the time from it to the first loud block, if it came within wait.
    auto keyToSound = [&](KeySym key, std::chrono::milliseconds wait) -> std::optional<double> {
        const auto sent = x.key(key);
        std::optional<Clock::time_point> heard;
        x.waitUntil([&] { return (heard = recorder.loudSince(sent)).has_value(); }, wait);
        if (!heard) return std::nullopt;
        return msBetween(sent, *heard);
    };

    std::vector<double> latencies;
    // The first letter is always "a": a hit whose key is known, however slow the sound.
    quiet();
    const auto first = keyToSound(XK_a, 2s);
    if (!first) fail("the first hit made no sound");
    latencies.push_back(*first);
    // Later letters are drawn at random: try each in turn, giving each key long
    // enough that a sound cannot belong to the key before it.
    const auto wait =
        std::chrono::milliseconds(std::clamp(static_cast<long>(*first * 3 + 15), 40L, 400L));
    int misses = 0;
    while (static_cast<int>(latencies.size()) < hits) {
        quiet();
        bool hit = false;
        for (KeySym letter = XK_a; letter <= XK_z && !hit; ++letter) {
            if (const auto latency = keyToSound(letter, wait)) {
                latencies.push_back(*latency);
                hit = true;
            }
        }
        if (!hit && ++misses > 3) fail("no letter made a sound");
    }
    std::string list;
    for (double l : latencies) list += (list.empty() ? "" : ", ") + std::to_string(l);
    std::printf("{\"what\": \"sound\", \"wait_per_key_ms\": %ld, \"latencies_ms\": [%s]}\n",
                static_cast<long>(wait.count()), list.c_str());
    x.key(XK_Escape);
    x.pause(200ms);
    stop(p);
    return 0;
}

}  // namespace wubrik::bench::xwatch
