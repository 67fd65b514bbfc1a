#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecFormulas.h"
#include "dsp/kernels/baseline/ZVecRampLanes.h"

namespace detail::vec_baseline {

// The gain of each element is computed in double and rounded to float before it multiplies
// the sample; the result is the gain for element n, so consecutive calls continue one ramp.
double VecGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  return ForEachRampLane<2>(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, ToFloat(g) * L.Load(in + i));
  });
}

void VecAddGainRamp(float* out, const float* in, int32_t n, double gain, double step) {
  ForEachRampLane<2>(n, gain, step, [=](auto L, int32_t i, auto g) {
    L.Store(out + i, ToFloat(g) * L.Load(in + i) + L.Load(out + i));
  });
}

void VecAddScaled(float* out, const float* in, int32_t n, float k) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, L.Load(in + i) * k + L.Load(out + i)); });
}

void VecOffsetScale(float* out, const float* in, int32_t n, float offset, float scale) {
  formulas::OffsetScale(out, in, n, offset, scale);
}

// The upper limit first, the lower last, as VecClamp.
void VecOffsetScaleClamp(float* out, const float* in, int32_t n, float offset, float scale,
                         float lo, float hi) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, Max(Min((L.Load(in + i) + offset) * scale, hi), lo));
  });
}

void VecScaleOffset(float* out, const float* in, int32_t n, float scale, float offset) {
  formulas::ScaleOffset(out, in, n, scale, offset);
}

// Two ramps of four lanes per step: gx for x and gy for y.
void VecLinCombRamp(float* out, const float* x, const float* y, int32_t n, double gx,
                    double stepX, double gy, double stepY) {
  if (n <= 0) {
    return;
  }
  Ramp<1, double> rx(gx, stepX);
  Ramp<1, double> ry(gy, stepY);
  const int32_t m = WholeSteps(n, 4);
  for (int32_t i = 0; i < m; i += 4) {
    Group::Store(out + i, ToFloat(ry.Group(0)) * Group::Load(y + i) +
                              ToFloat(rx.Group(0)) * Group::Load(x + i));
    rx.Advance();
    ry.Advance();
  }
  double vx = rx.At(m);
  double vy = ry.At(m);
  for (int32_t i = m; i < n; ++i) {
    out[i] = static_cast<float>(vy) * y[i] + static_cast<float>(vx) * x[i];
    vx += stepX;
    vy += stepY;
  }
}

}  // namespace detail::vec_baseline
