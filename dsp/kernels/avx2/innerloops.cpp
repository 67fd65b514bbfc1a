#include <math.h>

#include "dsp/kernels/ZVecInnerLoops.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/avx2/ZVecAvx2Table.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecWarpFormulas.h"
#include "dsp/kernels/wide/ZVecInnerLoopBodies.h"

}  // namespace detail::vec_avx2

const ZVecInnerLoops kVecInnerLoopsAvx2 = {
#define LOWDRIFT_VEC_INNER_ENTRY(name) .name = detail::vec_avx2::name,
    LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_INNER_ENTRY)
    LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_INNER_ENTRY)
#undef LOWDRIFT_VEC_INNER_ENTRY
};
