// A form's timers on real QTimers over short real waits: that FormTimer carries
// each of TimerRhythm's orders (Keep, Start, Stop, and the restart at a tick)
// to a QTimer, which begins a new interval on every start. The rules' cases
// are tabled once, in tests/host/timer_rhythm_test.cpp. Counts and times are
// checked in ranges wide enough for a busy machine, narrow enough to tell a
// kept rhythm from a restarted one.

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using host::TimerId;

constexpr TimerId kTimer{0};

std::array<host::TimerDescription, 1> oneTimer(bool enabled, int intervalMs) {
    return {{{.name = "Timer", .enabled = enabled, .intervalMs = intervalMs}}};
}

constexpr std::array<host::MenuEntryDescription, 2> kMenu = {{
    {.name = "mnuTop", .caption = "Top", .visible = false},
    {.name = "mnuEntry", .caption = "Entry", .parent = "mnuTop"},
}};

host::FormDescription formWith(std::span<const host::TimerDescription> timers) {
    return {.name = "Timers",
            .caption = "Timers",
            .clientBounds = {0, 0, 3000, 3000},
            .background = {0x80, 0x80, 0xFF},
            .font = {"宋体", 9, 400, "GB2312"},
            .timers = timers,
            .menu = kMenu};
}

// Calls action every periodMs from now until the returned timer goes.
std::unique_ptr<QTimer> repeatedly(int periodMs, std::function<void()> action) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, std::move(action));
    timer->start(periodMs);
    return timer;
}

class Timers : public FormTest {
protected:
    void openWith(bool enabled, int intervalMs) {
        timers_ = oneTimer(enabled, intervalMs);
        description_ = formWith(timers_);
        open(description_);
        start_ = events_.elapsedMs();
    }
    // Tick times since openWith, in milliseconds.
    std::vector<qint64> ticks() const {
        std::vector<qint64> times = events_.tickTimes(kTimer);
        for (auto& t : times) t -= start_;
        return times;
    }

    std::array<host::TimerDescription, 1> timers_{};
    host::FormDescription description_{};
    qint64 start_ = 0;
};

// The game switches its timers on and sets their period on every key; that
// must not restart them, or the letter would stop falling while one types.
TEST_F(Timers, AskingForWhatATimerHasKeepsItsRhythm) {
    openWith(true, 60);
    const auto asker = repeatedly(15, [this] {
        runtime_.setTimerEnabled(kTimer, true);
        runtime_.setTimerInterval(kTimer, 60);
    });
    QTest::qWait(400);
    EXPECT_GE(ticks().size(), 4u) << "a restart on every call would give none";
    EXPECT_LE(ticks().size(), 7u);
}

// A period of 0 leaves the timer on and silent; a period sets it going.
TEST_F(Timers, PeriodZeroGivesNoTicksUntilAPeriodIsSet) {
    openWith(true, 0);
    QTest::qWait(150);
    EXPECT_TRUE(ticks().empty());
    EXPECT_TRUE(runtime_.timerEnabled(kTimer));
    runtime_.setTimerInterval(kTimer, 30);
    QTest::qWait(200);
    EXPECT_GE(ticks().size(), 3u);
}

// A new period lets the interval under way finish, then counts from that tick.
TEST_F(Timers, NewPeriodCountsFromTheNextTick) {
    openWith(true, 100);
    QTimer::singleShot(40, [this] { runtime_.setTimerInterval(kTimer, 250); });
    QTest::qWait(450);
    const auto times = ticks();
    ASSERT_GE(times.size(), 2u);
    EXPECT_GE(times[0], 90);
    EXPECT_LT(times[0], 200) << "the first interval kept its old length";
    EXPECT_GE(times[1] - times[0], 240) << "then the new period";
    EXPECT_EQ(runtime_.timerInterval(kTimer), 250);
}

// Off and on again starts a fresh interval from the moment it is on.
TEST_F(Timers, OffAndOnStartsAFreshInterval) {
    openWith(true, 100);
    QTimer::singleShot(70, [this] {
        runtime_.setTimerEnabled(kTimer, false);
        runtime_.setTimerEnabled(kTimer, true);
    });
    QTest::qWait(230);
    const auto times = ticks();
    ASSERT_FALSE(times.empty());
    EXPECT_GE(times[0], 160) << "not at 100, where the old interval would have ended";
}

// While a box or the menu waits for the player, no tick reaches the game, and
// the timer goes on in its rhythm once it is answered.
TEST_F(Timers, NoTicksReachTheGameWhileABoxOrTheMenuIsOpen) {
    struct Case {
        const char* name;
        std::function<void(host::Runtime&)> openBox;
        bool popup;
    };
    const Case cases[] = {
        {"message box",
         [](host::Runtime& r) { r.messageBox("wait", host::MessageStyle::Information, "t"); },
         false},
        {"input box", [](host::Runtime& r) { r.inputBox("wait"); }, false},
        {"popup menu", [](host::Runtime& r) { r.popupMenu(host::MenuId{0}); }, true},
    };
    openWith(true, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 openedAt = 0;
        qint64 closedAt = 0;
        const auto closeLater = [&](QWidget& box) {
            openedAt = events_.elapsedMs() - start_;
            QTimer::singleShot(200, &box, [&, box = &box] {
                closedAt = events_.elapsedMs() - start_;
                box->close();
            });
        };
        if (c.popup) {
            player_.whenPopup(closeLater);
        } else {
            player_.whenModal(closeLater);
        }
        QTimer::singleShot(50, [&] { c.openBox(runtime_); });
        QTest::qWait(400);
        const auto times = ticks();
        ASSERT_GT(closedAt, openedAt);
        std::size_t before = 0;
        std::size_t after = 0;
        for (const qint64 t : times) {
            EXPECT_FALSE(t > openedAt && t < closedAt) << "a tick at " << t << " ms";
            if (t <= openedAt) ++before;
            if (t >= closedAt) ++after;
        }
        EXPECT_GE(before, 1u);
        EXPECT_GE(after, 3u);
        events_.ticks.clear();
        start_ = events_.elapsedMs();
    }
}

}  // namespace
}  // namespace wubrik::testing
