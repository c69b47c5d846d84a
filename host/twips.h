#pragma once
// Twips to the pixels of a screen: 1440 twips to the inch, so 15 to a pixel at
// 96 dots per inch. A pixel holds an odd number of twips at 96, so there is no
// half to break there.

#include <cstdint>

namespace wubrik::host {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kBaseDpi = 96;

// To the nearest pixel of a screen of dpi dots per inch, halves away from
// zero. At the base density the pixels are device-independent ones.
constexpr int twipsToPixels(int twips, int dpi = kBaseDpi) {
    const std::int64_t scaled = static_cast<std::int64_t>(twips) * dpi;
    const std::int64_t half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                        : -((-scaled + half) / kTwipsPerInch));
}

// A picture's pixels are device-independent pixels (96 to the inch).
constexpr int scaledPixels(int pixels, int dpi) {
    return static_cast<int>((static_cast<std::int64_t>(pixels) * dpi + kBaseDpi / 2) / kBaseDpi);
}

}  // namespace wubrik::host
