#pragma once

#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

// The vector exponential, logarithm, power, sine and cosine on sixteen lanes.
namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecWideMath.h"

}  // namespace detail::vec_avx512
