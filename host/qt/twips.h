#pragma once
// The description places elements in twips; widgets take device-independent
// pixels, which stay right under any scale factor.

#include <cstdint>

#include "host/form_description.h"

namespace wubrik::host::qt {

// To the nearest pixel. A pixel holds an odd number of twips, so there is no
// half to break.
constexpr int twipsToPixels(int twips) {
    const std::int64_t value = twips;
    const std::int64_t half = kTwipsPerPixel / 2;
    return static_cast<int>(value >= 0 ? (value + half) / kTwipsPerPixel
                                       : -((-value + half) / kTwipsPerPixel));
}

}  // namespace wubrik::host::qt
