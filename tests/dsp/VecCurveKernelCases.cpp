#include <emmintrin.h>

#include <cmath>

#include "tests/dsp/VecKernelCases.h"

// References of the power, stair, pulse, saw, triangle and sine segment kernels, in the
// precision of each kernel, at positions made as each ramp form makes them.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

template <typename T>
T Trunc(T v) {
  return static_cast<T>(sizeof(T) == 4 ? _mm_cvttss_si32(_mm_set_ss(static_cast<float>(v)))
                                       : _mm_cvttsd_si32(_mm_set_sd(static_cast<double>(v))));
}
template <typename T>
T At(const double* c, int i) {
  return static_cast<T>(c[i]);
}

template <typename T>
T Power(const double* c, T x) {
  const T inner = T(1) - std::pow((x + At<T>(c, 0)) * At<T>(c, 1), At<T>(c, 4));
  return (T(1) - std::pow(inner > T(0) ? inner : T(0), At<T>(c, 5))) * At<T>(c, 3) + At<T>(c, 2);
}
template <typename T>
T Stairs(const double* c, T x) {
  return Trunc((x - At<T>(c, 1)) * At<T>(c, 4)) * At<T>(c, 5) + At<T>(c, 2);
}
template <typename T>
T Pulses(const double* c, T x) {
  const T m = (x - At<T>(c, 1)) * At<T>(c, 5);
  const int32_t k = sizeof(T) == 4 ? _mm_cvttss_si32(_mm_set_ss(static_cast<float>(m)))
                                   : _mm_cvttsd_si32(_mm_set_sd(static_cast<double>(m)));
  return (k & 1) != 0 ? At<T>(c, 3) : At<T>(c, 2);
}
template <typename T>
T Saw(const double* c, T x) {
  const T m = (x - At<T>(c, 1)) * At<T>(c, 4);
  return (m - std::floor(m)) * At<T>(c, 3) + At<T>(c, 2);
}
template <typename T>
T Triangle(const double* c, T x) {
  const T m = (x - At<T>(c, 1)) * At<T>(c, 5);
  return (T(1) - std::fabs(T(2) * (m - std::floor(m)) - T(1))) * At<T>(c, 3) + At<T>(c, 2);
}
template <typename T>
T Sine(const double* c, T x) {
  return std::sin((x - At<T>(c, 1)) * At<T>(c, 5) - static_cast<T>(1.5707963267948966)) *
             At<T>(c, 3) + At<T>(c, 2);
}
double TwoSidedPower(const double* c, double x) {
  return x < c[12] ? Power(c, x) : Power(c + 6, x);
}

enum class Walk { FilledFirst, Lanes, Pairs };

template <typename T>
std::vector<T> PositionsOf(Walk ramp, int32_t n, double start, double step) {
  std::vector<T> x(n > 0 ? n : 0);
  if (ramp == Walk::Pairs) {
    double at = start;
    for (int32_t i = 0; i < n; i += 2) {
      x[i] = static_cast<T>(at);
      if (i + 1 < n) {
        x[i + 1] = static_cast<T>(at + step);
      }
      at += 2.0 * step;
    }
    return x;
  }
  const bool still = ramp == Walk::FilledFirst && !(std::fabs(step) >= 1e-10);
  const std::vector<double> lanes = LaneRamp(n, start, step, sizeof(T) == 4 ? 8 : 4);
  for (int32_t i = 0; i < n; ++i) {
    x[i] = static_cast<T>(still ? start : lanes[i]);
  }
  return x;
}

template <typename T>
Case RampCase(void (*ZVecKernelBuilds::*kernel)(const double*, T*, double, double, int32_t),
              T (*value)(const double*, T), Walk ramp) {
  return [=](const B& b, const Trial& t) {
    for (double step : {t.Scalar(-0.01f, 0.01f) / 3.0, 0.0}) {
      const std::vector<double> c = SegmentRecord(t);
      const double start = t.Scalar(-2, 2);
      const std::vector<T> x = PositionsOf<T>(ramp, t.n, start, step);
      std::vector<T> expected(x.size());
      for (size_t i = 0; i < x.size(); ++i) {
        expected[i] = value(c.data(), x[i]);
      }
      auto out = Guarded<T>(t.n, t.offset);
      (b.*kernel)(c.data(), out.data(), start, step, t.n);
      Matches(out.data(), expected, 0, "out");
      out.GuardsIntact("out");
    }
  };
}

