#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"

namespace detail::vec_avx512 {

double VecLinearRamp(float* out, int32_t n, double start, double step) {
  return ForEachRampStep(n, start, step, [=](auto L, int32_t i, auto v) { L.Store(out + i, v); });
}

void VecAddRamp(float* out, int32_t n, float start, float step) {
  ForEachRampStep(n, start, step,
                  [=](auto L, int32_t i, auto v) { L.Store(out + i, L.Load(out + i) + v); });
}

// The gain of each element is formed in double and rounded to float before it multiplies the
// sample; the result is the gain for element n, so consecutive calls continue one ramp.
double VecGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  return ForEachRampStep(n, gain, step,
                         [=](auto L, int32_t i, auto g) { L.Store(out + i, g * L.Load(in + i)); });
}

void VecAddGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  ForEachRampStep(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, Fma(g, L.Load(in + i), L.Load(out + i)));
  });
}

// Two ramps, rising and falling as a crossfade passes them: float(gy)·y + x·float(gx), the
// second product rounded first.
void VecLinCombRamp(float* out, const float* x, const float* y, int32_t n, double gx,
                    double stepX, double gy, double stepY) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, 16);
  if (m > 0) {
    RampLanes<double> rx(gx, stepX);
    RampLanes<double> ry(gy, stepY);
    for (int32_t i = 0; i < m; i += 16) {
      Whole::Store(out + i, Fma(ry.Floats(), Whole::Load(y + i), Whole::Load(x + i) * rx.Floats()));
      rx.Advance();
      ry.Advance();
    }
  }
  double vx = Fma(static_cast<double>(m), stepX, gx);
  double vy = Fma(static_cast<double>(m), stepY, gy);
  for (int32_t i = m; i < n; ++i) {
    out[i] = Fma(static_cast<float>(vy), y[i], x[i] * static_cast<float>(vx));
    vx += stepX;
    vy += stepY;
  }
}

}  // namespace detail::vec_avx512
