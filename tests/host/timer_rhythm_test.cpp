// The rules of a form's timer as orders to its clock, step by step, with no
// real time involved. This is the one table of them: the Qt runtime and the
// fake both follow these orders. A clock begins a new interval whenever it is
// started, so any needless Start here would break the game's rhythm.

#include "host/timer_rhythm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wubrik::host {
namespace {

using Clock = TimerRhythm::Clock;

struct Step {
    enum Kind { Enable, Disable, Period, Tick } kind;
    int period = 0;
    Clock order;
    int clockPeriodAfter;
};

struct Case {
    std::string name;
    bool enabled;
    int period;
    std::vector<Step> steps;
};

TEST(TimerRhythm, OrdersTheClockOnlyWhenTheTickingChanges) {
    using enum Step::Kind;
    // clang-format off
    const std::vector<Case> cases = {
        // name                                                on     period
        //   steps: what the game does, the order, the clock's period after
        {"switching on a timer that is on keeps its rhythm",   true,  100,
            {{Enable, 0, Clock::Keep, 100}, {Tick, 0, Clock::Keep, 100}}},
        {"the period it has keeps its rhythm",                 true,  100,
            {{Period, 100, Clock::Keep, 100}}},
        {"a period of 0 leaves the timer on but silent",       true,  0,
            {{Period, 0, Clock::Keep, 0}, {Enable, 0, Clock::Keep, 0}}},
        {"a first period sets a silent timer going",           true,  0,
            {{Period, 100, Clock::Start, 100}}},
        {"a new period counts from the next tick",             true,  100,
            {{Period, 300, Clock::Keep, 100}, {Tick, 0, Clock::Start, 300},
             {Tick, 0, Clock::Keep, 300}}},
        {"a period changed and changed back keeps the interval", true, 100,
            {{Period, 300, Clock::Keep, 100}, {Period, 100, Clock::Keep, 100},
             {Tick, 0, Clock::Keep, 100}}},
        {"off and on again starts a fresh interval",           true,  100,
            {{Disable, 0, Clock::Stop, 0}, {Enable, 0, Clock::Start, 100}}},
        {"a period of 0 stops a ticking timer, still on",      true,  100,
            {{Period, 0, Clock::Stop, 0}, {Enable, 0, Clock::Keep, 0}}},
        {"a period given while off counts once on",            false, 100,
            {{Period, 50, Clock::Keep, 0}, {Enable, 0, Clock::Start, 50}}},
        {"switching off a silent timer has no clock to stop",  true,  0,
            {{Disable, 0, Clock::Keep, 0}}},
        // The fall timer through a key, a hit, Enter, a key and a hit.
        {"the falling letter's timer",                         true,  0,
            {{Period, 100, Clock::Start, 100}, {Enable, 0, Clock::Keep, 100},
             {Disable, 0, Clock::Stop, 0}, {Period, 100, Clock::Keep, 0},
             {Enable, 0, Clock::Start, 100}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerRhythm rhythm(c.enabled, c.period);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = c.steps[i];
            Clock order = Clock::Keep;
            switch (step.kind) {
                case Step::Enable:
                    order = rhythm.setEnabled(true);
                    break;
                case Step::Disable:
                    order = rhythm.setEnabled(false);
                    break;
                case Step::Period:
                    order = rhythm.setPeriod(step.period);
                    break;
                case Step::Tick:
                    order = rhythm.tick();
                    break;
            }
            EXPECT_EQ(order, step.order);
            EXPECT_EQ(rhythm.clockPeriod(), step.clockPeriodAfter);
        }
    }
}

// What the game reads back is what it set, whether or not the clock runs.
TEST(TimerRhythm, ReportsWhatWasSet) {
    TimerRhythm rhythm(true, 0);
    EXPECT_TRUE(rhythm.enabled());
    EXPECT_EQ(rhythm.period(), 0);
    (void)rhythm.setEnabled(false);
    (void)rhythm.setPeriod(250);
    EXPECT_FALSE(rhythm.enabled());
    EXPECT_EQ(rhythm.period(), 250);
    EXPECT_EQ(rhythm.clockPeriod(), 0);
}

}  // namespace
}  // namespace wubrik::host
