#include <cmath>
#include <type_traits>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecStereoKernels.h"

// The first 16·floor(n/16) elements in eight double lanes, the rest one at a time.
void VecAccumulateToDouble(double* out, const float* in, int32_t n) {
  const int32_t m = WholeSteps(n, 16);
  ForEachVectorD(m, [=](auto L, int32_t i) {
    const D8 x = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(static_cast<__mmask8>(L.Mask()), in + i));
    L.Store(out + i, L.Load(out + i) + x);
  });
  for (int32_t i = m; i < n; ++i) {
    out[i] += in[i];
  }
}

}  // namespace detail::vec_avx512
