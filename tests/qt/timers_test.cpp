// The form session's clock on Qt over short real waits: the backend wakes the
// session when it asks, and not while a box's or the menu's own event loop
// runs. The timers' rules are tabled once, in tests/host (form_timer_test.cpp,
// timer_rhythm_test.cpp). Times are checked in ranges wide enough for a busy
// machine, narrow enough to tell a kept grid from a restarted one.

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

// The session's wake-ups, on Qt's precise single-shot timer: the ticks come a
// period apart from when the timer was switched on, none early, while the game
// asks again and again for what the timer already has, as it does on every key.
TEST_F(Timers, TicksComeAPeriodApartFromTheStart) {
    openWith(false, 60);
    runtime_.setTimerEnabled(kTimer, true);
    const auto asker = repeatedly(15, [this] {
        runtime_.setTimerEnabled(kTimer, true);
        runtime_.setTimerInterval(kTimer, 60);
    });
    QTest::qWait(450);
    const auto times = ticks();
    ASSERT_GE(times.size(), 5u) << "a restart on every call would give none";
    EXPECT_LE(times.size(), 7u);
    EXPECT_GE(times.front(), 60);
}

// While a box or the menu waits for the player, no tick reaches the game, and
// the timer goes on in its rhythm once it is answered.
TEST_F(Timers, NoTicksReachTheGameWhileABoxOrTheMenuIsOpen) {
    struct Case {
        const char* name;
        std::function<void(host::Forms&)> openBox;
        bool popup;
    };
    const Case cases[] = {
        {"message box",
         [](host::Forms& r) { r.messageBox("wait", host::MessageStyle::Information, "t"); }, false},
        {"input box", [](host::Forms& r) { r.inputBox("wait"); }, false},
        {"popup menu", [](host::Forms& r) { r.popupMenu(host::MenuId{0}); }, true},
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
