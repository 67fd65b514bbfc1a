#include <type_traits>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"
#include "dsp/kernels/avx512/ZVecAvx512Segments.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecSegmentKernels.h"

}  // namespace detail::vec_avx512
