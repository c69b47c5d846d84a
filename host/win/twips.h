#pragma once
// Twips to the pixels of a screen of the given dots per inch: 1440 twips to
// the inch, so 15 to a pixel at 96.

#include <cstdint>

namespace wubrik::host::win {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kBaseDpi = 96;

// To the nearest pixel, halves away from zero.
constexpr int twipsToPixels(int twips, int dpi) {
    const std::int64_t scaled = static_cast<std::int64_t>(twips) * dpi;
    const std::int64_t half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                        : -((-scaled + half) / kTwipsPerInch));
}

// A picture's pixels are device-independent pixels (96 to the inch).
constexpr int scaledPixels(int pixels, int dpi) {
    return static_cast<int>((static_cast<std::int64_t>(pixels) * dpi + kBaseDpi / 2) / kBaseDpi);
}

}  // namespace wubrik::host::win
