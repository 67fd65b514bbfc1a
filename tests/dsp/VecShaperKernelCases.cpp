#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/blocks/ZWaveshaper.h"
#include "tests/dsp/VecKernelCases.h"

// References of the waveshaper routines, reached through the selector as the waveshaper reaches
// them: every type and flag combination, each routine against its scalar formula.
namespace vectest {

namespace {

using B = ZVecKernelBuilds;

// The curve constants k1 and k2 of types 0..6 at threshold 0.
constexpr float kInputScale[] = {1.5707964f, 1.1941919f, 1.0f, 1.0f, 3.1415927f, 3.0f, 6.2831855f};
constexpr float kOutputScale[] = {0.63661975f, 0.83738637f, 0.5f, 1.0f,
                                  0.31830987f, 0.33333334f, 0.15915494f};

float CurveOf(int curve, const ZWaveshaper& w, float d, bool g) {
  const float v = w.curveInputScale * d;
  const float k2 = w.curveOutputScale;
  switch (curve) {
    case 0: return std::sin(v) * k2;
    case 1: return (v - 0.15f * (v * v) - 0.15f * (v * v * v)) * k2;
    case 2: return (1.0f - (v - 1.0f) * (v - 1.0f)) * k2;
    case 3: return Quotient(d, 1.0f + v * v, g);
    case 4: return std::tanh(v) * k2;
    case 5: return Quotient(v * (v * v + 27.0f), 9.0f * (v * v) + 27.0f, g) * k2;
    default: return std::atan(v) * k2;
  }
}

// From 2^31 on (and for infinity and NaN) the fold is 0.
float FoldBack(float a) {
  if (!(a < 2147483648.0f)) return 0.0f;
  const int32_t n = _mm_cvttss_si32(_mm_set_ss(a));
  const float r = a - static_cast<float>(n);
  return n % 2 != 0 ? 1.0f - r : r;
}

float Shaped(int curve, bool knee, bool fold, const ZWaveshaper& w, float x, bool g) {
  const float d = std::fabs(x);
  const float t = w.threshold, s = w.outputScale;
  float y;
  if (knee && d < t) {
    y = d * s;
  } else if (!fold) {
    const float base = knee ? t : 0.0f;
    y = d < 1.0f ? (CurveOf(curve, w, d - base, g) + base) * s : w.clipValue;
  } else if (knee) {
    const float r = d <= 1.0f ? d - t : FoldBack((d - t) * w.inverseSpan) * (1.0f - t);
    y = (CurveOf(curve, w, r, g) + t) * s;
  } else {
    y = CurveOf(curve, w, FoldBack(d), g) * s;
  }
  const float shaped = x < 0.0f ? -y : y;
  float out = g ? x * (1.0f - w.mix) + shaped * w.mix : x + (shaped - x) * w.mix;
  if (w.evenHarmonics > 1e-8f) {
    const float least = Mn(std::fabs(shaped - x), std::fabs(shaped));
    out += w.evenHarmonics * (least * least) * w.mix;
  }
  return out;
}

// F(u) of the anti-aliased curves inside |x| <= 1 and beyond it.
double Integral(int curve, double x) {
  constexpr double kScale[] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0,
                               3.141592653589793,  3.0,                6.283185307179586};
  const double u = kScale[curve] * x;
  const double a = std::fabs(u);
  if (std::fabs(x) > 1.0) {
    constexpr double kTop[] = {1.0, 0.7248232177119183, 1.0, 0.5, 0.99627207622075, 1.0,
                               1.4129651365067377};
    constexpr double kOffset[] = {0.5707963267948966, 0.31394781631824953, 0.33333333333333326,
                                  0.15342640972002736, 0.6795698613736127, 0.651607518834374,
                                  1.8503844667068492};
    return kTop[curve] * a - kOffset[curve];
  }
  switch (curve) {
    // 1 - cos(u), without the cancellation.
    case 0: return 2.0 * std::sin(0.5 * u) * std::sin(0.5 * u);
    case 1: return u * u * (0.5 - 0.05 * a - 0.0375 * (u * u));
    case 2: return a * -0.3333333333333333 * (u * u) + u * u;
    case 3: return 0.5 * std::log(u * u + 1.0);
    case 4: return std::log(std::cosh(a));
    case 5:
      return u * u * 0.05555555555555555 - 4.394449155 +
             1.3333333333333333 * std::log(9.0 * (u * u) + 27.0);
    default: return a * std::atan(a) - 0.5 * std::log(u * u + 1.0);
  }
}

// The curve f = F' at the middle of a step too short for the difference quotient, on the
// scaled input, held at its top value beyond |x| = 1.
double CurveAtMiddle(int curve, double u, double lastU) {
  constexpr double kScale[] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0,
                               3.141592653589793,  3.0,                6.283185307179586};
  const double m = std::clamp(0.5 * (u + lastU), -kScale[curve], kScale[curve]);
  const double a = std::fabs(m);
  switch (curve) {
    case 0: return std::sin(m);
    case 1: return m * (1.0 - 0.15 * a - 0.15 * (m * m));
    case 2: return m * (2.0 - a);
    case 3: return m / (m * m + 1.0);
    case 4: return std::tanh(m);
    case 5: return m * (m * m + 27.0) / (9.0 * (m * m) + 27.0);
    default: return std::atan(m);
  }
}

