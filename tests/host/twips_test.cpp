// Twips to pixels, as every backend places elements: to the nearest pixel at
// the screen's density, halves away from zero.

#include "host/twips.h"

#include <gtest/gtest.h>

namespace wubrik::host {
namespace {

struct Case {
    int twips;
    int dpi;
    int pixels;
};

TEST(Twips, BecomeTheNearestPixelAtTheScreensDensity) {
    constexpr Case cases[] = {
        {7320, 96, 488},  {2251, 96, 150},   {7, 96, 0},  {8, 96, 1},    {-8, 96, -1},
        {11325, 96, 755}, {10, 144, 1},      {5, 144, 1}, {-5, 144, -1}, {4, 144, 0},
        {1440, 120, 120}, {9000, 192, 1200}, {0, 144, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
    }
}

TEST(Twips, PicturePixelsScaleWithTheDensity) {
    EXPECT_EQ(scaledPixels(250, 96), 250);
    EXPECT_EQ(scaledPixels(250, 144), 375);
    EXPECT_EQ(scaledPixels(30, 120), 38) << "37.5 rounds up";
}

}  // namespace
}  // namespace wubrik::host
