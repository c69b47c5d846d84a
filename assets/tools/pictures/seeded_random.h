#pragma once

#include <cstdint>
#include <random>

namespace pictures {

// Seeded random numbers. std::mt19937's output sequence is fixed by the C++ standard; the
// distributions are done by hand so every standard library gives the same numbers.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int between(int lo, int hi) { return lo + static_cast<int>(unit() * (hi - lo + 1)); }
    bool chance(double probability) { return unit() < probability; }

private:
    std::mt19937 engine_;
};

}  // namespace pictures
