#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"
#include "dsp/kernels/avx2/ZVecAvx2Segments.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecPeriodicKernels.h"

namespace {

// sin(t) in four double lanes: octant j = (trunc(|t|·4/π) + 1) with bit 0 cleared, a
// three-part reduction by π/4, the sine polynomial where bit 1 of j is clear, else the cosine
// one; the sign of t exclusive-or bit 2 of j. A finite argument too large for the octant gives
// a signed zero.
D4 SineLanesD(D4 t) {
  const D4 a = Abs(t);
  __m128i j = _mm256_cvttpd_epi32((a * 1.2732395447351628).v);
  j = _mm_and_si128(_mm_add_epi32(j, _mm_set1_epi32(1)), _mm_set1_epi32(~1));
  const D4 y = _mm256_cvtepi32_pd(j);
  const SineCosine<D4> sc = SineCosineOfOctant(a, y);
  const __m256i bits = _mm256_cvtepi32_epi64(j);
  const __m256i useCosine = _mm256_cmpeq_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(2)),
                                               _mm256_set1_epi64x(2));
  const __m256d value = _mm256_blendv_pd(sc.sine.v, sc.cosine.v, _mm256_castsi256_pd(useCosine));
  const __m256d sign = _mm256_xor_pd(
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(4)), 61)),
      _mm256_and_pd(t.v, _mm256_set1_pd(-0.0)));
  const D4 result = _mm256_xor_pd(value, sign);
  return _mm256_blendv_pd(result.v, (t * 0.0).v,
                          _mm256_cmp_pd((a * 1.2732395447351628).v, _mm256_set1_pd(2147483648.0),
                                        _CMP_GE_OQ));
}

}  // namespace

#include "dsp/kernels/wide/ZVecPeriodicKernelsD.h"

}  // namespace detail::vec_avx2
