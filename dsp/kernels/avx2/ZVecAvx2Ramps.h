#pragma once

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

// Linear ramps start + i·step in the lane scheme of the ramped kernels: the first eight lanes are
// start + k·step, each one fused multiply-add; each following group of eight adds 8·step (so
// rounding accumulates along the array); the remaining elements start again from start + m·step
// (m the elements done in whole blocks, one fused multiply-add) and add step once per element.
namespace detail::vec_avx2 {

// The AVX2 ramps: eight float lanes, four double lanes, sixteen doubles a block.
using RampFloatStep = Wide;
using RampDoubleStep = WideD;
inline constexpr int32_t kRampDoubleBlock = 16;

// 0, 1, ... 7 in float lanes, and first, first + 1, ... in double lanes.
inline F8 FloatIota() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
inline D4 DoubleIota(double first) {
  return _mm256_setr_pd(first, first + 1.0, first + 2.0, first + 3.0);
}

#include "dsp/kernels/wide/ZVecWideRamps.h"

}  // namespace detail::vec_avx2
