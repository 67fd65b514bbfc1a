#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

void VecFrac(float* out, const float* in, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

void VecConstMinus(float* out, const float* in, int32_t n, float c) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, F16(c) - L.Load(in + i)); });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi (or lo), as in the other builds.
void VecClamp(float* out, const float* in, int32_t n, float lo, float hi) {
  ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

}  // namespace detail::vec_avx512
