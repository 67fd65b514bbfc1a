#include <algorithm>
#include <cmath>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

// From 16 elements on: four partial sums of four doubles each (sum k takes elements 4k to 4k + 3
// of every 16), combined as s3 + (s2 + (s1 + s0)) and folded as (l0 + l2) + (l1 + l3); then the
// remaining elements in order. Fewer than 16 are added in order.
double VecSumToDouble(const float* in, int32_t n) {
  double sum = 0.0;
  int32_t i = 0;
  if (n >= 16) {
    __m256d s[4] = {_mm256_setzero_pd(), _mm256_setzero_pd(), _mm256_setzero_pd(),
                    _mm256_setzero_pd()};
    for (; i + 16 <= n; i += 16) {
      for (int k = 0; k < 4; ++k) {
        s[k] = _mm256_add_pd(s[k], _mm256_cvtps_pd(_mm_loadu_ps(in + i + 4 * k)));
      }
    }
    const __m256d all = _mm256_add_pd(s[3], _mm256_add_pd(s[2], _mm256_add_pd(s[1], s[0])));
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, all);
    sum = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
  }
  for (; i < n; ++i) {
    sum += in[i];
  }
  return sum;
}

// Four maxima of eight magnitudes over blocks of 32 of every channel, each channel's rest one by
// one; one reduction for all the channels. MAXPS keeps the running value when the element is a
// NaN, which the baseline takes as 0, and magnitudes order as their bits, so a maximum that is
// a normal number is the baseline's. A zero result may hide subnormal magnitudes, which the
// denormals-are-zero mode of the audio thread compares as zeros: the baseline's bits then.
float VecPeakMagnitude(const float* const* in, int32_t channels, int32_t n) {
  const __m256 mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const auto magnitudes = [&](const float* p) {
    return _mm256_and_ps(_mm256_loadu_ps(p), mask);
  };
  __m256 peak[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(),
                    _mm256_setzero_ps()};
  float rest = 0.0f;
  for (int32_t c = 0; c < channels; ++c) {
    const float* samples = in[c];
    if (samples == nullptr) continue;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
      for (int k = 0; k < 4; ++k) {
        peak[k] = _mm256_max_ps(magnitudes(samples + i + 8 * k), peak[k]);
      }
    }
    for (; i + 8 <= n; i += 8) {
      peak[0] = _mm256_max_ps(magnitudes(samples + i), peak[0]);
    }
    for (; i < n; ++i) {
      const float magnitude = std::fabs(samples[i]);
      rest = magnitude > rest ? magnitude : rest;
    }
  }
  const __m256 all =
      _mm256_max_ps(_mm256_max_ps(peak[0], peak[1]), _mm256_max_ps(peak[2], peak[3]));
  __m128 half = _mm_max_ps(_mm256_castps256_ps128(all), _mm256_extractf128_ps(all, 1));
  half = _mm_max_ps(half, _mm_shuffle_ps(half, half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_max_ps(half, _mm_shuffle_ps(half, half, _MM_SHUFFLE(2, 3, 0, 1)));
  const float largest = std::max(_mm_cvtss_f32(half), rest);
  return largest > 0.0f ? largest : vec_baseline::VecPeakMagnitude(in, channels, n);
}

// Four running maxima of eight lanes over blocks of 32, then the rest one by one. MAXPS keeps
// the running value unless the element is greater, as the baseline does, so every lane holds its
// elements' largest. Any order of combining them gives the baseline's bits unless the largest is
// a zero (either sign may come first); that, and a NaN first element, take the baseline's scan.
float VecLargest(const float* in, int32_t n) {
  if (n < 32 || in[0] != in[0]) return vec_baseline::VecLargest(in, n);
  const __m256 first = _mm256_set1_ps(in[0]);
  __m256 peak[4] = {first, first, first, first};
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int k = 0; k < 4; ++k) {
      peak[k] = _mm256_max_ps(_mm256_loadu_ps(in + i + 8 * k), peak[k]);
    }
  }
  const __m256 all =
      _mm256_max_ps(_mm256_max_ps(peak[0], peak[1]), _mm256_max_ps(peak[2], peak[3]));
  __m128 half = _mm_max_ps(_mm256_castps256_ps128(all), _mm256_extractf128_ps(all, 1));
  half = _mm_max_ps(half, _mm_shuffle_ps(half, half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_max_ps(half, _mm_shuffle_ps(half, half, _MM_SHUFFLE(2, 3, 0, 1)));
  float largest = _mm_cvtss_f32(half);
  for (; i < n; ++i) largest = in[i] > largest ? in[i] : largest;
  return largest == 0.0f ? vec_baseline::VecLargest(in, n) : largest;
}

}  // namespace detail::vec_avx2
