#include <cmath>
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
      // t·0 is the signed zero, or not a number for an infinite t.
      const V s = Select(Abs(t) * 1.2732395f >= V(2147483648.0f), t * 0.0f, SinApprox(t));
      return Fma(s, V(amp), V(offset));
    } else {
      return Fma(std::sin(t), amp, offset);
    }
  }
  float origin, offset, amp, rate;
};

}  // namespace

void VecSaw(const double* c, float* out, double start, double step, int32_t n) {
  FloatRamp(SawCurve<float>(c), out, start, step, n);
}
void VecSaw2(const double* c, float* out, const float* in, int32_t n) {
  FloatArray(SawCurve<float>(c), out, in, n);
}
void VecTriangle(const double* c, float* out, double start, double step, int32_t n) {
  FloatRamp(TriangleCurve<float>(c), out, start, step, n);
}
void VecTriangle2(const double* c, float* out, const float* in, int32_t n) {
  FloatArray(TriangleCurve<float>(c), out, in, n);
}
void VecSawD(const double* c, double* out, double start, double step, int32_t n) {
  DoubleRamp(SawCurve<double>(c), out, start, step, n);
}
void VecSawD2(const double* c, double* out, const double* in, int32_t n) {
  DoubleArray(SawCurve<double>(c), out, in, n);
}
void VecTriangleD(const double* c, double* out, double start, double step, int32_t n) {
  DoubleRamp(TriangleCurve<double>(c), out, start, step, n);
}
void VecTriangleD2(const double* c, double* out, const double* in, int32_t n) {
  DoubleArray(TriangleCurve<double>(c), out, in, n);
}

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

}  // namespace detail::vec_avx2
