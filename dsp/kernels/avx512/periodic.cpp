#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/avx512/ZVecAvx512Math.h"
#include "dsp/kernels/avx512/ZVecAvx512Ramps.h"
#include "dsp/kernels/avx512/ZVecAvx512Segments.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecPeriodicKernels.h"

namespace {

// sin(t) in eight double lanes: octant j = (trunc(|t|·4/π) + 1) with bit 0 cleared, a
// three-part reduction by π/4, the sine polynomial where bit 1 of j is clear, else the cosine
// one; the sign of t exclusive-or bit 2 of j. A finite argument too large for the octant gives
// a signed zero.
D8 SineLanesD(D8 t) {
  const __m512d signBit = _mm512_set1_pd(-0.0);
  const D8 a = Abs(t);
  const D8 octant = a * 1.2732395447351628;
  __m256i j = _mm512_cvttpd_epi32(octant.v);
  j = _mm256_and_si256(_mm256_add_epi32(j, _mm256_set1_epi32(1)), _mm256_set1_epi32(~1));
  const SineCosine<D8> sc = SineCosineOfOctant(a, D8(_mm512_cvtepi32_pd(j)));
  const __m512d value =
      _mm512_mask_blend_pd(_mm256_test_epi32_mask(j, _mm256_set1_epi32(2)), sc.sine.v, sc.cosine.v);
  const __m512d signed_ = _mm512_xor_pd(value, _mm512_and_pd(t.v, signBit));
  const __m512d result =
      _mm512_mask_xor_pd(signed_, _mm256_test_epi32_mask(j, _mm256_set1_epi32(4)), signed_, signBit);
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(octant.v, _mm512_set1_pd(2147483648.0), _CMP_GE_OQ),
                              result, (t * 0.0).v);
}

}  // namespace

#include "dsp/kernels/wide/ZVecPeriodicKernelsD.h"

}  // namespace detail::vec_avx512
