#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"

namespace detail::vec_avx512 {

double VecLinearRamp(float* out, int32_t n, double start, double step) {
  return ForEachRampBlock<16>(n, start, step, [=](auto L, int32_t i, auto v) { L.Store(out + i, v); });
}

void VecAddRamp(float* out, int32_t n, float start, float step) {
  ForEachRampBlock<16>(n, start, step,
                  [=](auto L, int32_t i, auto v) { L.Store(out + i, L.Load(out + i) + v); });
}

// The gain of each element is formed in double and rounded to float before it multiplies the
// sample; the result is the gain for element n, so consecutive calls continue one ramp.
double VecGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  return ForEachRampBlock<16>(n, gain, step,
                         [=](auto L, int32_t i, auto g) { L.Store(out + i, g * L.Load(in + i)); });
}

void VecAddGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  ForEachRampBlock<16>(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, Fma(g, L.Load(in + i), L.Load(out + i)));
  });
}

// Two ramps, rising and falling as a crossfade passes them.
void VecLinCombRamp(float* out, const float* x, const float* y, int32_t n, double gx,
                    double stepX, double gy, double stepY) {
  LinCombRamps<16>(out, x, y, n, gx, stepX, gy, stepY);
}

}  // namespace detail::vec_avx512
