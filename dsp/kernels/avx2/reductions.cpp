#include <algorithm>
#include <bit>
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

// Four maxima of eight magnitudes' bits over blocks of 32 of every channel, each channel's rest
// one by one; one reduction for all the channels. Magnitudes order as their bits, subnormal ones
// too, which the audio thread's denormals-are-zero mode would compare as zeros. A NaN's bits lie
// above every number's: a maximum there means a NaN, which the baseline takes as 0, came by.
float VecPeakMagnitude(const float* const* in, int32_t channels, int32_t n) {
  constexpr int32_t kInfinityBits = 0x7F800000;
  const __m256i mask = _mm256_set1_epi32(0x7FFFFFFF);
  const auto magnitudes = [&](const float* p) {
    return _mm256_and_si256(_mm256_castps_si256(_mm256_loadu_ps(p)), mask);
  };
  __m256i peak[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                     _mm256_setzero_si256()};
  int32_t rest = 0;
  for (int32_t c = 0; c < channels; ++c) {
    const float* samples = in[c];
    if (samples == nullptr) continue;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
      for (int k = 0; k < 4; ++k) {
        peak[k] = _mm256_max_epi32(magnitudes(samples + i + 8 * k), peak[k]);
      }
    }
    for (; i + 8 <= n; i += 8) {
      peak[0] = _mm256_max_epi32(magnitudes(samples + i), peak[0]);
    }
    for (; i < n; ++i) rest = std::max(rest, std::bit_cast<int32_t>(samples[i]) & 0x7FFFFFFF);
  }
  const __m256i all =
      _mm256_max_epi32(_mm256_max_epi32(peak[0], peak[1]), _mm256_max_epi32(peak[2], peak[3]));
  const int32_t largest = std::max(LargestLane(all), rest);
  return largest <= kInfinityBits ? std::bit_cast<float>(largest)
                                  : vec_baseline::VecPeakMagnitude(in, channels, n);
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
