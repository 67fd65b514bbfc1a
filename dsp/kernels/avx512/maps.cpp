#include <algorithm>
#include <bit>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

void VecFrac(float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

void VecConstMinus(float* out, const float* in, int32_t n, float c) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, F16(c) - L.Load(in + i)); });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi (or lo), as in the other builds.
void VecClamp(float* out, const float* in, int32_t n, float lo, float hi) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

// The clamp as max then min keeps a signed zero as the baseline's does; the ordered mask then
// turns NaNs into +0. The tail runs as one masked vector, whose masked-off lanes are zeros. The
// magnitudes compare as integers, as in the other builds.
float VecLimitSamples(float* out, const float* in, int32_t n, float limit) {
  const __m512 hi = _mm512_set1_ps(limit);
  const __m512 lo = _mm512_set1_ps(-limit);
  const __m512i magnitude = _mm512_set1_epi32(0x7FFFFFFF);
  __m512i largest = _mm512_setzero_si512();
  for (int32_t i = 0; i < n; i += 16) {
    const int32_t left = std::min(n - i, 16);
    const auto lanes = static_cast<__mmask16>((1u << left) - 1u);
    const __m512 v = _mm512_maskz_loadu_ps(lanes, in + i);
    const __m512 clamped = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(v, v, _CMP_ORD_Q),
                                               _mm512_min_ps(_mm512_max_ps(v, lo), hi));
    _mm512_mask_storeu_ps(out + i, lanes, clamped);
    const __m512i magnitudes = _mm512_and_si512(_mm512_castps_si512(clamped), magnitude);
    largest = _mm512_max_epu32(magnitudes, largest);
  }
  return std::bit_cast<float>(_mm512_reduce_max_epu32(largest));
}

// Max(lo, x) is std::max(x, lo) for every input; the root is exact in every lane.
void VecSqrtMax(float* out, const float* in, int32_t n, float lo) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, Sqrt(Max(F16(lo), L.Load(in + i)))); });
}

}  // namespace detail::vec_avx512