ZWaveshaper RecordFor(int curve, float threshold, const Trial& t) {
  ZWaveshaper w;
  w.mix = t.Scalar(0.0f, 1.0f);
  w.threshold = threshold;
  w.evenHarmonics = t.n % 2 == 0 ? 0.0f : t.Scalar(0.1f, 0.6f);
  w.outputScale = t.Scalar(0.5f, 1.6f);
  w.clipValue = t.Scalar(0.6f, 1.0f);
  w.curveInputScale = kInputScale[curve] / (1.0f - threshold);
  w.curveOutputScale = kOutputScale[curve] * (1.0f - threshold);
  w.inverseSpan = 1.0f / (1.0f - threshold);
  return w;
}

// Inputs mostly within ±3, with special values mixed in.
Guarded<float> Inputs(const Trial& t) {
  Guarded<float> x(t.n, t.offset);
  for (int i = 0; i < t.Count(); ++i) {
    x.data()[i] = t.values == Values::Special && i % 5 == 2 ? SpecialValue<float>(t.rng)
                                                            : t.Scalar(-3.0f, 3.0f);
  }
  return x;
}

void CheckPlain(ZShaperBlockKernel routine, int curve, bool knee, bool fold, const Trial& t) {
  const ZWaveshaper w = RecordFor(curve, knee ? 0.4f : 0.0f, t);
  auto x = Inputs(t);
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    expected[i] = Shaped(curve, knee, fold, w, x.data()[i], i < t.n - t.n % 4);
  }
  auto out = t.Random<float>(t.n);
  routine(&w, nullptr, x.data(), out.data(), t.n);
  Matches(out.data(), expected, 0, "out");
  routine(&w, nullptr, x.data(), x.data(), t.n);
  Matches(x.data(), expected, 0, "in place");
  out.GuardsIntact("out");
  x.GuardsIntact("x");
}

void CheckAntialiased(ZShaperBlockKernel routine, int curve, const Trial& t) {
  const ZWaveshaper w = RecordFor(curve, 0.0f, t);
  const auto x = Inputs(t);
  ZShaperAntialiasState state{t.Scalar(-1, 1), t.Scalar(-1, 1), t.Scalar(-1, 1)};
  ZShaperAntialiasState ref = state;
  std::vector<float> expected(t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    const float v = x.data()[i];
    const double u = (curve == 0   ? 1.5707963267948966
                      : curve == 1 ? 1.1941918983186133
                      : curve == 4 ? 3.141592653589793
                      : curve == 5 ? 3.0
                      : curve == 6 ? 6.283185307179586
                                   : 1.0) * static_cast<double>(v);
    const double f = Integral(curve, v);
    if (std::fabs(u - ref.lastInput) <= 1e-10) {
      ref.lastOutput = CurveAtMiddle(curve, u, ref.lastInput);
    } else {
      ref.lastOutput = (f - ref.lastIntegral) / (u - ref.lastInput);
    }
    const float shaped = static_cast<float>(ref.lastOutput) * w.outputScale;
    const float d = shaped - v;
    const float least = Mn(std::fabs(shaped), std::fabs(d));
    expected[i] = v + (d + w.evenHarmonics * (least * least)) * w.mix;
    ref.lastInput = u;
    ref.lastIntegral = f;
  }
  auto out = t.Random<float>(t.n);
  routine(&w, &state, x.data(), out.data(), t.n);
  // The sine curve's antiderivative is a series, a few ulps from the reference's sines; the
  // quotient of a short step magnifies them.
  const uint64_t ulps = curve == 0 ? 4 : 0;
  const double slack = curve == 0 ? 1e-6 : 0.0;
  Matches(out.data(), expected, ulps, "out", static_cast<float>(slack));
  Matches(state.lastInput, ref.lastInput, 0, "lastInput");
  Matches(&state.lastIntegral, std::vector<double>{ref.lastIntegral}, ulps, "lastIntegral");
  Matches(&state.lastOutput, std::vector<double>{ref.lastOutput}, ulps, "lastOutput", slack);
  out.GuardsIntact("out");
}

void SelectShaper(const B& b, const Trial& t) {
  constexpr int kCurveOfType[] = {0, 1, 2, 3, 4, 5, 6, 1, 6};
  for (int type = -1; type <= 9; ++type) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool antiAliased = flags & 4, knee = flags & 2, fold = flags & 1;
      SCOPED_TRACE(testing::Message() << "type " << type << ", flags " << flags);
      const ZShaperBlockKernel routine = b.VecSelectShaperKernel(antiAliased, knee, fold, type);
      if (type < 0 || type > 8) {
        EXPECT_EQ(routine, nullptr);
        continue;
      }
      ASSERT_NE(routine, nullptr);
      if (antiAliased) {
        CheckAntialiased(routine, kCurveOfType[type], t);
      } else {
        CheckPlain(routine, kCurveOfType[type], knee, fold, t);
      }
      if (testing::Test::HasFailure()) {
        return;
      }
    }
  }
}

}  // namespace

void AddShaperCases(std::map<std::string, KernelCase>& cases) {
  cases.insert({{"VecSelectShaperKernel", {SelectShaper, Values::Special}}});
}

}  // namespace vectest
