#pragma once
// The eight crossfade laws written out from their definitions in double precision: the truth
// that the law's implementation and the modules using it are checked against.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

// The eight laws as written: (side gain, main gain) of mode at x.
inline std::pair<double, double> CrossfadeReference(int32_t mode, double x) {
  constexpr double pi = std::numbers::pi;
  switch (mode) {
    case 0:
      return {x * x, (1 - x) * (1 - x)};
    case 1:
      return {x, 1 - x};
    case 2:
      return {std::sin(x * pi / 2), std::cos(x * pi / 2)};
    case 3:
      return {std::min(2 * x, 1.0), std::min(2 - 2 * x, 1.0)};
    case 4:
      return {std::sin(std::min(pi * x, pi / 2)), std::sin(std::min(pi - pi * x, pi / 2))};
    case 5:
      return {0.5 + 0.5 * std::sin(std::min(2 * pi * x - pi / 2, pi / 2)),
              0.5 + 0.5 * std::sin(std::min(1.5 * pi - 2 * pi * x, pi / 2))};
    case 6:
      return {std::sin(std::min(2 * pi * x, pi / 2)),
              std::sin(std::min(2 * pi - 2 * pi * x, pi / 2))};
    default:
      return {0.5 + 0.5 * std::sin(std::min(4 * pi * x - pi / 2, pi / 2)),
              0.5 + 0.5 * std::sin(std::min(3.5 * pi - 4 * pi * x, pi / 2))};
  }
}
