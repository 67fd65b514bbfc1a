#pragma once
// Operations on plain arrays of float samples.

#include <cstdint>

struct ZFloatArray {
  // Re-samples the first oldCount samples of p in place to newCount samples by linear
  // interpolation, keeping the first and the last sample. p holds max(oldCount, newCount)
  // samples. Nothing happens below 2 new samples, for equal counts or with no old samples.
  static void ResizeInterpolated(float* p, int32_t oldCount, int32_t newCount);
};
