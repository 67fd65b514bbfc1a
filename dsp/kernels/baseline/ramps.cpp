#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecRampLanes.h"

namespace detail::vec_baseline {

double VecLinearRamp(float* out, int32_t n, double start, double step) {
  return ForEachRampLane<2>(n, start, step,
                            [=](auto L, int32_t i, auto v) { L.Store(out + i, ToFloat(v)); });
}

// Sequential: each value depends on the clamp of the one before. Once at the limit the ramp
// stays there, but a negative step falls without bound.
double VecRampToLimit(float* out, int32_t n, double start, double step, double limit) {
  double a = start;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(a);
    const double next = a + step;
    a = next < limit ? next : limit;
  }
  return a;
}

void VecAddRamp(float* out, int32_t n, float start, float step) {
  ForEachRampLane<2>(n, start, step,
                     [=](auto L, int32_t i, auto v) { L.Store(out + i, L.Load(out + i) + v); });
}

}  // namespace detail::vec_baseline
