#include <algorithm>
#include <cmath>

#include "dsp/blocks/ZShaperCurves.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecShapers.h"

namespace detail::vec_baseline {

#include "dsp/kernels/baseline/ZVecAntialiasedBlock.h"

ZShaperBlockKernel AntialiasedShaper(int curve) { return kAntialiasedRoutines[curve]; }

}  // namespace detail::vec_baseline
