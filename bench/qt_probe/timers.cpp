#include <cmath>
#include <utility>
#include <vector>

#include "bench/qt_probe/clock.h"
#include "bench/qt_probe/json.h"
#include "bench/qt_probe/measurements.h"
#include "bench/qt_probe/statistics.h"
#include "game/form1_description.h"

namespace wubrik::bench::probe {

using namespace game::form1;

namespace {

host::MenuId levelFor(int ms) {
    if (ms >= 300) return mnuLevel1;
    if (ms >= 100) return mnuLevel2;
    return mnuLevel3;
}

}  // namespace

// The fall's ticks at one speed: how far each interval is from the period, and
// how far the last tick is from where the first one's rhythm puts it.
int measureTimers(Session& session, int periodMs, double seconds) {
    session.recorder.menuClick(levelFor(periodMs));
    session.key('a');  // the first letter is always "a": the hit starts the fall
    runFor(seconds * 1000.0 + periodMs / 2.0);

    std::vector<Clock::time_point> at;
    for (const auto& tick : session.recorder.ticks) {
        if (tick.timer == Timer2.index) at.push_back(tick.at);
    }
    std::vector<double> deviation;
    for (std::size_t i = 1; i < at.size(); ++i)
        deviation.push_back(msSince(at[i - 1], at[i]) - periodMs);
    const double drift = at.size() > 1 ? msSince(at.front(), at.back()) -
                                             static_cast<double>(periodMs) * (at.size() - 1)
                                       : NAN;
    Json json;
    json.add("what", std::string("timers")).add("period_ms", periodMs).add("seconds", seconds);
    json.summary("deviation", deviation).summary("abs_deviation", absolute(deviation));
    json.add("drift_ms", drift).print();
    return 0;
}

// The countdown (and the clock beside it) over a long run: where its last tick
// falls against whole seconds counted from its first.
int measureCountdown(Session& session, double seconds) {
    session.key('a');  // the first key starts the countdown
    runFor(seconds * 1000.0 + 500.0);
    Json json;
    json.add("what", std::string("countdown")).add("seconds", seconds);
    for (const auto& [name, id] : {std::pair{"countdown", Timer4}, std::pair{"clock", Timer3}}) {
        std::vector<Clock::time_point> at;
        for (const auto& tick : session.recorder.ticks) {
            if (tick.timer == id.index) at.push_back(tick.at);
        }
        std::vector<double> deviation;
        for (std::size_t i = 1; i < at.size(); ++i)
            deviation.push_back(msSince(at[i - 1], at[i]) - 1000.0);
        const double span = at.size() > 1 ? msSince(at.front(), at.back()) : NAN;
        const double drift = span - 1000.0 * static_cast<double>(at.size() - 1);
        const std::string prefix(name);
        json.add((prefix + "_ticks").c_str(), static_cast<double>(at.size()));
        json.add((prefix + "_drift_ms").c_str(), drift);
        json.add((prefix + "_drift_ms_per_minute").c_str(), drift / span * 60000.0);
        json.summary(prefix + "_abs_deviation", absolute(deviation));
    }
    json.print();
    return 0;
}

}  // namespace wubrik::bench::probe
