#include <math.h>

#include <cstdint>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

#include "dsp/kernels/common/ZVecPowerKernels.h"

void VecAccumulateToDouble(double* out, const float* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, L.Load(out + i) + ToDouble(L.Load(in + i)));
  });
}

}  // namespace detail::vec_baseline
