#include <immintrin.h>

#include <cstdint>

#include "dsp/kernels/avx2/ZVecAvx2.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecOnePole.h"

}  // namespace detail::vec_avx2
