#include <math.h>

#include "dsp/kernels/ZVecInnerLoops.h"
#include "dsp/kernels/avx512/ZVecAvx512Math.h"
#include "dsp/kernels/avx512/ZVecAvx512Table.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWarpFormulas.h"
#include "dsp/kernels/wide/ZVecInnerLoopBodies.h"

}  // namespace detail::vec_avx512

const ZVecInnerLoops kVecInnerLoopsAvx512 = {
#define LOWDRIFT_VEC_INNER_ENTRY(name) .name = detail::vec_avx512::name,
    LOWDRIFT_VEC_BLOCK_LOOPS(LOWDRIFT_VEC_INNER_ENTRY)
    LOWDRIFT_VEC_COMPLETE_PASSES(LOWDRIFT_VEC_INNER_ENTRY)
#undef LOWDRIFT_VEC_INNER_ENTRY
};
