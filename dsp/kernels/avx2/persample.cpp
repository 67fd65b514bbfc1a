#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx2/ZVecAvx2.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecPerSample.h"

}  // namespace detail::vec_avx2
