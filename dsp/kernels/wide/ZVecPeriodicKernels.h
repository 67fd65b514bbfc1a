#pragma once

// The saw, triangle and float sine segment kernels. The float kernels round the record entries
// to float once per call and compute in float; the double kernels compute in double. Written once
// over a wide build's lanes, ramps and segment loops, and included inside that build's namespace
// by its periodic.cpp, which adds the double sine (ZVecPeriodicKernelsD.h).

#include "dsp/kernels/wide/ZVecCurveArguments.h"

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

// The sine and cosine polynomials of a - y·π/4 (y the even octant, the reduction in three
// fused parts), in double lanes.
template <typename D>
struct SineCosine {
  D sine, cosine;
};

template <typename D>
SineCosine<D> SineCosineOfOctant(D a, D y) {
  D r = Fma(y, D(-0.7853981554508209), a);
  r = Fma(y, D(-7.946627356147928e-9), r);
  r = Fma(y, D(-3.061616997868383e-17), r);
  const D z = r * r;
  D ps = 1.58962301576546568e-10;
  for (const double k : {-2.50507477628578072e-8, 2.75573136213857245e-6, -1.98412698295895386e-4,
                         8.33333333332211859e-3, -1.66666666666666307e-1}) {
    ps = Fma(ps, z, D(k));
  }
  D pc = -1.13585365213876817e-11;
  for (const double k : {2.08757008419747317e-9, -2.75573141792967388e-7, 2.48015872888517045e-5,
                         -1.38888888888730564e-3, 4.16666666666665929e-2}) {
    pc = Fma(pc, z, D(k));
  }
  return {Fma(r * z, ps, r), Fma(z * z, pc, Fma(z, D(-0.5), D(1.0)))};
}

template <typename Curve>
void FloatArray(const Curve& f, float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

template <typename Curve>
void LaneRamp(const Curve& f, double* out, double start, double step, int32_t n) {
  RampSegment<16>(out, start, step, n, [&](auto x) { return f(x); });
}

template <typename Curve>
void DoubleArray(const Curve& f, double* out, const double* in, int32_t n) {
  ArraySegment<16>(out, in, n, [&](auto x) { return f(x); });
}

// Positions that are the baseline ramp's to the bit, for the curves where a position's last-place
// rounding would move the value too far: the saw at a wrap jumps by its whole amplitude, and the
// float triangle of a short period carries a neighbouring float by twice amp·rate.
template <typename Curve>
void BaselineRamp(const Curve& f, float* out, double start, double step, int32_t n) {
  vec_baseline::VecLinearRamp(out, n, start, step);
  FloatArray(f, out, out, n);
}

template <typename Curve>
void BaselineRamp(const Curve& f, double* out, double start, double step, int32_t n) {
  vec_baseline::VecRampD(out, n, start, step);
  DoubleArray(f, out, out, n);
}

// sin((x - origin)·rate - π/2)·amp + offset, both steps fused: the vector sine in the lanes,
// sinf for the rest. A finite argument too large for the octant gives a signed zero.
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

}  // namespace


#define LOWDRIFT_VEC_WIDE_CYCLE(RampF, ArrayF, RampD, ArrayD, Curve, rampF, rampD)         \
  void RampF(const double* c, float* out, double start, double step, int32_t n) {          \
    rampF(Curve<float>(c), out, start, step, n);                                           \
  }                                                                                        \
  void ArrayF(const double* c, float* out, const float* in, int32_t n) {                   \
    FloatArray(Curve<float>(c), out, in, n);                                               \
  }                                                                                        \
  void RampD(const double* c, double* out, double start, double step, int32_t n) {         \
    rampD(Curve<double>(c), out, start, step, n);                                          \
  }                                                                                        \
  void ArrayD(const double* c, double* out, const double* in, int32_t n) {                 \
    DoubleArray(Curve<double>(c), out, in, n);                                             \
  }

LOWDRIFT_VEC_WIDE_CYCLE(VecSaw, VecSaw2, VecSawD, VecSawD2, SawCurve, BaselineRamp,
                        BaselineRamp)
LOWDRIFT_VEC_WIDE_CYCLE(VecTriangle, VecTriangle2, VecTriangleD, VecTriangleD2, TriangleCurve,
                        BaselineRamp, LaneRamp)
#undef LOWDRIFT_VEC_WIDE_CYCLE

// Arguments filled first, then the sine in place.
void VecSine(const double* c, float* out, double start, double step, int32_t n) {
  CurveArguments(out, n, start, step, VecLinearRamp);
  VecSine2(c, out, out, n);
}

void VecSine2(const double* c, float* out, const float* in, int32_t n) {
  const SineCurveF f(c);
  ForEachLane(n, [&](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}
