#include <cmath>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecShapers.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

// First-order antiderivative anti-aliasing: the output is the mean of the curve over the line
// from the previous input to the current one, (F(u) - F(u_prev))/(u - u_prev) on the scaled
// input u = a·x, kept from the last step while the two inputs lie within 1e-10. Beyond |x| = 1
// the antiderivative continues as a straight line whose slope is the curve's top value. One
// sample at a time in double precision; the state carries over exactly, so block boundaries do
// not change the output.
namespace detail::vec_baseline {

namespace {

struct Soft1 {
  static constexpr double kScale = 1.5707963267948966;
  static double Inside(double u) { return 1.0 - std::cos(u); }
  static double Outside(double u) { return std::fabs(u) - 0.5707963267948966; }
};

struct Soft2 {
  static constexpr double kScale = 1.1941918983186133;
  static double Inside(double u) {
    return u * u * (0.5 - 0.05 * std::fabs(u) - 0.0375 * (u * u));
  }
  static double Outside(double u) {
    return 0.7248232177119183 * std::fabs(u) - 0.31394781631824953;
  }
};

struct Soft3 {
  static constexpr double kScale = 1.0;
  static double Inside(double u) { return std::fabs(u) * -0.3333333333333333 * (u * u) + u * u; }
  static double Outside(double u) { return std::fabs(u) - 0.33333333333333326; }
};

struct Soft4 {
  static constexpr double kScale = 1.0;
  static double Inside(double u) { return 0.5 * std::log(u * u + 1.0); }
  static double Outside(double u) { return 0.5 * std::fabs(u) - 0.15342640972002736; }
};

struct Clip1 {
  static constexpr double kScale = 3.141592653589793;
  static double Inside(double u) { return std::log(std::cosh(std::fabs(u))); }
  static double Outside(double u) { return 0.99627207622075 * std::fabs(u) - 0.6795698613736127; }
};

// 4.394449155 is ln 81 to ten places: it makes F(0) = 0 to that accuracy.
struct Clip2 {
  static constexpr double kScale = 3.0;
  static double Inside(double u) {
    return u * u * 0.05555555555555555 - 4.394449155 +
           1.3333333333333333 * std::log(9.0 * (u * u) + 27.0);
  }
  static double Outside(double u) { return std::fabs(u) - 0.651607518834374; }
};

struct Clip3 {
  static constexpr double kScale = 6.283185307179586;
  static double Inside(double u) {
    const double a = std::fabs(u);
    return a * std::atan(a) - 0.5 * std::log(u * u + 1.0);
  }
  static double Outside(double u) {
    return 1.4129651365067377 * std::fabs(u) - 1.8503844667068492;
  }
};

template <typename Curve>
void AntialiasedBlock(const ZWaveshaper* shaper, ZShaperAntialiasState* state, const float* in,
                      float* out, int32_t n) {
  const float m = shaper->mix;
  const float e = shaper->evenHarmonics;
  const float s = shaper->outputScale;
  double lastInput = state->lastInput;
  double lastIntegral = state->lastIntegral;
  double slope = state->lastOutput;
  for (int32_t i = 0; i < n; ++i) {
    const float x = in[i];
    const double xd = x;
    const double u = Curve::kScale * xd;
    const double integral = std::fabs(xd) > 1.0 ? Curve::Outside(u) : Curve::Inside(u);
    if (std::fabs(u - lastInput) > 1e-10) {
      slope = (integral - lastIntegral) / (u - lastInput);
    }
    const float w = static_cast<float>(slope) * s;
    const float d = w - x;
    const float least = Min(std::fabs(w), std::fabs(d));
    out[i] = x + (d + e * (least * least)) * m;
    lastInput = u;
    lastIntegral = integral;
  }
  state->lastInput = lastInput;
  state->lastIntegral = lastIntegral;
  state->lastOutput = slope;
}

constexpr ZShaperBlockKernel kRoutines[kShaperCurves] = {
    AntialiasedBlock<Soft1>, AntialiasedBlock<Soft2>, AntialiasedBlock<Soft3>,
    AntialiasedBlock<Soft4>, AntialiasedBlock<Clip1>, AntialiasedBlock<Clip2>,
    AntialiasedBlock<Clip3>};

}  // namespace

ZShaperBlockKernel AntialiasedShaper(int curve) { return kRoutines[curve]; }

}  // namespace detail::vec_baseline
