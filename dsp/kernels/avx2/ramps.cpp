#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"

namespace detail::vec_avx2 {

double VecLinearRamp(float* out, int32_t n, double start, double step) {
  return ForEachRampBlock<32>(n, start, step,
                              [=](auto L, int32_t i, auto v) { L.Store(out + i, v); });
}

void VecAddRamp(float* out, int32_t n, float start, float step) {
  ForEachRampBlock<32>(n, start, step,
                       [=](auto L, int32_t i, auto v) { L.Store(out + i, L.Load(out + i) + v); });
}

}  // namespace detail::vec_avx2
