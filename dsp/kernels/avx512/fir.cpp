#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

// y[j] += sum of h[k]·x[j - k]; x[-(taps - 1)] .. x[-1] are the caller's history. Each vector of
// sixteen outputs (the last one masked) takes every tap by a fused multiply-add, the taps dealt
// round four chains so that the adds overlap: the first chain starts from y, the others from
// zero, and the four are added pairwise at the end.
void VecFirAccumulate(const float* x, float* y, int32_t n, const float* h, int32_t taps) {
  if (n <= 0 || taps <= 0) {
    return;
  }
  ForEachVector<1>(n, [=](auto L, int32_t j) {
    F16 chain[4] = {L.Load(y + j), 0.0f, 0.0f, 0.0f};
    int32_t k = 0;
    for (; k + 4 <= taps; k += 4) {
      for (int32_t c = 0; c < 4; ++c) {
        chain[c] = Fma(F16(h[k + c]), L.Load(x + j - k - c), chain[c]);
      }
    }
    for (; k < taps; ++k) {
      chain[0] = Fma(F16(h[k]), L.Load(x + j - k), chain[0]);
    }
    L.Store(y + j, (chain[0] + chain[1]) + (chain[2] + chain[3]));
  });
}

}  // namespace detail::vec_avx512
