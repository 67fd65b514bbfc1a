#include <math.h>

#include "dsp/kernels/ZVecInnerLoops.h"
#include "dsp/kernels/avx512/ZVecAvx512Math.h"
#include "dsp/kernels/avx512/ZVecAvx512Table.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWarpFormulas.h"
#include "dsp/kernels/wide/ZVecInnerLoopBodies.h"

}  // namespace detail::vec_avx512

const ZVecInnerLoops kVecInnerLoopsAvx512 = detail::vec_avx512::kInnerLoops;
