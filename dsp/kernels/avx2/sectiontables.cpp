#include <cmath>

#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Sections.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecSectionTables.h"

}  // namespace detail::vec_avx2
