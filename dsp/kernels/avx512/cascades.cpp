#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Sections.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecCascades.h"

}  // namespace detail::vec_avx512
