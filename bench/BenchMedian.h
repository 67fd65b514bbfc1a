#pragma once
// The median that the benchmarks timing two sides in turn report of their per-iteration ratios
// (or times): one slow iteration, the machine's and not the code's, does not move it.

#include <algorithm>
#include <vector>

namespace detail {

// The upper median of values, which it reorders; values holds at least one.
inline double Median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace detail
