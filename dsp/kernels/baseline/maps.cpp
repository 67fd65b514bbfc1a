#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecFormulas.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

void VecFrac(float* out, const float* in, int32_t n) { formulas::Frac(out, in, n); }

void VecConstMinus(float* out, const float* in, int32_t n, float c) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, c - L.Load(in + i)); });
}

void VecClamp(float* out, const float* in, int32_t n, float lo, float hi) {
  formulas::Clamp(out, in, n, lo, hi);
}

// The magnitudes compare as integers: their order is the numbers' own, and a subnormal one
// keeps its bits where the thread flushes them.
float VecLimitSamples(float* out, const float* in, int32_t n, float limit) {
  uint32_t largest = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float v = in[i];
    out[i] = std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit);
    largest = std::max(largest, std::bit_cast<uint32_t>(std::fabs(out[i])));
  }
  return std::bit_cast<float>(largest);
}

// Max(lo, x) is x < lo ? lo : x, std::max's choice for every input, a NaN included.
void VecSqrtMax(float* out, const float* in, int32_t n, float lo) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, Sqrt(Max(lo, L.Load(in + i)))); });
}

}  // namespace detail::vec_baseline
