#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Sections.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecCascades.h"

}  // namespace detail::vec_avx2
