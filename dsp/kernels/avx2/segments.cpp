#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"
#include "dsp/kernels/avx2/ZVecAvx2Segments.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecSegmentKernels.h"

// The line array forms forward to the element-wise kernels; level 9 keeps these bodies.
void VecLinearArray(const double* c, float* out, const float* in, int32_t n) {
  VecScaleOffset(out, in, n, static_cast<float>(c[2]), static_cast<float>(c[1]));
}

void VecLinearArrayD(const double* c, double* out, const double* in, int32_t n) {
  VecScaleOffsetD(out, in, n, c[2], c[1]);
}

}  // namespace detail::vec_avx2
