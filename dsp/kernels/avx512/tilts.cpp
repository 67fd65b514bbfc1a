#include <cmath>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Math.h"
#include "dsp/kernels/baseline/ZVecTilt.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWideExpLog.h"
#include "dsp/kernels/wide/ZVecWideTilt.h"

}  // namespace detail::vec_avx512
