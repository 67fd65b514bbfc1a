#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

void VecFrac(float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(in + i);
    L.Store(out + i, x - Floor(x));
  });
}

void VecConstMinus(float* out, const float* in, int32_t n, float c) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, c - L.Load(in + i)); });
}

// The upper limit first, the lower last: lo wins when lo > hi, and a value that is not a number
// becomes hi (or lo).
void VecClamp(float* out, const float* in, int32_t n, float lo, float hi) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, Max(Min(L.Load(in + i), hi), lo)); });
}

}  // namespace detail::vec_avx2
