#pragma once

#include <algorithm>
#include <cmath>

// The seven saturation curves of the waveshaper, shared by the baseline block routines and the
// waveshaper's scalar routines so that both compute the same curves. For each: the input
// constant kScale of the anti-aliased path, the curve f(u) for u >= 0 in single precision
// (Value), the odd curve for any u in double precision (Slope, the antiderivative's
// derivative), and its antiderivative F in double precision, Inside for |x| <= 1 and, beyond,
// Outside: the straight line whose slope is the curve's top value. Plain scalar code: every
// build computes it alike.
namespace detail::shaper_curves {

struct Soft1 {
  static constexpr double kScale = 1.5707963267948966;
  static float Value(float u) { return std::sin(u); }
  static double Slope(double u) { return std::sin(u); }
  // 1 - cos(u) on |u| <= π/2, the only range asked for (|x| <= 1), as its series to u^20
  // (what it leaves out is below 2e-17): no call, and no cancellation near 0.
  static double Inside(double u) {
    static constexpr double kTerms[] = {
      0.5,
      -0.041666666666666664,
      0.001388888888888889,
      -2.48015873015873e-05,
      2.755731922398589e-07,
      -2.08767569878681e-09,
      1.1470745597729725e-11,
      -4.779477332387385e-14,
      1.5619206968586225e-16,
      -4.110317623312165e-19};
    const double v = u * u;
    double sum = kTerms[9];
    for (int k = 8; k >= 0; --k) sum = sum * v + kTerms[k];
    return sum * v;
  }
  static double Outside(double u) { return std::fabs(u) - 0.5707963267948966; }
};

struct Soft2 {
  static constexpr double kScale = 1.1941918983186133;
  static float Value(float u) { return u - 0.15f * (u * u) - 0.15f * (u * u * u); }
  static double Slope(double u) { return u - 0.15 * u * std::fabs(u) - 0.15 * (u * u * u); }
  static double Inside(double u) {
    return u * u * (0.5 - 0.05 * std::fabs(u) - 0.0375 * (u * u));
  }
  static double Outside(double u) {
    return 0.7248232177119183 * std::fabs(u) - 0.31394781631824953;
  }
};

struct Soft3 {
  static constexpr double kScale = 1.0;
  static float Value(float u) { return 1.0f - (u - 1.0f) * (u - 1.0f); }
  static double Slope(double u) { return 2.0 * u - u * std::fabs(u); }
  static double Inside(double u) { return std::fabs(u) * -0.3333333333333333 * (u * u) + u * u; }
  static double Outside(double u) { return std::fabs(u) - 0.33333333333333326; }
};

// The curve is m/(u² + 1) on the input magnitude m itself rather than a function of u alone,
// so it has no Value; callers form it from m.
struct Soft4 {
  static constexpr double kScale = 1.0;
  static double Slope(double u) { return u / (u * u + 1.0); }
  static double Inside(double u) { return 0.5 * std::log(u * u + 1.0); }
  static double Outside(double u) { return 0.5 * std::fabs(u) - 0.15342640972002736; }
};

struct Clip1 {
  static constexpr double kScale = 3.141592653589793;
  static float Value(float u) { return std::tanh(u); }
  static double Slope(double u) { return std::tanh(u); }
  static double Inside(double u) { return std::log(std::cosh(std::fabs(u))); }
  static double Outside(double u) { return 0.99627207622075 * std::fabs(u) - 0.6795698613736127; }
};

// 4.394449155 is ln 81 to ten places: it makes F(0) = 0 to that accuracy.
struct Clip2 {
  static constexpr double kScale = 3.0;
  static float Value(float u) { return u * (u * u + 27.0f) / (9.0f * (u * u) + 27.0f); }
  static double Slope(double u) { return u * (u * u + 27.0) / (9.0 * (u * u) + 27.0); }
  static double Inside(double u) {
    return u * u * 0.05555555555555555 - 4.394449155 +
           1.3333333333333333 * std::log(9.0 * (u * u) + 27.0);
  }
  static double Outside(double u) { return std::fabs(u) - 0.651607518834374; }
};

struct Clip3 {
  static constexpr double kScale = 6.283185307179586;
  static float Value(float u) { return std::atan(u); }
  static double Slope(double u) { return std::atan(u); }
  static double Inside(double u) {
    const double a = std::fabs(u);
    return a * std::atan(a) - 0.5 * std::log(u * u + 1.0);
  }
  static double Outside(double u) {
    return 1.4129651365067377 * std::fabs(u) - 1.8503844667068492;
  }
};

// One step of first-order antiderivative anti-aliasing on the input x: the mean of the curve
// over the step from the previous scaled input to this one, (F(u) - F(u'))/(u - u'). Where the
// step is too short for the quotient (a held input), the curve at the step's middle, which is
// the quotient's limit; beyond |x| = 1 that is the top value. Updates the previous input and
// antiderivative.
template <typename C>
double AntialiasedMean(double x, double& lastInput, double& lastIntegral) {
  const double u = C::kScale * x;
  const double integral = std::fabs(x) > 1.0 ? C::Outside(u) : C::Inside(u);
  const double step = u - lastInput;
  // Why the form of the test: a step that is not a number (an input of NaN or infinity) takes
  // the quotient, so that the state is whole again one sample later.
  const double mean = std::fabs(step) <= 1e-10
                          ? C::Slope(std::clamp(u - 0.5 * step, -C::kScale, C::kScale))
                          : (integral - lastIntegral) / step;
  lastInput = u;
  lastIntegral = integral;
  return mean;
}

}  // namespace detail::shaper_curves
