#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"

// The power, staircase and square-wave segment kernels. The float kernels round the record
// entries they read to float once per call; the ramp forms first write their arguments into out
// and then evaluate in place.
namespace detail::vec_avx2 {

namespace {

// The arguments start + i·step, or start everywhere when the step is below 1e-10.
void CurveArguments(float* out, int32_t n, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    VecLinearRamp(out, n, start, step);
  } else {
    const float x = static_cast<float>(start);
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(x)); });
  }
}
void CurveArguments(double* out, int32_t n, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    VecRampD(out, n, start, step);
  } else {
    ForEachBlockD<16>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(start)); });
  }
}

// (1 - max(1 - ((x + shift)·scale)^e1, 0)^e2)·amp + offset, the last step fused; the lanes
// raise with the vector power, the last elements with powf.
struct PowerCurveF {
  explicit PowerCurveF(const double* c)
      : shift(static_cast<float>(c[0])), scale(static_cast<float>(c[1])),
        offset(static_cast<float>(c[2])), amp(static_cast<float>(c[3])),
        e1(static_cast<float>(c[4])), e2(static_cast<float>(c[5])) {}

  template <typename V>
  V operator()(V x) const {
    const auto power = [](V a, V b) {
      if constexpr (std::is_same_v<V, float>) {
        return std::pow(a, b);
      } else {
        return PowApprox(a, b);
      }
    };
    const V inner = Max(V(1.0f) - power((x + shift) * scale, V(e1)), V(0.0f));
    return Fma(V(1.0f) - power(inner, V(e2)), V(amp), V(offset));
  }

  float shift, scale, offset, amp, e1, e2;
};

void PowerCurveEval(const PowerCurveF& f, float* out, const float* in, int32_t n) {
  ForEachLane(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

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
  D4 p = 1.01875663804580931796e-4;
  for (const double k : {4.97494994976747001425e-1, 4.70579119878881725854, 1.44989225341610930846e1,
                         1.79368678507819816313e1, 7.70838733755885391666}) {
    p = Fma(p, x, D4(k));
  }
  D4 q = x + D4(1.12873587189167450590e1);
  for (const double k : {4.52279145837532221105e1, 8.29875266912776603211e1, 7.11544750618563894466e1,
                         2.31251620126765340583e1}) {
    q = Fma(q, x, D4(k));
  }
  const D4 z = x * x;
  D4 y = (x * z) * (p / q);
  y = _mm256_fnmadd_pd(e.v, _mm256_set1_pd(2.121944400546905827679e-4), y.v);
  y = _mm256_fnmadd_pd(z.v, _mm256_set1_pd(0.5), y.v);
  D4 value = Fma(e, D4(0.693359375), x + y);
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
  D4 r = _mm256_fnmadd_pd(k.v, _mm256_set1_pd(0.693145751953125), t.v);
  r = _mm256_fnmadd_pd(k.v, _mm256_set1_pd(1.42860682030941723212e-6), r.v);
  double factorial = 6227020800.0;  // 13!
  D4 p = 1.0 / factorial;
  for (int j = 12; j >= 2; --j) {
    factorial /= j + 1;
    p = Fma(p, r, D4(1.0 / factorial));
  }
  const D4 poly = Fma(r * r, p, r);
  const D4 scale = _mm256_castsi256_pd(
      _mm256_slli_epi64(_mm256_castpd_si256((k + D4(4503599627371519.0)).v), 52));
  const D4 value = Fma(scale, poly, scale);
  const __m256d beyond = _mm256_cmp_pd(Abs(t).v, _mm256_set1_pd(708.39), _CMP_GE_OQ);
  const __m256d negative = _mm256_cmp_pd(t.v, _mm256_setzero_pd(), _CMP_LT_OQ);
  const __m256d limit = _mm256_blendv_pd(_mm256_set1_pd(__builtin_inf()), _mm256_setzero_pd(), negative);
  return _mm256_blendv_pd(value.v, limit, beyond);
}

// (1 - max(1 - ((x + shift)·scale)^e1, 0)^e2)·amp + offset in double: four lanes per pass with
// the vector power exp(b·ln a), pow for the rest.
void PowerCurveEvalD(const double params[6], double* out, const double* in, int32_t n) {
  const double shift = params[0], scale = params[1], offset = params[2], amp = params[3];
  const double e1 = params[4], e2 = params[5];
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const D4 u = ExpLanesD(D4(e1) * LogLanesD((WideD::Load(in + i) + D4(shift)) * D4(scale)));
    const D4 v = Max(D4(1.0) - u, D4(0.0));
    const D4 w = ExpLanesD(D4(e2) * LogLanesD(v));
    WideD::Store(out + i, Fma(D4(1.0) - w, D4(amp), D4(offset)));
  }
  for (; i < n; ++i) {
    const double v = Max(1.0 - std::pow((in[i] + shift) * scale, e1), 0.0);
    out[i] = Fma(1.0 - std::pow(v, e2), amp, offset);
  }
}

