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

void VecLinCombRamp(float* out, const float* x, const float* y, int32_t n, double gx,
                    double stepX, double gy, double stepY) {
  LinCombRamps<16>(out, x, y, n, gx, stepX, gy, stepY);
}

}  // namespace detail::vec_avx2
