#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

void VecAddScaled(float* out, const float* in, int32_t n, float k) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Fma(F16(k), L.Load(in + i), L.Load(out + i)));
  });
}

void VecOffsetScale(float* out, const float* in, int32_t n, float offset, float scale) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, (L.Load(in + i) + offset) * scale); });
}

// The upper limit first, the lower last, as VecClamp.
void VecOffsetScaleClamp(float* out, const float* in, int32_t n, float offset, float scale,
                         float lo, float hi) {
  ForEachVector(n, [=](auto L, int32_t i) {
    L.Store(out + i, Max(Min((L.Load(in + i) + offset) * scale, hi), lo));
  });
}

void VecScaleOffset(float* out, const float* in, int32_t n, float scale, float offset) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, Fma(L.Load(in + i), scale, offset)); });
}

}  // namespace detail::vec_avx512