template <typename T, typename Value>
Case ArrayCase(void (*ZVecKernelBuilds::*kernel)(const double*, T*, const T*, int32_t),
               Value value) {
  return [=](const B& b, const Trial& t) {
    const std::vector<double> c = SegmentRecord(t);
    auto in = t.Random<T>(t.n);
    auto out = Guarded<T>(t.n, t.offset);
    std::vector<T> expected(t.Count());
    for (int i = 0; i < t.Count(); ++i) {
      expected[i] = static_cast<T>(value(c.data(), in.data()[i]));
    }
    (b.*kernel)(c.data(), out.data(), in.data(), t.n);
    Matches(out.data(), expected, 0, "out");
    (b.*kernel)(c.data(), in.data(), in.data(), t.n);
    Matches(in.data(), expected, 0, "in place");
    out.GuardsIntact("out");
  };
}

constexpr Slack kVectorPowerSlackD = {8, 1e-5, 1e-9, 1e-9};
constexpr Slack kVectorSineSlack = {8, 2e-5, 1e-9};

}  // namespace

void AddCurveCases(std::map<std::string, KernelCase>& cases) {
  cases.insert({
      // The lanes raise with the vector logarithm and exponential, whose rounding grows with
      // the exponent b·ln a.
      {"VecPowerCurve",
       {RampCase<float>(&B::VecPowerCurve, Power<float>, Walk::FilledFirst), Values::Normal,
        kVectorPowerSlack}},
      {"VecPowerCurveMix",
       {ArrayCase<float>(&B::VecPowerCurveMix, Power<float>), Values::Normal, kVectorPowerSlack}},
      {"VecPowerCurveMixDouble", {ArrayCase<float>(&B::VecPowerCurveMixDouble, TwoSidedPower)}},
      {"VecQuantizeInPlace",
       {RampCase<float>(&B::VecQuantizeInPlace, Stairs<float>, Walk::FilledFirst)}},
      {"VecQuantize", {ArrayCase<float>(&B::VecQuantize, Stairs<float>)}},
      {"VecSquareFromPhase", {RampCase<float>(&B::VecSquareFromPhase, Pulses<float>, Walk::Pairs)}},
      {"VecSquareFromPhaseArray", {ArrayCase<float>(&B::VecSquareFromPhaseArray, Pulses<float>)}},
      {"VecSaw", {RampCase<float>(&B::VecSaw, Saw<float>, Walk::Lanes)}},
      {"VecSaw2", {ArrayCase<float>(&B::VecSaw2, Saw<float>)}},
      {"VecTriangle", {RampCase<float>(&B::VecTriangle, Triangle<float>, Walk::Lanes)}},
      {"VecTriangle2", {ArrayCase<float>(&B::VecTriangle2, Triangle<float>)}},
      // The lanes' vector sine reduces in single precision, which loses a little as the
      // argument grows.
      {"VecSine",
       {RampCase<float>(&B::VecSine, Sine<float>, Walk::FilledFirst), Values::Normal,
        kVectorSineSlack}},
      {"VecSine2", {ArrayCase<float>(&B::VecSine2, Sine<float>), Values::Normal, kVectorSineSlack}},
      {"VecPowerCurveMixD",
       {RampCase<double>(&B::VecPowerCurveMixD, Power<double>, Walk::FilledFirst), Values::Normal,
        kVectorPowerSlackD}},
      {"VecPowerCurveMixD2",
       {ArrayCase<double>(&B::VecPowerCurveMixD2, Power<double>), Values::Normal,
        kVectorPowerSlackD}},
      {"VecPowerCurveMixD3", {ArrayCase<double>(&B::VecPowerCurveMixD3, TwoSidedPower)}},
      {"VecQuantizeInPlaceD",
       {RampCase<double>(&B::VecQuantizeInPlaceD, Stairs<double>, Walk::FilledFirst)}},
      {"VecQuantizeD", {ArrayCase<double>(&B::VecQuantizeD, Stairs<double>)}},
      {"VecSquareFromPhaseD",
       {RampCase<double>(&B::VecSquareFromPhaseD, Pulses<double>, Walk::Pairs)}},
      {"VecSquareFromPhaseArrayD",
       {ArrayCase<double>(&B::VecSquareFromPhaseArrayD, Pulses<double>)}},
      {"VecSawD", {RampCase<double>(&B::VecSawD, Saw<double>, Walk::Lanes)}},
      {"VecSawD2", {ArrayCase<double>(&B::VecSawD2, Saw<double>)}},
      {"VecTriangleD", {RampCase<double>(&B::VecTriangleD, Triangle<double>, Walk::Lanes)}},
      {"VecTriangleD2", {ArrayCase<double>(&B::VecTriangleD2, Triangle<double>)}},
      {"VecSineD", {RampCase<double>(&B::VecSineD, Sine<double>, Walk::FilledFirst)}},
      {"VecSineD2", {ArrayCase<double>(&B::VecSineD2, Sine<double>)}},
  });
}

}  // namespace vectest
