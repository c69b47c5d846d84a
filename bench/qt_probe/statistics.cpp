/*
 * Summarises samples, working on copies where it must sort or change them.
 */
#include "bench/qt_probe/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wubrik::bench::probe {

double quantile(std::vector<double> values, double q) {
    // Must come first: size() - 1 would wrap around on an empty vector.
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(at));
    // Clamped for q = 1. With 10, 20, 40 and q = 0.75, at is 1.5, giving 20 + 20 * 0.5 = 30.
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return NAN;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

std::vector<double> absolute(std::vector<double> values) {
    for (double& v : values) v = std::fabs(v);
    return values;
}

}  // namespace wubrik::bench::probe
