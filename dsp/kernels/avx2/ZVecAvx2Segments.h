#pragma once

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

// The ramp and array forms of the segment kernels that evaluate a formula in double precision.
// The ramp forms evaluate at start + i·step: the first lanes start + k·step (one fused step
// each), each following group adds its width times step, so rounding accumulates; the rest
// starts again at start + m·step (m the elements done in whole blocks) and adds step per element.
// The formula is a generic lambda of D4 or double; float output rounds only its result.
namespace detail::vec_avx2 {

inline D4 FirstLanes(double start, double step, double first) {
  return Fma(D4(_mm256_setr_pd(first, first + 1.0, first + 2.0, first + 3.0)), step, start);
}

#include "dsp/kernels/wide/ZVecSegmentRemainder.h"

// Float output, eight lanes per group (two double vectors).
template <int32_t kBlock, typename Formula>
void RampSegment(float* out, double start, double step, int32_t n, Formula f) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, kBlock);
  if (m > 0) {
    D4 lo = FirstLanes(start, step, 0.0);
    D4 hi = FirstLanes(start, step, 4.0);
    const D4 advance = 8.0 * step;
    for (int32_t i = 0; i < m; i += 8) {
      Wide::Store(out + i, ToFloat(f(lo), f(hi)));
      lo = lo + advance;
      hi = hi + advance;
    }
  }
  RampRemainder(out, start, step, m, n, f);
}

// Double output, four lanes per vector.
template <int32_t kBlock, typename Formula>
void RampSegment(double* out, double start, double step, int32_t n, Formula f) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, kBlock);
  if (m > 0) {
    D4 x = FirstLanes(start, step, 0.0);
    const D4 advance = 4.0 * step;
    for (int32_t i = 0; i < m; i += 4) {
      WideD::Store(out + i, f(x));
      x = x + advance;
    }
  }
  RampRemainder(out, start, step, m, n, f);
}

// Float input widened to double, float output.
template <int32_t kBlock, typename Formula>
void ArraySegment(float* out, const float* in, int32_t n, Formula f) {
  const int32_t m = WholeSteps(n, kBlock);
  for (int32_t i = 0; i < m; i += 8) {
    const __m256 x = _mm256_loadu_ps(in + i);
    const D4 lo = _mm256_cvtps_pd(_mm256_castps256_ps128(x));
    const D4 hi = _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
    Wide::Store(out + i, ToFloat(f(lo), f(hi)));
  }
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<float>(f(static_cast<double>(in[i])));
  }
}

template <int32_t kBlock, typename Formula>
void ArraySegment(double* out, const double* in, int32_t n, Formula f) {
  ForEachBlockD<kBlock>(n, [=](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

}  // namespace detail::vec_avx2
