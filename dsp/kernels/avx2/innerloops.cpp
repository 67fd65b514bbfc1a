#include <math.h>

#include "dsp/kernels/ZVecInnerLoops.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/avx2/ZVecAvx2Table.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecWarpFormulas.h"
#include "dsp/kernels/wide/ZVecInnerLoopBodies.h"

}  // namespace detail::vec_avx2

const ZVecInnerLoops kVecInnerLoopsAvx2 = detail::vec_avx2::kInnerLoops;
