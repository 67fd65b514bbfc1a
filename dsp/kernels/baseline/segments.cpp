#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecRampLanes.h"

// The polynomial segment kernels. Each reads a segment's parameter record of doubles; the ramp
// forms evaluate at x_i = start + i·step in the ramp lane scheme (eight elements per step for
// float output, four for double output), the array forms at x_i = in[i].
namespace detail::vec_baseline {

namespace {

// Records: linear [0] end, [1] c0, [2] c1; quadratic [0] c2, [1] c1, [2] c0; mapped quadratic
// as quadratic plus [5] p, [6] q, [7] r, [8] s; cubic [0] c3 .. [3] c0; quartic [0] offset u,
// [1] c4 .. [5] c0. T is double or four double lanes.
template <typename T>
T Quadratic(const double* c, T x) {
  return (x * c[0] + c[1]) * x + c[2];
}

// The coefficients apply to A = sqrt(max(x·r + q, 0))·s + p, so positions below -q/r give p.
template <typename T>
T MappedQuadratic(const double* c, T x) {
  const T a = Sqrt(Max(x * c[7] + c[6], T(0.0))) * c[8] + c[5];
  return (a * c[0] + c[1]) * a + c[2];
}

template <typename T>
T Cubic(const double* c, T x) {
  return ((x * c[0] + c[1]) * x + c[2]) * x + c[3];
}

// The odd part and the rest kept apart: (t·c1 + c0) + t²·((t·c3 + c2) + t²·c4), t = x + u.
template <typename T>
T Quartic(const double* c, T x) {
  const T t = x + c[0];
  const T t2 = t * t;
  return (t * c[4] + c[5]) + t2 * ((t * c[2] + c[3]) + t2 * c[1]);
}

// The quadratic in single precision, at x rounded to float, with coefficients rounded to float.
template <typename T>
T QuadraticSingle(const double* c, T x) {
  return (x * static_cast<float>(c[0]) + static_cast<float>(c[1])) * x + static_cast<float>(c[2]);
}

// x < threshold takes the left quartic, anything else (the threshold and not-a-number too)
// the right one.
double TwoSidedQuartic(const double* c, double x) { return Quartic(x < c[12] ? c : c + 6, x); }

// Ramp and array forms of a double-precision formula, into float or double output.
template <typename Formula>
void RampSegment(float* out, double start, double step, int32_t n, Formula f) {
  ForEachRampLane<2>(n, start, step,
                     [=](auto L, int32_t i, auto x) { L.Store(out + i, ToFloat(f(x))); });
}
template <typename Formula>
void RampSegment(double* out, double start, double step, int32_t n, Formula f) {
  ForEachRampLane<1>(n, start, step, [=](auto L, int32_t i, auto x) { L.Store(out + i, f(x)); });
}
template <typename Formula>
void ArraySegment(float* out, const float* in, int32_t n, Formula f) {
  ForEachLane(n, [=](auto L, int32_t i) {
    L.Store(out + i, ToFloat(f(ToDouble(L.Load(in + i)))));
  });
}
template <typename Formula>
void ArraySegment(double* out, const double* in, int32_t n, Formula f) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, f(L.Load(in + i))); });
}

// The linear ramp with the slope folded in first: d = start·c1 + c0, e = step·c1.
template <typename Out>
void LinearRamp(const double* c, Out* out, double start, double step, int32_t n) {
  RampSegment(out, start * c[2] + c[1], step * c[2], n, [](auto x) { return x; });
}

}  // namespace

#define LOWDRIFT_VEC_SEGMENT_FORMS(RampFloat, ArrayFloat, RampDouble, ArrayDouble, formula)  \
  void RampFloat(const double* c, float* out, double start, double step, int32_t n) {      \
    RampSegment(out, start, step, n, [=](auto x) { return formula(c, x); });               \
  }                                                                                        \
  void ArrayFloat(const double* c, float* out, const float* in, int32_t n) {               \
    ArraySegment(out, in, n, [=](auto x) { return formula(c, x); });                       \
  }                                                                                        \
  void RampDouble(const double* c, double* out, double start, double step, int32_t n) {    \
    RampSegment(out, start, step, n, [=](auto x) { return formula(c, x); });               \
  }                                                                                        \
  void ArrayDouble(const double* c, double* out, const double* in, int32_t n) {            \
    ArraySegment(out, in, n, [=](auto x) { return formula(c, x); });                       \
  }

LOWDRIFT_VEC_SEGMENT_FORMS(VecQuadraticSqrt, VecQuadraticSqrt2, VecQuadraticSqrtD,
                           VecQuadraticSqrt2D, MappedQuadratic)
LOWDRIFT_VEC_SEGMENT_FORMS(VecCubicA, VecCubicB, VecCubicAD, VecCubicBD, Cubic)
LOWDRIFT_VEC_SEGMENT_FORMS(VecQuarticRamp, VecQuarticArray, VecOddEvenPoly, VecOddEvenPoly2,
                           Quartic)
#undef LOWDRIFT_VEC_SEGMENT_FORMS

void VecRampFloat(const double* c, float* out, double start, double step, int32_t n) {
  LinearRamp(c, out, start, step, n);
}

void VecRampDouble2(const double* c, double* out, double start, double step, int32_t n) {
  LinearRamp(c, out, start, step, n);
}

void VecLinearArray(const double* c, float* out, const float* in, int32_t n) {
  VecScaleOffset(out, in, n, static_cast<float>(c[2]), static_cast<float>(c[1]));
}

void VecLinearArrayD(const double* c, double* out, const double* in, int32_t n) {
  VecScaleOffsetD(out, in, n, c[2], c[1]);
}

// The single-precision quadratic: positions rounded to float, then evaluated in float.
void VecQuadraticA(const double* c, float* out, double start, double step, int32_t n) {
  ForEachRampLane<2>(n, start, step, [=](auto L, int32_t i, auto x) {
    L.Store(out + i, QuadraticSingle(c, ToFloat(x)));
  });
}

void VecQuadraticB(const double* c, float* out, const float* in, int32_t n) {
  ForEachLane(n, [=](auto L, int32_t i) { L.Store(out + i, QuadraticSingle(c, L.Load(in + i))); });
}

void VecQuadraticAD(const double* c, double* out, double start, double step, int32_t n) {
  RampSegment(out, start, step, n, [=](auto x) { return Quadratic(c, x); });
}

void VecQuadraticBD(const double* c, double* out, const double* in, int32_t n) {
  ArraySegment(out, in, n, [=](auto x) { return Quadratic(c, x); });
}

void VecQuarticTwoSided(const double* c, float* out, const float* in, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(TwoSidedQuartic(c, in[i]));
  }
}

void VecTwoSidedPoly(const double* c, double* out, const double* in, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    out[i] = TwoSidedQuartic(c, in[i]);
  }
}

}  // namespace detail::vec_baseline
