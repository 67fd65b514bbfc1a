#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// The baseline bodies: four single-precision lanes per step with SSE2, then the remaining
// elements one at a time. They fill every slot of the baseline build list and are the
// reference that the wider builds are tested against.
namespace detail::vec_baseline {
#define LOWDRIFT_VEC_BASELINE_DECLARE(slot, name, row, ret, params) ret name params;
LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_BASELINE_DECLARE)
#undef LOWDRIFT_VEC_BASELINE_DECLARE
}  // namespace detail::vec_baseline
