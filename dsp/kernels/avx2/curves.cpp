#include <cmath>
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
