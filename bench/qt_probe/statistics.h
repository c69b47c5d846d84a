#pragma once

#include <vector>

namespace wubrik::bench::probe {

// The q-quantile (0 to 1) by linear interpolation between ranks; NaN if empty.
double quantile(std::vector<double> values, double q);

// NaN if empty.
double mean(const std::vector<double>& values);

std::vector<double> absolute(std::vector<double> values);

}  // namespace wubrik::bench::probe
