#pragma once

#include <cstdint>
#include <random>

namespace wubrik::host {

// Uniform values in [0, 1), reseeded from a high-resolution clock so that two
// reseeds within one millisecond still give different sequences.
class RandomSource {
public:
    RandomSource();
    double next();
    void reseed();

private:
    std::mt19937_64 engine_;
};

}  // namespace wubrik::host
