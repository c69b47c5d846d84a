#include "host/random_source.h"

#include <chrono>

namespace wubrik::host {

RandomSource::RandomSource() {
    reseed();
}

double RandomSource::next() {
    // The top 53 bits make every double in [0, 1) at that spacing equally likely.
    constexpr double kUnit = 1.0 / 9007199254740992.0;  // 2^-53
    return static_cast<double>(engine_() >> 11) * kUnit;
}

void RandomSource::reseed() {
    // A splitmix64 step spreads nearby clock readings over the whole seed space;
    // seeding from one integer also keeps a keystroke free of heap allocation.
    auto z = static_cast<std::uint64_t>(
                 std::chrono::high_resolution_clock::now().time_since_epoch().count()) +
             0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    engine_.seed(z ^ (z >> 31));
}

}  // namespace wubrik::host
