#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx512/ZVecAvx512.h"
#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecPerSample.h"

}  // namespace detail::vec_avx512
