#include "host/random_source.h"

#include <gtest/gtest.h>

#include <array>

namespace wubrik::host {
namespace {

// Values stay in [0, 1) and spread over it: 26 letters from many draws all show up.
TEST(RandomSource, ValuesAreInTheUnitIntervalAndCoverIt) {
    RandomSource random;
    std::array<int, 26> letters{};
    for (int i = 0; i < 26'000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++letters[static_cast<int>(r * 26)];
    }
    for (int count : letters) EXPECT_GT(count, 800);
}

// Two reseeds in quick succession (two keys within a millisecond) still differ.
TEST(RandomSource, BackToBackReseedsGiveFreshValues) {
    RandomSource random;
    random.reseed();
    const double first = random.next();
    random.reseed();
    const double second = random.next();
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace wubrik::host
