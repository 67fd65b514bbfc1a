#include <math.h>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/common/ZVecPowerKernels.h"

}  // namespace detail::vec_avx512
