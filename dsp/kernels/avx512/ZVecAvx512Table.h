#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

// The shape table's readings, control values and warp step on sixteen lanes.
namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWideTable.h"

}  // namespace detail::vec_avx512
