#pragma once

#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"

// The array forms of the segment kernels that evaluate a formula in double precision, and the
// build's vectors for the ramp forms (ZVecSegmentRamps.h). The formula is a generic lambda of D4
// or double; float output rounds only its result.
namespace detail::vec_avx2 {

// Whole 8-lane float or 4-lane double steps over the first m elements, m a multiple of kWidth.
template <int32_t kWidth, typename Body>
inline void ForEachSegmentVector(int32_t m, Body&& body) {
  static_assert(kWidth == 8 || kWidth == 4);
  using Step = std::conditional_t<kWidth == 8, Wide, WideD>;
  for (int32_t i = 0; i < m; i += kWidth) {
    body(Step{}, i);
  }
}

#include "dsp/kernels/wide/ZVecSegmentRamps.h"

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
