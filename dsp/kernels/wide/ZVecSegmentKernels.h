#pragma once

// The polynomial segment kernels with fused Horner and Estrin steps. Records: quadratic [0] a,
// [1] b, [2] c; square-root quadratic as quadratic plus [5] s0, [6] u0, [7] u1, [8] s1; cubic
// [0] a .. [3] d; quartic [0] shift, [1] c4 .. [5] c0; two-sided quartic two quartic sets and
// [12] the threshold.
// Written once over a wide build's lanes, ramps and segment loops (RampSegment, ArraySegment),
// and included inside that build's namespace by its segments.cpp.

namespace {

template <typename T>
T SegmentQuadratic(const double* c, T x) {
  return Fma(Fma(T(c[0]), x, T(c[1])), x, T(c[2]));
}

// s = s1·sqrt(max(u1·x + u0, 0)) + s0, a value that is not a number counting as below 0. The
// root's argument rounds twice, as in the baseline: next to the root the square root would turn a
// fused step's one rounding apart into far more than the lanes may differ by.
template <typename T>
T SegmentSqrtQuadratic(const double* c, T x) {
  const T s = Fma(T(c[8]), Sqrt(Max(T(c[7]) * x + T(c[6]), T(0.0))), T(c[5]));
  return SegmentQuadratic(c, s);
}

template <typename T>
T SegmentCubic(const double* c, T x) {
  return Fma(Fma(Fma(T(c[0]), x, T(c[1])), x, T(c[2])), x, T(c[3]));
}

// At t = x + shift (the ramp forms pass t itself): every step fused in the lanes; one at a time
// t²·((c3·t + c2) + c4·t²) + (c1·t + c0) with only the outer step fused.
template <typename T>
T SegmentQuarticAt(const double* c, T t) {
  const T t2 = t * t;
  if constexpr (!std::is_same_v<T, double>) {
    return Fma(Fma(T(c[1]), t2, Fma(T(c[2]), t, T(c[3]))), t2, Fma(T(c[4]), t, T(c[5])));
  } else {
    return Fma(t2, (c[2] * t + c[3]) + c[1] * t2, c[4] * t + c[5]);
  }
}

template <typename T>
T SegmentQuartic(const double* c, T x) {
  return SegmentQuarticAt(c, x + T(c[0]));
}

// Below the threshold the first set, anything else (the threshold and not-a-number too) the
// second; the lanes evaluate both.
template <typename T>
T SegmentTwoSided(const double* c, T x) {
  if constexpr (!std::is_same_v<T, double>) {
    return Select(x < T(c[12]), SegmentQuartic(c, x), SegmentQuartic(c + 6, x));
  } else {
    return SegmentQuartic(x < c[12] ? c : c + 6, x);
  }
}

// The single-precision quadratic, coefficients rounded to float.
template <typename T>
T SegmentQuadraticSingle(const double* c, T x) {
  return Fma(Fma(x, static_cast<float>(c[0]), T(static_cast<float>(c[1]))), x,
             T(static_cast<float>(c[2])));
}

}  // namespace

#define LOWDRIFT_VEC_WIDE_SEGMENT(Name, Out, kBlock, formula)                            \
  void Name(const double* c, Out* out, double start, double step, int32_t n) {           \
    RampSegment<kBlock>(out, start, step, n, [=](auto x) { return formula(c, x); });      \
  }
#define LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(Name, Out, kBlock, formula)                      \
  void Name(const double* c, Out* out, const Out* in, int32_t n) {                        \
    ArraySegment<kBlock>(out, in, n, [=](auto x) { return formula(c, x); });              \
  }

LOWDRIFT_VEC_WIDE_SEGMENT(VecQuadraticSqrt, float, 8, SegmentSqrtQuadratic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecQuadraticSqrt2, float, 8, SegmentSqrtQuadratic)
LOWDRIFT_VEC_WIDE_SEGMENT(VecCubicA, float, 8, SegmentCubic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecCubicB, float, 8, SegmentCubic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecQuarticArray, float, 8, SegmentQuartic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecQuarticTwoSided, float, 8, SegmentTwoSided)
LOWDRIFT_VEC_WIDE_SEGMENT(VecQuadraticAD, double, 16, SegmentQuadratic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecQuadraticBD, double, 16, SegmentQuadratic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecQuadraticSqrt2D, double, 4, SegmentSqrtQuadratic)
LOWDRIFT_VEC_WIDE_SEGMENT(VecCubicAD, double, 16, SegmentCubic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecCubicBD, double, 16, SegmentCubic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecOddEvenPoly2, double, 8, SegmentQuartic)
LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY(VecTwoSidedPoly, double, 4, SegmentTwoSided)
#undef LOWDRIFT_VEC_WIDE_SEGMENT
#undef LOWDRIFT_VEC_WIDE_SEGMENT_ARRAY

// The baseline ramp's positions to the bit, for the same reason as the root's argument.
void VecQuadraticSqrtD(const double* c, double* out, double start, double step, int32_t n) {
  vec_baseline::VecRampD(out, n, start, step);
  VecQuadraticSqrt2D(c, out, out, n);
}

// The quartic ramps ramp t itself, from start + shift.
void VecQuarticRamp(const double* c, float* out, double start, double step, int32_t n) {
  RampSegment<8>(out, start + c[0], step, n, [=](auto t) { return SegmentQuarticAt(c, t); });
}

void VecOddEvenPoly(const double* c, double* out, double start, double step, int32_t n) {
  RampSegment<8>(out, start + c[0], step, n, [=](auto t) { return SegmentQuarticAt(c, t); });
}

// The line's output is itself a ramp: from slope·start + offset (fused) by slope·step.
void VecRampFloat(const double* c, float* out, double start, double step, int32_t n) {
  ForEachRampBlock<32>(n, Fma(c[2], start, c[1]), c[2] * step,
                       [=](auto L, int32_t i, auto v) { L.Store(out + i, v); });
}

void VecRampDouble2(const double* c, double* out, double start, double step, int32_t n) {
  VecRampD(out, n, Fma(c[2], start, c[1]), c[2] * step);
}

// The single-precision quadratic: positions built in double, rounded to float, evaluated in float.
void VecQuadraticA(const double* c, float* out, double start, double step, int32_t n) {
  ForEachRampBlock<32>(n, start, step, [=](auto L, int32_t i, auto x) {
    L.Store(out + i, SegmentQuadraticSingle(c, x));
  });
}

void VecQuadraticB(const double* c, float* out, const float* in, int32_t n) {
  ForEachBlock<32>(n, [=](auto L, int32_t i) {
    L.Store(out + i, SegmentQuadraticSingle(c, L.Load(in + i)));
  });
}
