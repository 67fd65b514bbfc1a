#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"

// The array forms of the segment kernels that evaluate a formula in double precision, and the
// build's vectors for the ramp forms (ZVecSegmentRamps.h). The first kBlock·floor(n/kBlock)
// elements run in lanes: whole vectors, then the rest of them as one masked vector; the elements
// after them one at a time. The formula is a generic lambda of D8 or double; float output rounds
// only its result.
namespace detail::vec_avx512 {

// Whole vectors of kWidth lanes (16 floats or 8 doubles) over the first m elements, the last
// partial one masked.
template <int32_t kWidth, typename Body>
inline void ForEachSegmentVector(int32_t m, Body&& body) {
  ForEachVectorOf<kWidth, 1>(m, body);
}

#include "dsp/kernels/wide/ZVecSegmentRamps.h"

// Float input widened to double, float output.
template <int32_t kBlock, typename Formula>
void ArraySegment(float* out, const float* in, int32_t n, Formula f) {
  const int32_t m = WholeSteps(n, kBlock);
  ForEachVectorOf<16, 1>(m, [&](auto L, int32_t i) {
    const __m512 x = L.Load(in + i).v;
    const D8 lo = _mm512_cvtps_pd(_mm512_castps512_ps256(x));
    const D8 hi = _mm512_cvtps_pd(_mm512_extractf32x8_ps(x, 1));
    L.Store(out + i, ToFloat(f(lo), f(hi)));
  });
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<float>(f(static_cast<double>(in[i])));
  }
}

template <int32_t kBlock, typename Formula>
void ArraySegment(double* out, const double* in, int32_t n, Formula f) {
  const int32_t m = WholeSteps(n, kBlock);
  ForEachVectorOf<8, 1>(m, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
  for (int32_t i = m; i < n; ++i) {
    out[i] = f(in[i]);
  }
}

}  // namespace detail::vec_avx512
