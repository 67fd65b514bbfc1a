#include <cmath>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/baseline/ZVecTilt.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecWideExpLog.h"
#include "dsp/kernels/wide/ZVecWideTilt.h"

}  // namespace detail::vec_avx2
