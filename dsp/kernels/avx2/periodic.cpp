#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/avx2/ZVecAvx2Math.h"
#include "dsp/kernels/avx2/ZVecAvx2Ramps.h"
#include "dsp/kernels/avx2/ZVecAvx2Segments.h"

// The saw, triangle and sine segment kernels. The float kernels round the record entries to
// float once per call and compute in float; the double kernels compute in double.
namespace detail::vec_avx2 {

namespace {

// u = (x - origin)·rate (two roundings) and its fractional part.
template <typename T>
struct Cycle {
  Cycle(const double* c, int rateAt)
      : origin(static_cast<T>(c[1])), offset(static_cast<T>(c[2])), amp(static_cast<T>(c[3])),
        rate(static_cast<T>(c[rateAt])) {}
  template <typename V>
  V Fraction(V x) const {
    const V u = (x - V(origin)) * V(rate);
    return u - Floor(u);
  }
  T origin, offset, amp, rate;
};

// amp·f + offset, fused.
template <typename T>
struct SawCurve : Cycle<T> {
  explicit SawCurve(const double* c) : Cycle<T>(c, 4) {}
  template <typename V>
  V operator()(V x) const {
    return Fma(V(this->amp), this->Fraction(x), V(this->offset));
  }
};

// amp·(1 - |2·f - 1|) + offset, 2·f - 1 and the last step fused.
template <typename T>
struct TriangleCurve : Cycle<T> {
  explicit TriangleCurve(const double* c) : Cycle<T>(c, 5) {}
  template <typename V>
  V operator()(V x) const {
    const V edge = Fma(V(T(2)), this->Fraction(x), V(T(-1)));
    return Fma(V(this->amp), V(T(1)) - Abs(edge), V(this->offset));
  }
};

template <typename Curve>
void FloatRamp(const Curve& f, float* out, double start, double step, int32_t n) {
  ForEachRampBlock<16>(n, start, step, [&](auto L, int32_t i, auto x) { L.Store(out + i, f(x)); });
}

template <typename Curve>
void FloatArray(const Curve& f, float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

template <typename Curve>
void DoubleRamp(const Curve& f, double* out, double start, double step, int32_t n) {
  RampSegment<16>(out, start, step, n, [&](auto x) { return f(x); });
}

template <typename Curve>
void DoubleArray(const Curve& f, double* out, const double* in, int32_t n) {
  ArraySegment<16>(out, in, n, [&](auto x) { return f(x); });
}

// sin((x - origin)·rate - π/2)·amp + offset, both steps fused: the vector sine in eight and
// four lanes, sinf for the rest. A finite argument too large for the octant gives a signed zero.
struct SineCurveF {
  explicit SineCurveF(const double* c)
      : origin(static_cast<float>(c[1])), offset(static_cast<float>(c[2])),
        amp(static_cast<float>(c[3])), rate(static_cast<float>(c[5])) {}
  template <typename V>
  V operator()(V x) const {
    const V t = Fma(x - origin, V(rate), V(-1.5707964f));
    if constexpr (!std::is_same_v<V, float>) {
      return Fma(SinApprox(t), V(amp), V(offset));
    } else {
      return Fma(std::sin(t), amp, offset);
    }
  }
  float origin, offset, amp, rate;
};

// sin(t) in four double lanes: octant j = (trunc(|t|·4/π) + 1) with bit 0 cleared, a
// three-part reduction by π/4, the sine polynomial where bit 1 of j is clear, else the cosine
// one; the sign of t exclusive-or bit 2 of j. A finite argument too large for the octant gives
// a signed zero.
D4 SineLanesD(D4 t) {
  const D4 a = Abs(t);
  __m128i j = _mm256_cvttpd_epi32((a * 1.2732395447351628).v);
  j = _mm_and_si128(_mm_add_epi32(j, _mm_set1_epi32(1)), _mm_set1_epi32(~1));
  const D4 y = _mm256_cvtepi32_pd(j);
  D4 r = _mm256_fnmadd_pd(y.v, _mm256_set1_pd(0.7853981554508209), a.v);
  r = _mm256_fnmadd_pd(y.v, _mm256_set1_pd(7.946627356147928e-9), r.v);
  r = _mm256_fnmadd_pd(y.v, _mm256_set1_pd(3.061616997868383e-17), r.v);
  const D4 z = r * r;
  D4 ps = 1.58962301576546568e-10;
  for (const double k : {-2.50507477628578072e-8, 2.75573136213857245e-6, -1.98412698295895386e-4,
                         8.33333333332211859e-3, -1.66666666666666307e-1}) {
    ps = Fma(ps, z, D4(k));
  }
  D4 pc = -1.13585365213876817e-11;
  for (const double k : {2.08757008419747317e-9, -2.75573141792967388e-7, 2.48015872888517045e-5,
                         -1.38888888888730564e-3, 4.16666666666665929e-2}) {
    pc = Fma(pc, z, D4(k));
  }
  const D4 sine = Fma(r * z, ps, r);
  const D4 cosine = Fma(z * z, pc, _mm256_fnmadd_pd(z.v, _mm256_set1_pd(0.5), _mm256_set1_pd(1.0)));
  const __m256i bits = _mm256_cvtepi32_epi64(j);
  const __m256i useCosine = _mm256_cmpeq_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(2)),
                                               _mm256_set1_epi64x(2));
  const __m256d value = _mm256_blendv_pd(sine.v, cosine.v, _mm256_castsi256_pd(useCosine));
  const __m256d sign = _mm256_xor_pd(
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(4)), 61)),
      _mm256_and_pd(t.v, _mm256_set1_pd(-0.0)));
  const D4 result = _mm256_xor_pd(value, sign);
  return _mm256_blendv_pd(result.v, (t * 0.0).v,
                          _mm256_cmp_pd((a * 1.2732395447351628).v, _mm256_set1_pd(2147483648.0),
                                        _CMP_GE_OQ));
}

