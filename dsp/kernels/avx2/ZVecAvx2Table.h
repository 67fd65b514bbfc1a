#pragma once

#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

// The shape table's readings, control values and warp step on the AVX2 lanes.
namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecWideTable.h"

}  // namespace detail::vec_avx2
