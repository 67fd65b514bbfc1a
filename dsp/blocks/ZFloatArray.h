#pragma once
// Operations on plain arrays of float samples.

#include <cstdint>

#include "core/ZArray.h"

struct ZFloatArray {
  // Re-samples the first oldCount samples of p in place to newCount samples by linear
  // interpolation, keeping the first and the last sample. p holds max(oldCount, newCount)
  // samples. Nothing happens below 2 new samples, for equal counts or with no old samples.
  static void ResizeInterpolated(float* p, int32_t oldCount, int32_t newCount);
  // Sets the count of a small float array (ZArray, ZAlignedSmallArray) by the arrays'
  // set-count rule (growth to the rounded capacity, shrinking gives memory back); the samples
  // that growth adds are 0.
  template <class Array>
  static void ResizeZeroed(Array& array, int32_t count) {
    const int32_t old = array.Count();
    array.SetCount(count);
    for (int32_t i = old; i < array.Count(); ++i) array.Data()[i] = 0.0f;
  }
};

// Two small float arrays of up to eight values inside, aligned beyond (a modulator's processing
// state). They release their storage second first.
struct ZSmallFloatArrayPair {
  ZAlignedSmallArray<float, 8> First;
  ZAlignedSmallArray<float, 8> Second;
};
