#pragma once
// The vector kernels' functions by polynomial (VecLog, VecExp) take the lanes' polynomials over
// whole groups of 8 and the C library for the rest. A caller whose output must not depend on
// where its pieces start runs them over whole groups, the rest of the last group filled first.

#include <algorithm>
#include <cstdint>

// Fills values from n up to the end of n's last group of 8 with pad and returns that end; the
// array holds it.
inline int32_t ZPadToLaneGroups(float* values, int32_t n, float pad) noexcept {
  const int32_t padded = (n + 7) & ~7;
  std::fill(values + n, values + padded, pad);
  return padded;
}
