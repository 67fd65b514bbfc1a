#include <cmath>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecStereoKernels.h"

void VecAccumulateToDouble(double* out, const float* in, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    for (int32_t g = i; g < i + 16; g += 4) {
      const D4 x = _mm256_cvtps_pd(_mm_loadu_ps(in + g));
      WideD::Store(out + g, D4(_mm256_loadu_pd(out + g)) + x);
    }
  }
  for (; i < n; ++i) {
    out[i] += in[i];
  }
}

void VecSwap(float* a, float* b, int32_t n) {
  ForEachBlock<16>(n, [=](auto L, int32_t i) {
    const auto x = L.Load(a + i);
    L.Store(a + i, L.Load(b + i));
    L.Store(b + i, x);
  });
}

}  // namespace detail::vec_avx2
