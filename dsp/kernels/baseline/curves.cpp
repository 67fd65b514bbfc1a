#include <cmath>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecTableRead.h"

// The power, stair, pulse, saw, triangle and sine segment kernels. The float kernels round the
// record elements they read to float once per call and evaluate at float positions with the
// single-precision functions; the double kernels compute in double throughout. Ramp forms first
// write their positions into out and then apply the array form in place.
namespace detail::vec_baseline {

namespace {

inline float Sin(float x) { return std::sin(x); }
inline double Sin(double x) { return std::sin(x); }
inline float Pow(float x, float y) { return std::pow(x, y); }
inline double Pow(double x, double y) { return std::pow(x, y); }

template <typename T>
T Element(const double* c, int i) {
  return static_cast<T>(c[i]);
}

// (1 - max(1 - ((x + u)·v)^e1, 0)^e2)·scale + offset; only the inner value is limited.
template <typename T>
struct Power {
  explicit Power(const double* c)
      : u(Element<T>(c, 0)), v(Element<T>(c, 1)), offset(Element<T>(c, 2)),
        scale(Element<T>(c, 3)), e1(Element<T>(c, 4)), e2(Element<T>(c, 5)) {}
  T operator()(T x) const {
    const T inner = Max(T(1) - Pow((x + u) * v, e1), T(0));
    return (T(1) - Pow(inner, e2)) * scale + offset;
  }
  T u, v, offset, scale, e1, e2;
};

// x < threshold takes the left curve, anything else the right one.
template <typename T>
struct TwoSidedPower {
  explicit TwoSidedPower(const double* c) : left(c), right(c + 6), threshold(c[12]) {}
  T operator()(T x) const { return x < threshold ? left(x) : right(x); }
  Power<T> left, right;
  T threshold;
};

// trunc((x - x0)·stairsPerUnit)·height + y0, truncated to a 32-bit integer.
template <typename T>
struct Stairs {
  explicit Stairs(const double* c)
      : x0(Element<T>(c, 1)), y0(Element<T>(c, 2)), rate(Element<T>(c, 4)),
        height(Element<T>(c, 5)) {}
  T operator()(T x) const { return static_cast<T>(TruncToInt32((x - x0) * rate)) * height + y0; }
  T x0, y0, rate, height;
};

// Level A where the half period index is even, B where it is odd (bit 0, two's complement).
template <typename T>
struct Pulses {
  explicit Pulses(const double* c)
      : x0(Element<T>(c, 1)), a(Element<T>(c, 2)), b(Element<T>(c, 3)), rate(Element<T>(c, 5)) {}
  T operator()(T x) const { return (TruncToInt32((x - x0) * rate) & 1) != 0 ? b : a; }
  T x0, a, b, rate;
};

template <typename T>
struct Saw {
  explicit Saw(const double* c)
      : x0(Element<T>(c, 1)), offset(Element<T>(c, 2)), amplitude(Element<T>(c, 3)),
        rate(Element<T>(c, 4)) {}
  T operator()(T x) const {
    const T m = (x - x0) * rate;
    return (m - Floor(m)) * amplitude + offset;
  }
  T x0, offset, amplitude, rate;
};

template <typename T>
struct Triangle {
  explicit Triangle(const double* c)
      : x0(Element<T>(c, 1)), offset(Element<T>(c, 2)), amplitude(Element<T>(c, 3)),
        rate(Element<T>(c, 5)) {}
  T operator()(T x) const {
    const T m = (x - x0) * rate;
    return (T(1) - std::fabs(T(2) * (m - Floor(m)) - T(1))) * amplitude + offset;
  }
  T x0, offset, amplitude, rate;
};

// At x0 the sine is at its minimum: the phase offset is -pi/2 in the kernel's precision.
template <typename T>
struct Sine {
  explicit Sine(const double* c)
      : x0(Element<T>(c, 1)), middle(Element<T>(c, 2)), half(Element<T>(c, 3)),
        rate(Element<T>(c, 5)) {}
  T operator()(T x) const {
    return Sin((x - x0) * rate - static_cast<T>(1.5707963267948966)) * half + middle;
  }
  T x0, middle, half, rate;
};

template <typename Out, typename Function>
void Apply(Out* out, const Out* in, int32_t n, const Function& f) {
  for (int32_t i = 0; i < n; ++i) {
    out[i] = f(in[i]);
  }
}

// The positions start + i·step in the ramp lane scheme (as VecLinearRamp and VecRampD).
void Positions(float* out, int32_t n, double start, double step) {
  VecLinearRamp(out, n, start, step);
}
void Positions(double* out, int32_t n, double start, double step) { VecRampD(out, n, start, step); }

// The ramps filled first: a step below 1e-10 holds the start.
template <typename Out>
void FilledPositions(Out* out, int32_t n, double start, double step) {
  if (std::fabs(step) >= 1e-10) {
    Positions(out, n, start, step);
  } else {
    for (int32_t i = 0; i < n; ++i) {
      out[i] = static_cast<Out>(start);
    }
  }
}

}  // namespace

#include "dsp/kernels/common/ZVecPairedPositions.h"

#define LOWDRIFT_VEC_CURVE(RampName, ArrayName, T, Function, positions)                   \
  void RampName(const double* c, T* out, double start, double step, int32_t n) {         \
    positions(out, n, start, step);                                                      \
    Apply(out, out, n, Function<T>(c));                                                  \
  }                                                                                      \
  void ArrayName(const double* c, T* out, const T* in, int32_t n) {                      \
    Apply(out, in, n, Function<T>(c));                                                   \
  }

LOWDRIFT_VEC_CURVE(VecPowerCurve, VecPowerCurveMix, float, Power, FilledPositions)
LOWDRIFT_VEC_CURVE(VecPowerCurveMixD, VecPowerCurveMixD2, double, Power, FilledPositions)
LOWDRIFT_VEC_CURVE(VecQuantizeInPlace, VecQuantize, float, Stairs, FilledPositions)
LOWDRIFT_VEC_CURVE(VecQuantizeInPlaceD, VecQuantizeD, double, Stairs, FilledPositions)
LOWDRIFT_VEC_CURVE(VecSquareFromPhase, VecSquareFromPhaseArray, float, Pulses, PairedPositions)
LOWDRIFT_VEC_CURVE(VecSquareFromPhaseD, VecSquareFromPhaseArrayD, double, Pulses, PairedPositions)
LOWDRIFT_VEC_CURVE(VecSaw, VecSaw2, float, Saw, Positions)
LOWDRIFT_VEC_CURVE(VecSawD, VecSawD2, double, Saw, Positions)
LOWDRIFT_VEC_CURVE(VecTriangle, VecTriangle2, float, Triangle, Positions)
LOWDRIFT_VEC_CURVE(VecTriangleD, VecTriangleD2, double, Triangle, Positions)
LOWDRIFT_VEC_CURVE(VecSine, VecSine2, float, Sine, FilledPositions)
LOWDRIFT_VEC_CURVE(VecSineD, VecSineD2, double, Sine, FilledPositions)
#undef LOWDRIFT_VEC_CURVE

// Float positions, double arithmetic, float result.
void VecPowerCurveMixDouble(const double* c, float* out, const float* in, int32_t n) {
  const TwoSidedPower<double> f(c);
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(f(in[i]));
  }
}

void VecPowerCurveMixD3(const double* c, double* out, const double* in, int32_t n) {
  Apply(out, in, n, TwoSidedPower<double>(c));
}

}  // namespace detail::vec_baseline
