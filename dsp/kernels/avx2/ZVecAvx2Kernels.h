#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// The AVX2 bodies: eight single-precision lanes per step with fused multiply-adds and gathers,
// then one four-lane group and the remaining elements one at a time. Each kernel's body has the
// arguments and result of its baseline body; builds.cpp lists the kernels that have one.
namespace detail::vec_avx2 {
#define LOWDRIFT_VEC_AVX2_DECLARE(slot, name, row, ret, params) ret name params;
LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_AVX2_DECLARE)
#undef LOWDRIFT_VEC_AVX2_DECLARE
}  // namespace detail::vec_avx2
