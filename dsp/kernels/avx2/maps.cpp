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

// The clamp as max then min keeps a signed zero as the baseline's does; the ordered mask then
// turns NaNs into +0. Four groups a step: every module's output runs through here.
void VecLimitSamples(float* out, const float* in, int32_t n, float limit) {
  const __m256 hi = _mm256_set1_ps(limit);
  const __m256 lo = _mm256_set1_ps(-limit);
  const auto group = [&](int32_t at) {
    const __m256 v = _mm256_loadu_ps(in + at);
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
    _mm256_storeu_ps(out + at, _mm256_and_ps(clamped, _mm256_cmp_ps(v, v, _CMP_ORD_Q)));
  };
  int32_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int32_t g = 0; g < 32; g += 8) group(i + g);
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
