#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

void VecFrac(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

void VecConstMinus(float* out, const float* in, int32_t n, float c) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, c - L.Load(in + i)); });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi (or lo).
void VecClamp(float* out, const float* in, int32_t n, float lo, float hi) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

// The clamp as max then min keeps a signed zero as the baseline's does for a positive limit; the
// ordered mask then turns NaNs into +0. Four groups a step: every module's output runs through
// here. Magnitudes compare as integers: their order is the numbers' own, a NaN's above all, and
// a subnormal one keeps its bits where the thread flushes them.
float VecLimitSamples(float* out, const float* in, int32_t n, float limit) {
  const __m256 hi = _mm256_set1_ps(limit);
  const __m256 lo = _mm256_set1_ps(-limit);
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  const auto magnitudes = [&](__m256 v) {
    return _mm256_and_si256(_mm256_castps_si256(v), magnitude);
  };
  // Stores the group limited; its magnitudes.
  const auto limited = [&](int32_t at) {
    const __m256 v = _mm256_loadu_ps(in + at);
    const __m256 clamped = _mm256_and_ps(_mm256_min_ps(_mm256_max_ps(v, lo), hi),
                                         _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    _mm256_storeu_ps(out + at, clamped);
    return magnitudes(clamped);
  };
  // In place, a step whose values all lie within the limit (no NaN among them) would write them
  // back unchanged: it only reads. Nearly every step of a module's output is such a step.
  const bool inPlace = out == in && limit > 0.0f;
  const __m256i limitBits = magnitudes(hi);
  __m256i largest = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    if (inPlace) {
      const __m256i step = _mm256_max_epi32(
          _mm256_max_epi32(magnitudes(_mm256_loadu_ps(in + i)),
                           magnitudes(_mm256_loadu_ps(in + i + 8))),
          _mm256_max_epi32(magnitudes(_mm256_loadu_ps(in + i + 16)),
                           magnitudes(_mm256_loadu_ps(in + i + 24))));
      if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(step, limitBits)) == 0) {
        largest = _mm256_max_epi32(step, largest);
        continue;
      }
    }
    largest = _mm256_max_epi32(_mm256_max_epi32(limited(i), limited(i + 8)), largest);
    largest = _mm256_max_epi32(_mm256_max_epi32(limited(i + 16), limited(i + 24)), largest);
  }
  for (; i + 8 <= n; i += 8) largest = _mm256_max_epi32(limited(i), largest);
  auto bits = static_cast<uint32_t>(LargestLane(largest));
  for (; i < n; ++i) {
    const float v = in[i];
    out[i] = std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit);
    bits = std::max(bits, std::bit_cast<uint32_t>(std::fabs(out[i])));
  }
  return std::bit_cast<float>(bits);
}

// Max(lo, x) is std::max(x, lo) for every input; the root is exact in lanes and remainder.
void VecSqrtMax(float* out, const float* in, int32_t n, float lo) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, Sqrt(Max(lo, L.Load(in + i)))); });
}

}  // namespace detail::vec_avx2
