#include <algorithm>
#include <bit>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

// Four partial sums of eight doubles over blocks of 32 elements (sum k takes elements 8k to
// 8k + 7 of every 32), combined pairwise and folded lane by lane; then the remaining elements in
// order. Fewer than 32 are added in order.
double VecSumToDouble(const float* in, int32_t n) {
  double sum = 0.0;
  int32_t i = 0;
  if (n >= 32) {
    __m512d s[4] = {_mm512_setzero_pd(), _mm512_setzero_pd(), _mm512_setzero_pd(),
                    _mm512_setzero_pd()};
    for (; i + 32 <= n; i += 32) {
      for (int k = 0; k < 4; ++k) {
        s[k] = _mm512_add_pd(s[k], _mm512_cvtps_pd(_mm256_loadu_ps(in + i + 8 * k)));
      }
    }
    sum = _mm512_reduce_add_pd(_mm512_add_pd(_mm512_add_pd(s[0], s[1]), _mm512_add_pd(s[2], s[3])));
  }
  for (; i < n; ++i) {
    sum += in[i];
  }
  return sum;
}

// Four maxima of sixteen magnitudes' bits over blocks of 64 of every channel, NaNs taken as 0,
// each channel's rest as masked vectors; one reduction for all the channels. A maximum is exact,
// so the order gives the baseline's result.
float VecPeakMagnitude(const float* const* in, int32_t channels, int32_t n) {
  const __m512i mask = _mm512_set1_epi32(0x7FFFFFFF);
  const __m512i infinity = _mm512_set1_epi32(0x7F800000);
  const auto magnitudes = [&](__m512 v) {
    const __m512i m = _mm512_and_si512(_mm512_castps_si512(v), mask);
    return _mm512_maskz_mov_epi32(_mm512_cmple_epi32_mask(m, infinity), m);
  };
  __m512i peak[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(),
                     _mm512_setzero_si512()};
  for (int32_t c = 0; c < channels; ++c) {
    const float* samples = in[c];
    if (samples == nullptr) continue;
    int32_t i = 0;
    for (; i + 64 <= n; i += 64) {
      for (int k = 0; k < 4; ++k) {
        peak[k] = _mm512_max_epi32(peak[k], magnitudes(_mm512_loadu_ps(samples + i + 16 * k)));
      }
    }
    for (; i < n; i += 16) {
      const int32_t left = std::min(n - i, 16);
      const auto lanes = static_cast<__mmask16>((1u << left) - 1u);
      peak[0] = _mm512_max_epi32(peak[0], magnitudes(_mm512_maskz_loadu_ps(lanes, samples + i)));
    }
  }
  const __m512i all =
      _mm512_max_epi32(_mm512_max_epi32(peak[0], peak[1]), _mm512_max_epi32(peak[2], peak[3]));
  return std::bit_cast<float>(_mm512_reduce_max_epi32(all));
}

// Four running maxima of sixteen lanes over blocks of 64, the rest as masked vectors whose idle
// lanes hold the first element. MAXPS keeps the running value unless the element is greater, as
// the baseline does; any order of combining gives the baseline's bits unless the largest is a
// zero (either sign may come first): that, and a NaN first element, take the baseline's scan.
float VecLargest(const float* in, int32_t n) {
  if (n < 64 || in[0] != in[0]) return vec_baseline::VecLargest(in, n);
  const __m512 first = _mm512_set1_ps(in[0]);
  __m512 peak[4] = {first, first, first, first};
  int32_t i = 0;
  for (; i + 64 <= n; i += 64) {
    for (int k = 0; k < 4; ++k) {
      peak[k] = _mm512_max_ps(_mm512_loadu_ps(in + i + 16 * k), peak[k]);
    }
  }
  for (; i < n; i += 16) {
    const auto lanes = static_cast<__mmask16>((1u << std::min(n - i, 16)) - 1u);
    peak[0] = _mm512_max_ps(_mm512_mask_loadu_ps(first, lanes, in + i), peak[0]);
  }
  const __m512 all = _mm512_max_ps(_mm512_max_ps(peak[0], peak[1]), _mm512_max_ps(peak[2], peak[3]));
  const float largest = _mm512_reduce_max_ps(all);
  return largest == 0.0f ? vec_baseline::VecLargest(in, n) : largest;
}

}  // namespace detail::vec_avx512