// base + step·trunc((x - origin)·rate), the quotient truncated to a signed 32-bit integer in the
// lanes and in floating point one at a time.
template <typename T>
struct Staircase {
  explicit Staircase(const double* c)
      : origin(static_cast<T>(c[1])), base(static_cast<T>(c[2])), rate(static_cast<T>(c[4])),
        step(static_cast<T>(c[5])) {}
  T origin, base, rate, step;
};

void StaircaseEval(const Staircase<float>& s, float* out, const float* in, int32_t n) {
  ForEachLane<4>(n, [&](auto L, int32_t i) {
    const auto q = (L.Load(in + i) - s.origin) * s.rate;
    if constexpr (kLanes<decltype(L)>) {
      L.Store(out + i, Fma(ToFloat(TruncToInt(q)), s.step, decltype(q)(s.base)));
    } else {
      L.Store(out + i, Fma(std::trunc(q), s.step, s.base));
    }
  });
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

// Level 1 where trunc((x - origin)·rate), a signed 32-bit integer, is odd, else level 0.
template <typename T>
struct SquareWave {
  explicit SquareWave(const double* c)
      : origin(static_cast<T>(c[1])), level0(static_cast<T>(c[2])), level1(static_cast<T>(c[3])),
        rate(static_cast<T>(c[5])) {}
  T origin, level0, level1, rate;
};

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

// The square-wave ramps: each pass of eight (float) or four (double) arguments is its start
// plus k·step, the start advancing by the pass.
template <typename T>
void SquareArguments(T* out, int32_t n, double start, double step) {
  constexpr int32_t kPass = std::is_same_v<T, float> ? 8 : 4;
  double x = start;
  int32_t i = 0;
  for (; i + kPass <= n; i += kPass) {
    for (int32_t k = 0; k < kPass; ++k) {
      out[i + k] = static_cast<T>(x + k * step);
    }
    x += kPass * step;
  }
  for (int32_t k = 0; i < n; ++i, ++k) {
    out[i] = static_cast<T>(x + k * step);
  }
}

}  // namespace

void VecPowerCurve(const double* c, float* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step);
  PowerCurveEval(PowerCurveF(c), out, out, n);
}

void VecPowerCurveMix(const double* c, float* out, const float* in, int32_t n) {
  PowerCurveEval(PowerCurveF(c), out, in, n);
}

void VecPowerCurveMixD(const double* c, double* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step);
  PowerCurveEvalD(c, out, out, n);
}

void VecPowerCurveMixD2(const double* c, double* out, const double* in, int32_t n) {
  PowerCurveEvalD(c, out, in, n);
}

#define LOWDRIFT_VEC_AVX2_CURVE(RampName, ArrayName, T, Record, eval, arguments)          \
  void RampName(const double* c, T* out, double start, double step, int32_t n) {         \
    arguments(out, n, start, step);                                                      \
    eval(Record<T>(c), out, out, n);                                                     \
  }                                                                                      \
  void ArrayName(const double* c, T* out, const T* in, int32_t n) {                      \
    eval(Record<T>(c), out, in, n);                                                      \
  }

LOWDRIFT_VEC_AVX2_CURVE(VecQuantizeInPlace, VecQuantize, float, Staircase, StaircaseEval,
                        CurveArguments)
LOWDRIFT_VEC_AVX2_CURVE(VecQuantizeInPlaceD, VecQuantizeD, double, Staircase, StaircaseEval,
                        CurveArguments)
LOWDRIFT_VEC_AVX2_CURVE(VecSquareFromPhase, VecSquareFromPhaseArray, float, SquareWave,
                        SquareEval, SquareArguments)
LOWDRIFT_VEC_AVX2_CURVE(VecSquareFromPhaseD, VecSquareFromPhaseArrayD, double, SquareWave,
                        SquareEval, SquareArguments)
#undef LOWDRIFT_VEC_AVX2_CURVE

}  // namespace detail::vec_avx2
