#include <cstring>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecReadKernels.h"

}  // namespace detail::vec_avx2
