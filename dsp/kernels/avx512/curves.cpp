#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"
#include "dsp/kernels/avx512/ZVecAvx512Math.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx512 {

#include "dsp/kernels/wide/ZVecCurveShapes.h"

namespace {

// ln a in eight double lanes: the mantissa m brought into 0.5..1, x = m - 1 (exponent raised by
// one) above √½, else 2m - 1. Negative values give not-a-number, zero and subnormal values
// -infinity, infinity and not-a-number pass through, -infinity gives not-a-number.
D8 LogLanesD(D8 a) {
  const __m512i bits = _mm512_castpd_si512(a.v);
  const D8 m = _mm512_castsi512_pd(_mm512_or_si512(
      _mm512_and_si512(bits, _mm512_set1_epi64(0x800FFFFFFFFFFFFFLL)),
      _mm512_set1_epi64(0x3FE0000000000000LL)));
  // The biased exponent (11 bits; the sign bit, when set, only matters for the special values).
  const __m512i biased = _mm512_and_si512(_mm512_srli_epi64(bits, 52), _mm512_set1_epi64(0x7FF));
  const __mmask8 above = _mm512_cmp_pd_mask(m.v, _mm512_set1_pd(0.7071067811865476), _CMP_GT_OQ);
  D8 e = _mm512_sub_pd(_mm512_cvtepi64_pd(biased), _mm512_set1_pd(1023.0));
  e = _mm512_mask_add_pd(e.v, above, e.v, _mm512_set1_pd(1.0));
  const D8 x = _mm512_mask_blend_pd(above, (m + m - D8(1.0)).v, (m - D8(1.0)).v);
  __m512d value = LogOfReduced(x, e).v;
  const __m512d nan = _mm512_set1_pd(__builtin_nan(""));
  const __m512d smallest = _mm512_set1_pd(2.2250738585072014e-308);
  value = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a.v, smallest, _CMP_LT_OQ), value, nan);
  value = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(Abs(a).v, smallest, _CMP_LT_OQ), value,
                               _mm512_set1_pd(-__builtin_inf()));
  value = _mm512_mask_blend_pd(_mm512_cmpeq_epi64_mask(biased, _mm512_set1_epi64(0x7FF)), value, a.v);
  return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a.v, _mm512_set1_pd(-__builtin_inf()), _CMP_EQ_OQ),
                              value, nan);
}

// e^t in eight double lanes: k = rint(t·log2 e), scaled by 2^k built in the exponent bits.
// |t| ≥ 708.39 or infinite: +infinity for positive t, +0 for negative; not-a-number passes through.
D8 ExpLanesD(D8 t) {
  const D8 k = _mm512_roundscale_pd((t * 1.4426950408889634).v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const D8 poly = ExpOfReduced(k, t);
  const D8 scale = _mm512_castsi512_pd(
      _mm512_slli_epi64(_mm512_castpd_si512((k + D8(4503599627371519.0)).v), 52));
  const D8 value = Fma(scale, poly, scale);
  const __mmask8 beyond = _mm512_cmp_pd_mask(Abs(t).v, _mm512_set1_pd(708.39), _CMP_GE_OQ);
  const __mmask8 negative = _mm512_cmp_pd_mask(t.v, _mm512_setzero_pd(), _CMP_LT_OQ);
  const __m512d limit = _mm512_mask_blend_pd(negative, _mm512_set1_pd(__builtin_inf()), _mm512_setzero_pd());
  return _mm512_mask_blend_pd(beyond, value.v, limit);
}

// The quotient truncated to a signed 32-bit integer in every lane, the last vector masked.
void StaircaseEval(const Staircase<double>& s, double* out, const double* in, int32_t n) {
  ForEachVectorD(n, [&](auto L, int32_t i) {
    const D8 q = (L.Load(in + i) - D8(s.origin)) * D8(s.rate);
    L.Store(out + i, Fma(D8(_mm512_cvtepi32_pd(_mm512_cvttpd_epi32(q.v))), D8(s.step), D8(s.base)));
  });
}

void SquareEval(const SquareWave<float>& s, float* out, const float* in, int32_t n) {
  ForEachVector(n, [&](auto L, int32_t i) {
    const I16 j = TruncToInt((L.Load(in + i) - s.origin) * s.rate);
    L.Store(out + i, Select(HasBits(j, 1), F16(s.level1), F16(s.level0)));
  });
}

void SquareEval(const SquareWave<double>& s, double* out, const double* in, int32_t n) {
  ForEachVectorD(n, [&](auto L, int32_t i) {
    const D8 q = (L.Load(in + i) - D8(s.origin)) * D8(s.rate);
    const __mmask8 odd = _mm256_test_epi32_mask(_mm512_cvttpd_epi32(q.v), _mm256_set1_epi32(1));
    L.Store(out + i, D8(_mm512_mask_blend_pd(odd, _mm512_set1_pd(s.level0), _mm512_set1_pd(s.level1))));
  });
}

}  // namespace

#include "dsp/kernels/wide/ZVecCurveKernels.h"

}  // namespace detail::vec_avx512
