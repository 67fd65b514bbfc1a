#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

// The ramp and array forms of the segment kernels that evaluate a formula in double precision.
// The first kBlock·floor(n/kBlock) elements run in lanes: whole vectors, then the rest of them as
// one masked vector; the elements after them one at a time. The ramp forms evaluate at
// start + i·step: the first lanes start + k·step (one fused step each), each following vector adds
// its width times step, so rounding accumulates; the rest starts again at start + m·step and adds
// step per element. The formula is a generic lambda of D8 or double; float output rounds only its
// result.
namespace detail::vec_avx512 {

inline D8 SegmentLanes(double start, double step, double first) {
  return Fma(D8(_mm512_setr_pd(first, first + 1.0, first + 2.0, first + 3.0, first + 4.0,
                               first + 5.0, first + 6.0, first + 7.0)),
             step, start);
}

#include "dsp/kernels/wide/ZVecSegmentRemainder.h"

// Float output, sixteen lanes per vector (two double vectors).
template <int32_t kBlock, typename Formula>
void RampSegment(float* out, double start, double step, int32_t n, Formula f) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, kBlock);
  D8 lo = SegmentLanes(start, step, 0.0);
  D8 hi = SegmentLanes(start, step, 8.0);
  const D8 advance = 16.0 * step;
  ForEachVectorOf<16, 1>(m, [&](auto L, int32_t i) {
    L.Store(out + i, ToFloat(f(lo), f(hi)));
    lo = lo + advance;
    hi = hi + advance;
  });
  RampRemainder(out, start, step, m, n, f);
}

// Double output, eight lanes per vector.
template <int32_t kBlock, typename Formula>
void RampSegment(double* out, double start, double step, int32_t n, Formula f) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, kBlock);
  D8 x = SegmentLanes(start, step, 0.0);
  const D8 advance = 8.0 * step;
  ForEachVectorOf<8, 1>(m, [&](auto L, int32_t i) {
    L.Store(out + i, f(x));
    x = x + advance;
  });
  RampRemainder(out, start, step, m, n, f);
}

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
