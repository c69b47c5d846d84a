#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/qt_probe/json.h"
#include "bench/qt_probe/measurements.h"
#include "bench/qt_probe/probe_application.h"
#include "game/form1_description.h"

namespace wubrik::bench::probe {

using namespace game::form1;

// The events of each state of a game, per second: before the first key, falling
// at Level3, and paused; with the milliseconds per second spent in each, the
// most first. Timer events name the object whose timer it is.
int measureEvents(Session& session, double seconds) {
    auto* app = probeApp();
    auto count = [&](const char* state) {
        app->handled.clear();
        app->counting = true;
        runFor(seconds * 1000.0);
        app->counting = false;
        std::vector<std::pair<double, std::string>> ranked;
        for (const auto& [key, h] : app->handled) {
            char line[256];
            std::snprintf(line, sizeof line, "%6.1f/s %8.1f us each: %s, event %d",
                          h.count / seconds, h.ms * 1000.0 / h.count, key.first.c_str(),
                          key.second);
            ranked.emplace_back(h.ms, line);
        }
        std::sort(ranked.rbegin(), ranked.rend());
        Json json;
        json.add("what", std::string("events")).add("state", std::string(state));
        for (std::size_t i = 0; i < ranked.size() && i < 16; ++i) {
            json.add(ranked[i].second.c_str(), ranked[i].first / seconds);
        }
        json.print();
    };
    count("before the first key");
    session.recorder.menuClick(mnuLevel3);
    session.key('a');
    runFor(500);
    count("falling at Level3");
    session.key('\r');
    runFor(500);
    count("paused");
    return 0;
}

}  // namespace wubrik::bench::probe
