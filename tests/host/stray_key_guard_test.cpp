#include "host/stray_key_guard.h"

#include <gtest/gtest.h>

namespace wubrik::host {
namespace {

using std::chrono::milliseconds;

struct KeyCase {
    const char* what;
    milliseconds typedAfterShown;  // negative: before the box showed
    bool tooEarly;
};

// Which keys a box that showed at one moment takes as answers: none typed
// before it, none in the guard, every one from the guard's end on.
constexpr KeyCase kKeyCases[] = {
    {"typed a second before the box showed", milliseconds(-1000), true},
    {"typed just before it showed", milliseconds(-1), true},
    {"typed as it showed", milliseconds(0), true},
    {"the tenth key at ten a second", milliseconds(999), true},
    {"at the guard's end", kStrayKeyGuard, false},
    {"long after", milliseconds(60'000), false},
};

TEST(StrayKeyGuard, KeysBeforeAndJustAfterTheBoxShowedAreTooEarly) {
    const StrayKeyGuard::Clock::time_point shown{milliseconds(5'000'000)};
    const StrayKeyGuard guard(shown);
    for (const auto& c : kKeyCases) {
        EXPECT_EQ(guard.tooEarly(shown + c.typedAfterShown), c.tooEarly) << c.what;
    }
}

// A runtime may shorten it, as its tests do; the rule stays the same.
TEST(StrayKeyGuard, LengthIsTheRuntimes) {
    const StrayKeyGuard::Clock::time_point shown{};
    const StrayKeyGuard guard(shown, milliseconds(50));
    EXPECT_TRUE(guard.tooEarly(shown + milliseconds(49)));
    EXPECT_FALSE(guard.tooEarly(shown + milliseconds(50)));
}

}  // namespace
}  // namespace wubrik::host
