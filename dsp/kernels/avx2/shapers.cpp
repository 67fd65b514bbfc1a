#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/blocks/ZShaperCurves.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/baseline/ZVecShapers.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/baseline/ZVecAntialiasedBlock.h"
#include "dsp/kernels/wide/ZVecShaperCurves.h"

}  // namespace detail::vec_avx2
