#pragma once
// Block ramps of the multiband container: a parameter moves from the value the last block used
// to its current value across a block, and a gain pair (start, end) is applied to a channel.

#include <cmath>
#include <cstdint>

#include "platform/ipp/IppVector.h"

namespace detail {

// The last-used and current values of a number parameter; the current becomes the last-used.
struct MBRamp {
  double start = 0.0;
  double end = 0.0;

  template <class P>
  static MBRamp Take(P& parameter) {
    const double current = parameter.GetProcessing();
    const double last = parameter.GetLastApplied();
    if (std::fabs(current - last) >= 1e-10) {
      parameter.SetLastApplied(current);
      return {last, current};
    }
    return {current, current};
  }
};

inline double MBDecibelFactor(double decibels) { return std::exp(decibels * 0.11512925464970228); }

// dst = src times start + i step: per sample when the step is not negligible, else a constant
// factor, else a copy (nothing in place).
inline void MBApplyGainPair(const float* src, float* dst, int32_t count, float start,
                            float step) {
  if (std::fabs(step) >= 1e-10f) {
    for (int32_t i = 0; i < count; ++i)
      dst[i] = static_cast<float>(src[i] * (static_cast<double>(start) + i * static_cast<double>(step)));
  } else if (std::fabs(start - 1.0f) >= 1e-10f) {
    ipp::MulC(src, start, dst, count);
  } else if (src != dst) {
    ipp::Copy(src, dst, count);
  }
}

}  // namespace detail
