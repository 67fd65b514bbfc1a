#include "dsp/kernels/avx512/ZVecAvx512.h"

#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecOnePole.h"

}  // namespace detail::vec_avx512
