#include "modules/bandpass/ZButterworthTable.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

using ButterworthRows =
    std::array<std::array<double, kButterworthMaxSections>, kButterworthMaxSections + 1>;

ButterworthRows MakeButterworthRows() {
  ButterworthRows rows{};
  for (int32_t n = 1; n <= kButterworthMaxSections; ++n)
    for (int32_t k = 0; k < n; ++k)
      rows[n][k] = 1.0 / (2.0 * std::cos((2.0 * (n - 1 - k) + 1.0) * std::numbers::pi / (4.0 * n)));
  return rows;
}

}  // namespace

double ButterworthSectionQ(int32_t n, int32_t k) {
  static const ButterworthRows rows = MakeButterworthRows();
  return rows[static_cast<size_t>(n)][static_cast<size_t>(k)];
}
