#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"

namespace detail::vec_avx2 {

// The gain of each element is formed in double and rounded to float before it multiplies the
// sample; the result is the gain for element n, so consecutive calls continue one ramp.
double VecGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  return ForEachRampBlock<32>(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, g * L.Load(in + i));
  });
}

void VecAddGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  ForEachRampBlock<32>(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, Fma(g, L.Load(in + i), L.Load(out + i)));
  });
}

void VecAddScaled(float* out, const float* in, int32_t n, float k) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(typename decltype(L)::F(k), L.Load(in + i), L.Load(out + i)));
  });
}

void VecOffsetScale(float* out, const float* in, int32_t n, float offset, float scale) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(in + i) + offset) * scale); });
}

// The upper limit first, the lower last, as VecClamp.
void VecOffsetScaleClamp(float* out, const float* in, int32_t n, float offset, float scale,
                         float lo, float hi) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    L.Store(out + i, Max(Min((L.Load(in + i) + offset) * scale, hi), lo));
  });
}

void VecScaleOffset(float* out, const float* in, int32_t n, float scale, float offset) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, Fma(L.Load(in + i), scale, offset)); });
}

// Two ramps, 16 elements per step: float(gy)·y + x·float(gx), the second product rounded first.
void VecLinCombRamp(float* out, const float* x, const float* y, int32_t n, double gx,
                    double stepX, double gy, double stepY) {
  if (n <= 0) {
    return;
  }
  const int32_t m = WholeSteps(n, 16);
  if (m > 0) {
    RampLanes<double> rx(gx, stepX);
    RampLanes<double> ry(gy, stepY);
    for (int32_t i = 0; i < m; i += 8) {
      Wide::Store(out + i, Fma(ry.Floats(), Wide::Load(y + i), Wide::Load(x + i) * rx.Floats()));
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

}  // namespace detail::vec_avx2
