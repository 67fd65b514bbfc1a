#include <algorithm>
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
// here.
void VecLimitSamples(float* out, const float* in, int32_t n, float limit) {
  const __m256 hi = _mm256_set1_ps(limit);
  const __m256 lo = _mm256_set1_ps(-limit);
  const auto group = [&](int32_t at) {
    const __m256 v = _mm256_loadu_ps(in + at);
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
    _mm256_storeu_ps(out + at, _mm256_and_ps(clamped, _mm256_cmp_ps(v, v, _CMP_ORD_Q)));
  };
  // In place, a step whose values all lie within the limit (no NaN among them) would write them
  // back unchanged: it only reads. Nearly every step of a module's output is such a step.
  const bool inPlace = out == in && limit > 0.0f;
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const auto within = [&](int32_t at) {
    return _mm256_cmp_ps(_mm256_and_ps(_mm256_loadu_ps(in + at), magnitude), hi, _CMP_LE_OQ);
  };
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    if (inPlace) {
      const __m256 all = _mm256_and_ps(_mm256_and_ps(within(i), within(i + 8)),
                                       _mm256_and_ps(within(i + 16), within(i + 24)));
      if (_mm256_movemask_ps(all) == 0xFF) continue;
    }
    for (int32_t g = 0; g < 32; g += 8) group(i + g);
  }
  for (; i + 8 <= n; i += 8) group(i);
  for (; i < n; ++i) {
    const float v = in[i];
    out[i] = std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit);
  }
}

// Max(lo, x) is std::max(x, lo) for every input; the root is exact in lanes and remainder.
void VecSqrtMax(float* out, const float* in, int32_t n, float lo) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, Sqrt(Max(lo, L.Load(in + i)))); });
}

}  // namespace detail::vec_avx2
