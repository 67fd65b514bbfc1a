#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

// Linear ramps start + i·step in the lane scheme of the ramped kernels: the first sixteen lanes
// are start + k·step, each one fused multiply-add; each following vector adds 16·step (so rounding
// accumulates along the array); the elements after the last whole vector start again from
// start + m·step (one fused multiply-add) and add step once per element.
namespace detail::vec_avx512 {

// The AVX-512 ramps: sixteen float lanes, eight double lanes, 32 doubles a block.
using RampFloatStep = Whole;
using RampDoubleStep = Whole;
inline constexpr int32_t kRampDoubleBlock = 32;

// 0, 1, ... 15 in float lanes, and first, first + 1, ... in double lanes.
inline F16 FloatIota() {
  return _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
inline D8 DoubleIota(double first) {
  return _mm512_setr_pd(first, first + 1.0, first + 2.0, first + 3.0, first + 4.0, first + 5.0,
                        first + 6.0, first + 7.0);
}

#include "dsp/kernels/wide/ZVecWideRamps.h"

}  // namespace detail::vec_avx512
