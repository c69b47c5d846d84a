// Closing and opening the window again from inside one of its own timer's
// ticks, as the countdown does when time is up and the player goes on: the
// handler keeps using the new window's elements, which start as described.

#include <QPointer>
#include <QTest>
#include <array>
#include <string>

#include "host/conversions.h"
#include "tests/qt/form_test.h"

namespace wubrik::testing {
namespace {

using host::ElementId;
using host::TimerId;

constexpr ElementId kCount{0};
constexpr ElementId kMoved{1};
constexpr TimerId kCountdown{0};
constexpr TimerId kLater{1};

constexpr std::array<host::ElementDescription, 2> kElements = {{
    {.name = "Count",
     .kind = host::ElementKind::Label,
     .bounds = {1500, 1500, 600, 300},
     .text = "3",
     .foreground = host::Rgb{0xFF, 0xFF, 0xFF},
     .autoSize = true},
    {.name = "Moved",
     .kind = host::ElementKind::TextBox,
     .bounds = {1500, 3000, 1500, 300},
     .text = "start",
     .background = host::Rgb{0x80, 0x80, 0x80},
     .tabIndex = 0},
}};

constexpr std::array<host::TimerDescription, 2> kTimers = {{
    {.name = "Countdown", .enabled = true, .intervalMs = 40},
    {.name = "Later", .enabled = false, .intervalMs = 500},
}};

constexpr host::FormDescription kCountdownForm{
    .name = "Countdown",
    .caption = "Countdown",
    .clientBounds = {0, 0, 6000, 6000},
    .background = {0x80, 0x80, 0xFF},
    .font = {"宋体", 12, 400, "GB2312"},
    .maximized = true,
    .keyPreview = true,
    .elements = kElements,
    .timers = kTimers,
};

class Reopen : public FormTest {};

// The countdown's own tick asks Yes/No, closes and reopens (whose load asks
// for a name), then counts on in the new window. The old window goes once
// control is back in the event loop; the new one starts as described.
TEST_F(Reopen, FromInsideATickTheHandlerGoesOnInTheNewWindow) {
    int loads = 0;
    events_.onLoad = [&] {
        ++loads;
        if (loads > 1) runtime_.inputBox("name?");
    };
    std::vector<std::string> afterReopen;
    events_.onTick = [&](TimerId timer) {
        if (timer != kCountdown) return;
        if (runtime_.text(kCount) == "1" && afterReopen.empty()) {
            runtime_.setTimerEnabled(kCountdown, false);
            if (runtime_.messageBox("again?", host::MessageStyle::YesNo, "t") ==
                host::MessageAnswer::Yes) {
                runtime_.close();
                runtime_.show(kCountdownForm, events_);
                afterReopen = {runtime_.text(kCount), runtime_.text(kMoved),
                               std::to_string(runtime_.left(kMoved)),
                               std::to_string(runtime_.timerEnabled(kCountdown)),
                               std::to_string(runtime_.timerEnabled(kLater))};
            }
        }
        const auto shown = host::textToNumber(runtime_.text(kCount));
        if (shown)
            runtime_.setText(kCount, host::numberToText(static_cast<std::int64_t>(*shown) - 1));
    };
    player_.whenModal(pressButton(QMessageBox::Yes));
    player_.whenModal(enterText(QStringLiteral("Ann")));

    open(kCountdownForm);
    QPointer<QWidget> first = &window();
    runtime_.setText(kMoved, "typed over");
    runtime_.setLeft(kMoved, 4500);
    runtime_.setTimerEnabled(kLater, true);

    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 2 && !afterReopen.empty(); }, 3000));
    EXPECT_EQ(afterReopen, (std::vector<std::string>{"3", "start", "1500", "1", "0"}));
    EXPECT_EQ(runtime_.text(kCount), "2") << "the handler counted on in the new window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 1000)) << "the old window goes";
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(openFormWindows().size(), 1u);
    EXPECT_EQ(window().geometry(), window().screen()->geometry());
    // The new window's countdown ticks on by itself (asking nothing this time).
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime_.text(kCount) == "0"; }, 1000));
}

// Between close and show there is no window: reads give empty values and
// changes do nothing, rather than reach a window that is going away.
TEST_F(Reopen, NoElementsBetweenCloseAndShow) {
    open(kCountdownForm);
    runtime_.close();
    runtime_.setText(kCount, "ghost");
    runtime_.setTimerEnabled(kLater, true);
    EXPECT_EQ(runtime_.text(kCount), "");
    EXPECT_FALSE(runtime_.visible(kCount));
    EXPECT_FALSE(runtime_.timerEnabled(kLater));
}

}  // namespace
}  // namespace wubrik::testing
