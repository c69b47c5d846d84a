// The grid a form's timers keep, on every runtime and the fake alike: ticks
// come at whole periods from the timer's start however late each is taken,
// a missed tick is dropped rather than made up for, and a new period counts
// from the next tick.

#include "host/form_timer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wubrik::host {
namespace {

using std::chrono::milliseconds;

TimePoint at(int ms) {
    return TimePoint{} + milliseconds(ms);
}

std::optional<int> msOf(std::optional<TimePoint> moment) {
    if (!moment) return std::nullopt;
    return static_cast<int>(
        std::chrono::duration_cast<milliseconds>(*moment - TimePoint{}).count());
}

struct Step {
    enum Kind { Take, Period, Off, On } kind;
    int atMs;
    int period = 0;
    bool took = true;               // for Take: whether a tick was due
    std::optional<int> dueAfterMs;  // when the next tick is due after the step
};

struct Case {
    const char* what;
    int periodMs;
    std::vector<Step> steps;
};

TEST(FormTimer, KeepsItsTicksOnTheGridItStartedOn) {
    using enum Step::Kind;
    // clang-format off
    const Case cases[] = {
        // what                                                   period
        //   steps: what happens, when, a new period, whether a tick was due, next due
        {"a tick on time is followed a period later",              100,
            {{Take, 100, 0, true, 200}, {Take, 200, 0, true, 300}}},
        {"a late tick does not push the next one later",           100,
            {{Take, 130, 0, true, 200}, {Take, 200, 0, true, 300}}},
        {"ticks missed altogether are dropped, not made up for",   100,
            {{Take, 450, 0, true, 500}, {Take, 470, 0, false, 500}}},
        {"nothing is due before its time",                         100,
            {{Take, 99, 0, false, 100}}},
        {"a new period counts from the next tick",                 100,
            {{Period, 50, 300, true, 100}, {Take, 100, 0, true, 400}}},
        {"off and on again starts a fresh interval",               100,
            {{Off, 120, 0, true, std::nullopt}, {On, 170, 0, true, 270}}},
        {"the shortest period ticks too",                          1,
            {{Take, 1, 0, true, 2}}},
        {"a period of 0 leaves it on and silent",                  100,
            {{Period, 20, 0, true, std::nullopt}, {Take, 500, 0, false, std::nullopt}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormTimer timer(TimerDescription{.name = "T", .enabled = true, .intervalMs = c.periodMs},
                        at(0));
        for (const auto& step : c.steps) {
            switch (step.kind) {
                case Take:
                    EXPECT_EQ(timer.take(at(step.atMs)), step.took) << "at " << step.atMs;
                    break;
                case Period:
                    timer.setInterval(step.period, at(step.atMs));
                    break;
                case Off:
                    timer.setEnabled(false, at(step.atMs));
                    break;
                case On:
                    timer.setEnabled(true, at(step.atMs));
                    break;
            }
            EXPECT_EQ(msOf(timer.due()), step.dueAfterMs) << "after the step at " << step.atMs;
        }
    }
}

TEST(FormTimers, GiveTheEarliestTickFirstAndTheDescriptionsOrderOnATie) {
    constexpr std::array timers = std::array<TimerDescription, 3>{{
        {.name = "A", .enabled = true, .intervalMs = 300},
        {.name = "B", .enabled = true, .intervalMs = 100},
        {.name = "C", .enabled = true, .intervalMs = 100},
    }};
    FormTimers form(timers, at(0));
    EXPECT_EQ(msOf(form.nextDue()), 100);
    EXPECT_EQ(form.firstDue(at(99)), std::nullopt);
    EXPECT_EQ(form.firstDue(at(100)), TimerId{1}) << "B before C, as described";
    form.dropDue(at(350));
    EXPECT_EQ(form.firstDue(at(350)), std::nullopt) << "what fell due meanwhile is gone";
    EXPECT_EQ(msOf(form.nextDue()), 400);
    EXPECT_EQ(form.find(TimerId{3}), nullptr);
    EXPECT_EQ(form.find(TimerId{-1}), nullptr);
}

}  // namespace
}  // namespace wubrik::host