// sin((x - origin)·rate - π/2)·amp + offset, both steps fused: four lanes per pass, sin for the
// rest.
void SineEvalD(const double params[4], double* out, const double* in, int32_t n) {
  const double origin = params[0], rate = params[1], offset = params[2], amp = params[3];
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const D4 t = Fma(WideD::Load(in + i) - D4(origin), D4(rate), D4(-1.5707963267948966));
    WideD::Store(out + i, Fma(SineLanesD(t), D4(amp), D4(offset)));
  }
  for (; i < n; ++i) {
    out[i] = Fma(std::sin(Fma(in[i] - origin, rate, -1.5707963267948966)), amp, offset);
  }
}

}  // namespace

#define LOWDRIFT_VEC_AVX2_CYCLE(RampF, ArrayF, RampD, ArrayD, Curve)                       \
  void RampF(const double* c, float* out, double start, double step, int32_t n) {          \
    FloatRamp(Curve<float>(c), out, start, step, n);                                       \
  }                                                                                        \
  void ArrayF(const double* c, float* out, const float* in, int32_t n) {                   \
    FloatArray(Curve<float>(c), out, in, n);                                               \
  }                                                                                        \
  void RampD(const double* c, double* out, double start, double step, int32_t n) {         \
    DoubleRamp(Curve<double>(c), out, start, step, n);                                     \
  }                                                                                        \
  void ArrayD(const double* c, double* out, const double* in, int32_t n) {                 \
    DoubleArray(Curve<double>(c), out, in, n);                                             \
  }

LOWDRIFT_VEC_AVX2_CYCLE(VecSaw, VecSaw2, VecSawD, VecSawD2, SawCurve)
LOWDRIFT_VEC_AVX2_CYCLE(VecTriangle, VecTriangle2, VecTriangleD, VecTriangleD2, TriangleCurve)
#undef LOWDRIFT_VEC_AVX2_CYCLE

// Arguments filled first (start everywhere when the step is below 1e-10), then the sine in place.
void VecSine(const double* c, float* out, double start, double step, int32_t n) {
  if (std::fabs(step) >= 1e-10) {
    VecLinearRamp(out, n, start, step);
  } else {
    const float x = static_cast<float>(start);
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(x)); });
  }
  VecSine2(c, out, out, n);
}

void VecSine2(const double* c, float* out, const float* in, int32_t n) {
  const SineCurveF f(c);
  ForEachLane(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

void VecSineD(const double* c, double* out, double start, double step, int32_t n) {
  if (std::fabs(step) >= 1e-10) {
    VecRampD(out, n, start, step);
  } else {
    ForEachBlockD<16>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(start)); });
  }
  VecSineD2(c, out, out, n);
}

void VecSineD2(const double* c, double* out, const double* in, int32_t n) {
  const double params[4] = {c[1], c[5], c[2], c[3]};
  SineEvalD(params, out, in, n);
}

}  // namespace detail::vec_avx2
