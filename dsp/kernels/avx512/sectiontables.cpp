#include <cmath>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Sections.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecSectionTables.h"

}  // namespace detail::vec_avx512
