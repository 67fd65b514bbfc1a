#pragma once
// The frequency range of every equaliser graph, as base-10 logarithms of 20 Hz and 20 kHz: the
// graphs' axes and the frequency parameters they show share these bounds.

#include <cmath>

struct ZGraphFrequencyRange {
  static constexpr double kLowest = 1.3010299956639813;  // log10 of 20 Hz
  static constexpr double kHighest = 4.301029995663981;  // log10 of 20000 Hz

  // Where the frequency hz falls on an axis running from `left` (20 Hz) to `right` (20 kHz).
  static double ToAxis(double hz, double left, double right) noexcept {
    return left + (std::log10(hz) - kLowest) * (right - left) / (kHighest - kLowest);
  }
};
