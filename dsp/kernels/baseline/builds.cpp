#include "dsp/kernels/ZVecKernelBuilds.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

const ZVecKernelBuilds kVecBuildsBaseline = {
#define LOWDRIFT_VEC_BASELINE_ENTRY(slot, name, row, ret, params) \
  .name = detail::vec_baseline::name,
    LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_BASELINE_ENTRY)
#undef LOWDRIFT_VEC_BASELINE_ENTRY
};
