#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

#include "dsp/kernels/wide/ZVecCurveShapes.h"

namespace {

// ln a in four double lanes: the mantissa m brought into 0.5..1, x = m - 1 (exponent raised by
// one) above √½, else 2m - 1; x - x²/2 + x³·P(x)/Q(x) + e·ln 2 in two parts. Negative values
// give not-a-number, zero and subnormal values -infinity, infinity and not-a-number pass through,
// -infinity gives not-a-number.
D4 LogLanesD(D4 a) {
  const __m256i bits = _mm256_castpd_si256(a.v);
  const __m256i exponent = _mm256_srli_epi64(bits, 52);
  const D4 m = _mm256_castsi256_pd(_mm256_or_si256(
      _mm256_and_si256(bits, _mm256_set1_epi64x(0x800FFFFFFFFFFFFFLL)),
      _mm256_set1_epi64x(0x3FE0000000000000LL)));
  // The biased exponent (11 bits; the sign bit, when set, only matters for the special values).
  const __m256i biased = _mm256_and_si256(exponent, _mm256_set1_epi64x(0x7FF));
  const __m128i low = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
      biased, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
  D4 e = _mm256_sub_pd(_mm256_cvtepi32_pd(low), _mm256_set1_pd(1023.0));
  const __m256d above = _mm256_cmp_pd(m.v, _mm256_set1_pd(0.7071067811865476), _CMP_GT_OQ);
  e = _mm256_add_pd(e.v, _mm256_and_pd(above, _mm256_set1_pd(1.0)));
  const D4 x = _mm256_blendv_pd((m + m - D4(1.0)).v, (m - D4(1.0)).v, above);
  D4 value = LogOfReduced(x, e);
  const __m256d nan = _mm256_set1_pd(__builtin_nan(""));
  const __m256d smallest = _mm256_set1_pd(2.2250738585072014e-308);
  value = _mm256_blendv_pd(value.v, nan, _mm256_cmp_pd(a.v, smallest, _CMP_LT_OQ));
  value = _mm256_blendv_pd(value.v, _mm256_set1_pd(-__builtin_inf()),
                           _mm256_cmp_pd(Abs(a).v, smallest, _CMP_LT_OQ));
  value = _mm256_blendv_pd(value.v, a.v, _mm256_castsi256_pd(_mm256_cmpeq_epi64(biased, _mm256_set1_epi64x(0x7FF))));
  return _mm256_blendv_pd(value.v, nan,
                          _mm256_cmp_pd(a.v, _mm256_set1_pd(-__builtin_inf()), _CMP_EQ_OQ));
}

// e^t in four double lanes: k = rint(t·log2 e), r = t - k·ln 2 in two parts, the Taylor
// polynomial through r¹³, scaled by 2^k built in the exponent bits. |t| ≥ 708.39 or infinite:
// +infinity for positive t, +0 for negative; not-a-number passes through.
D4 ExpLanesD(D4 t) {
  const D4 k = _mm256_round_pd((t * 1.4426950408889634).v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const D4 poly = ExpOfReduced(k, t);
  const D4 scale = _mm256_castsi256_pd(
      _mm256_slli_epi64(_mm256_castpd_si256((k + D4(4503599627371519.0)).v), 52));
  const D4 value = Fma(scale, poly, scale);
  const __m256d beyond = _mm256_cmp_pd(Abs(t).v, _mm256_set1_pd(708.39), _CMP_GE_OQ);
  const __m256d negative = _mm256_cmp_pd(t.v, _mm256_setzero_pd(), _CMP_LT_OQ);
  const __m256d limit = _mm256_blendv_pd(_mm256_set1_pd(__builtin_inf()), _mm256_setzero_pd(), negative);
  return _mm256_blendv_pd(value.v, limit, beyond);
}

void StaircaseEval(const Staircase<double>& s, double* out, const double* in, int32_t n) {
  int32_t i = 0;
  const D4 origin = s.origin, rate = s.rate, step = s.step, base = s.base;
  const auto four = [&](int32_t at) {
    const D4 q = (WideD::Load(in + at) - origin) * rate;
    WideD::Store(out + at, Fma(D4(_mm256_cvtepi32_pd(_mm256_cvttpd_epi32(q.v))), step, base));
  };
  for (; i + 16 <= n; i += 16) {
    for (int32_t g = 0; g < 16; g += 4) {
      four(i + g);
    }
  }
  for (; i + 4 <= n; i += 4) {
    four(i);
  }
  for (; i + 2 <= n; i += 2) {
    const __m128d q = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(in + i), _mm_set1_pd(s.origin)),
                                 _mm_set1_pd(s.rate));
    _mm_storeu_pd(out + i, _mm_fmadd_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(q)),
                                        _mm_set1_pd(s.step), _mm_set1_pd(s.base)));
  }
  for (; i < n; ++i) {
    out[i] = Fma(std::trunc((in[i] - s.origin) * s.rate), s.step, s.base);
  }
}

void SquareEval(const SquareWave<float>& s, float* out, const float* in, int32_t n) {
  const F8 level0 = s.level0, level1 = s.level1;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const I8 j = TruncToInt((Wide::Load(in + i) - s.origin) * s.rate);
    const __m256i odd = _mm256_cmpeq_epi32((j & 1).v, _mm256_set1_epi32(1));
    Wide::Store(out + i, Select(M8{_mm256_castsi256_ps(odd)}, level1, level0));
  }
  for (; i < n; ++i) {
    out[i] = (TruncToInt((in[i] - s.origin) * s.rate) & 1) != 0 ? s.level1 : s.level0;
  }
}

void SquareEval(const SquareWave<double>& s, double* out, const double* in, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const D4 q = (WideD::Load(in + i) - D4(s.origin)) * D4(s.rate);
    const __m128i j = _mm_and_si128(_mm256_cvttpd_epi32(q.v), _mm_set1_epi32(1));
    const __m256d odd = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_sub_epi32(_mm_setzero_si128(), j)));
    WideD::Store(out + i, Select(MD4{odd}, D4(s.level1), D4(s.level0)));
  }
  for (; i < n; ++i) {
    out[i] = (TruncToInt((in[i] - s.origin) * s.rate) & 1) != 0 ? s.level1 : s.level0;
  }
}

}  // namespace

#include "dsp/kernels/wide/ZVecCurveKernels.h"

}  // namespace detail::vec_avx2
