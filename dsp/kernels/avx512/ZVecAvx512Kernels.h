#pragma once

#include "dsp/kernels/ZVecKernelList.h"

// The AVX-512 bodies: sixteen single-precision (eight double-precision) lanes per step with fused
// multiply-adds, the last partial step under a lane mask. Each kernel's body has the arguments
// and result of its baseline body; builds.cpp lists the kernels that have one.
namespace detail::vec_avx512 {
#define LOWDRIFT_VEC_AVX512_DECLARE(slot, name, row, ret, params) ret name params;
LOWDRIFT_VEC_KERNELS(LOWDRIFT_VEC_AVX512_DECLARE)
#undef LOWDRIFT_VEC_AVX512_DECLARE
}  // namespace detail::vec_avx512
