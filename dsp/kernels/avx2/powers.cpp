#include <math.h>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/common/ZVecPowerKernels.h"

}  // namespace detail::vec_avx2
