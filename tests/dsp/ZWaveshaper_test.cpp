#include "dsp/blocks/ZWaveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/DspTestSignals.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The curves straight from their definitions, in double precision: f(u) for u >= 0 and the
// constants (c1, c2) of each type; the folders use the curves of types 1 and 6.
double F(int curve, double u) {
  switch (curve) {
    case 0: return std::sin(u);
    case 1: return u - 0.15 * u * u * u - 0.15 * u * u;
    case 2: return 1.0 - (u - 1.0) * (u - 1.0);
    case 4: return std::tanh(u);
    case 5: return u * (u * u + 27.0) / (9.0 * u * u + 27.0);
    case 6: return std::atan(u);
  }
  return 0.0;
}

struct Reference {
  int type;
  double t;
  bool normalize;
  double k1 = 1.0, k2 = 1.0, span = 1.0, s = 1.0, clip = 1.0;

  Reference(int type_, double t_, bool normalize_) : type(type_), t(t_), normalize(normalize_) {
    const double c1[] = {kPi / 2, 1.1941918983186133, 1, 1, kPi, 3, 2 * kPi, 1.1941918983186133,
                         2 * kPi};
    const double c2[] = {2 / kPi, 1 / 1.1941918983186133, 0.5, 1, 1 / kPi, 1.0 / 3, 0.5 / kPi,
                         1 / 1.1941918983186133, 0.5 / kPi};
    if (t > 1e-8) {
      span = 1.0 / (1.0 - t);
      k1 = span;
      k2 = 1.0 - t;
    }
    if (type != 3) {
      k1 *= c1[type];
      k2 *= c2[type];
    }
    const double edge = G(1.0 - t);
    s = normalize ? 1.0 / (edge + t) : 1.0;
    clip = normalize ? 1.0 : edge;
  }
  int Curve() const { return type == 7 ? 1 : type == 8 ? 6 : type; }
  double G(double m) const {
    return type == 3 ? m / ((k1 * m) * (k1 * m) + 1.0) : k2 * F(Curve(), k1 * m);
  }
  static double Fold(double a) {
    const double n = std::trunc(a);
    return static_cast<int64_t>(n) % 2 != 0 ? 1.0 - (a - n) : a - n;
  }
  // The shaped value of x, before the mix.
  double Shape(double x) const {
    const double m = std::fabs(x);
    double y;
    if (type >= 7) {
      if (m < t) {
        y = s * m;
      } else if (t > 1e-8) {
        const double e = m > 1.0 ? Fold((m - t) * span) * (1.0 - t) : m - t;
        y = (G(e) + t) * s;
      } else {
        y = G(m > 1.0 ? Fold(m) : m) * s;
      }
    } else if (m < t) {
      y = s * m;
    } else if (m >= 1.0) {
      y = clip;
    } else {
      y = (G(m - t) + t) * s;
    }
    return x < 0 ? -y : y;
  }
  double Out(double x, double mix, double even) const {
    const double y = Shape(x);
    const double d = y - x;
    const double least = std::min(std::fabs(d), std::fabs(y));
    return x + mix * (d + even * least * least);
  }
};

std::vector<float> Inputs() {
  std::vector<float> x = Noise(400, 7);
  for (float& v : x) v *= 1.6f;  // into the clipping and folding ranges
  x.insert(x.end(), {0.0f, 1.0f, -1.0f, 0.5f, 2.25f, -3.25f});
  return x;
}

struct Config {
  int type;
  double threshold;
  bool normalize;
};

std::vector<Config> Configs() {
  std::vector<Config> c;
  for (int type = 0; type <= 8; ++type)
    for (double t : {0.0, 0.5})
      for (bool normalize : {false, true}) c.push_back({type, t, normalize});
  return c;
}

// Every type, knee and normalisation, through the block kernel and the per-sample routine,
// against the curves evaluated from their definitions.
TEST(ZWaveshaper, EveryTypeMatchesItsCurve) {
  const std::vector<float> x = Inputs();
  for (const Config& c : Configs()) {
    ZWaveshaper w;
    w.SetType(c.type, c.threshold, c.normalize, false);
    const Reference ref(c.type, c.threshold, c.normalize);
    EXPECT_NEAR(w.edgeValue, ref.G(1.0 - c.threshold), 1e-6);
    std::vector<float> block(x.size());
    ZShaperAntialiasState state;
    w.ProcessRamped(&state, x.data(), block.data(), static_cast<int32_t>(x.size()), 0.75, 0.0);
    w.evenHarmonics = 0.3f;
    for (size_t i = 0; i < x.size(); ++i) {
      const double tolerance = 2e-5 * (1.0 + std::fabs(ref.Out(x[i], 0.75, 0.0)));
      ASSERT_NEAR(block[i], ref.Out(x[i], 0.75, 0.0), tolerance)
          << "type " << c.type << " t " << c.threshold << " norm " << c.normalize << " x " << x[i];
      ASSERT_NEAR(w.rampedTransfer(&w, &state, x[i]), ref.Out(x[i], 0.75, 0.3), tolerance)
          << "type " << c.type << " x " << x[i];
    }
  }
}

TEST(ZWaveshaper, NormalisedCurvesReachFullScaleAtTheirEnd) {
  ZWaveshaper w;
  w.SetType(ZWaveshaper::Soft1, 0.0, true, false);
  ZShaperAntialiasState state;
  const float in[] = {1.0f, 2.0f, -7.0f};
  float out[3];
  w.ProcessRamped(&state, in, out, 3, 1.0, 0.0);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], -1.0f);

  w.SetType(ZWaveshaper::Clip1, 0.5, true, false);
  const float knee[] = {0.25f, 0.5f, 1.0f};
  w.ProcessRamped(&state, knee, out, 3, 1.0, 0.0);
  EXPECT_FLOAT_EQ(out[0], 0.25f * w.outputScale);  // linear below the threshold
  EXPECT_FLOAT_EQ(out[1], 0.5f * w.outputScale);   // the curve joins there
  EXPECT_EQ(out[2], 1.0f);
}

TEST(ZWaveshaper, FoldersShapeTheFoldedInput) {
  ZWaveshaper w;
  w.SetType(ZWaveshaper::Folder1, 0.0, false, true);
  EXPECT_FALSE(w.antialiased);
  ZShaperAntialiasState state;
  const std::pair<float, float> cases[] = {{1.5f, 0.5f}, {2.25f, 0.25f}, {3.25f, 0.75f}};
  for (const auto& [folded, plain] : cases) {
    float a, b;
    w.ProcessRamped(&state, &folded, &a, 1, 1.0, 0.0);
    w.ProcessRamped(&state, &plain, &b, 1, 1.0, 0.0);
    // The outputs differ only by the rounding of the blend x + (y - x).
    EXPECT_NEAR(a, b, 1e-6) << folded;
    EXPECT_NEAR(w.rampedTransfer(&w, &state, folded), b, 1e-6) << folded;
  }
}

// Antiderivative anti-aliasing of a slowly moving input follows the plain curve at the middle
// of each step, at the plain curve's output level.
TEST(ZWaveshaper, AntialiasingFollowsTheCurveAtTheStepsMiddle) {
  for (int type = 0; type <= 6; ++type) {
    ZWaveshaper w;
    w.SetType(type, 0.0, true, true);
    ASSERT_TRUE(w.antialiased);
    const Reference ref(type, 0.0, true);
    std::vector<float> x(600), y(600);
    for (int i = 0; i < 600; ++i) x[i] = -1.2f + 0.004f * static_cast<float>(i);
    ZShaperAntialiasState state;
    w.ProcessRamped(&state, x.data(), y.data(), 600, 1.0, 0.0);
    for (int i = 1; i < 600; ++i) {
      const double middle = 0.5 * (double{x[i]} + x[i - 1]);
      ASSERT_NEAR(y[i], ref.Shape(middle), 2e-3) << "type " << type << " x " << x[i];
    }
    // A held input gives the plain curve at that input.
    float again;
    w.ProcessRamped(&state, &x[599], &again, 1, 1.0, 0.0);
    EXPECT_NEAR(again, ref.Shape(x[599]), 1e-6) << "type " << type;
  }
}

// A held input does not hold the last step's mean: a square wave keeps its level between its
// edges, and silence after a burst is silence.
TEST(ZWaveshaper, AntialiasingOfAHeldInputIsTheCurveThere) {
  for (int type = 0; type <= 6; ++type) {
    ZWaveshaper w;
    w.SetType(type, 0.0, true, true);
    const Reference ref(type, 0.0, true);
    std::vector<float> x(256), y(256);
    for (int i = 0; i < 128; ++i) x[i] = (i / 16) % 2 == 0 ? 0.5f : -0.5f;
    for (int i = 128; i < 192; ++i) x[i] = 0.9f * std::sin(0.3f * static_cast<float>(i));
    ZShaperAntialiasState state;
    w.ProcessRamped(&state, x.data(), y.data(), 256, 1.0, 0.0);
    for (int i = 1; i < 128; ++i) {
      if (x[i] != x[i - 1]) continue;  // an edge: the mean over the jump
      ASSERT_NEAR(y[i], ref.Shape(x[i]), 1e-6) << "type " << type << " sample " << i;
    }
    for (int i = 193; i < 256; ++i) ASSERT_EQ(y[i], 0.0f) << "type " << type << " sample " << i;
  }
}

TEST(ZWaveshaper, TheScalarRoutinesComputeTheKernelsCurves) {
  const std::vector<float> x = Inputs();
  for (bool aa : {false, true}) {
    for (const Config& c : Configs()) {
      ZWaveshaper w;
      w.SetType(c.type, c.threshold, c.normalize, aa);
      w.mix = 0.6f;
      w.evenHarmonics = 0.2f;
      ZShaperAntialiasState a, b;
      std::vector<float> y(x.size());
      w.blockKernel(&w, &a, x.data(), y.data(), static_cast<int32_t>(x.size()));
      for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(w.rampedTransfer(&w, &b, x[i]), y[i], 2e-5 * (1.0 + std::fabs(y[i])))
            << "type " << c.type << " aa " << w.antialiased << " x " << x[i];
      }
    }
  }
}

TEST(ZWaveshaper, SplittingABlockChangesNothing) {
  const std::vector<float> x = Inputs();
  const auto n = static_cast<int32_t>(x.size());
  for (bool aa : {false, true}) {
    for (const Config& c : Configs()) {
      ZWaveshaper w;
      w.SetType(c.type, c.threshold, c.normalize, aa);
      ZShaperAntialiasState whole[2], parts[2];
      std::vector<float> a0(n), a1(n), b0(x), b1(x);
      const float* in[] = {x.data(), x.data()};
      float* one[] = {a0.data(), a1.data()};
      w.Process(whole, in, one, n, 2, false, 0.8, 0.0, 1.5, 0.0, 0.1, 0.0);
      for (int32_t at = 0; at < n;) {
        const int32_t len = std::min<int32_t>(n - at, 1 + at % 37);
        float* io[] = {b0.data() + at, b1.data() + at};
        w.Process(parts, io, io, len, 2, false, 0.8, 0.0, 1.5, 0.0, 0.1, 0.0);
        at += len;
      }
      for (int32_t i = 0; i < n; ++i) {
        if (w.antialiased) {
          ASSERT_EQ(a0[i], b0[i]) << "type " << c.type << " at " << i;
        } else {
          // The kernels' groups of four may differ from their tail in the last bits.
          ASSERT_NEAR(a0[i], b0[i], 4e-7 * (1.0 + std::fabs(a0[i]))) << "type " << c.type;
        }
      }
      ASSERT_EQ(a0, a1);
      ASSERT_EQ(b0, b1);
      ASSERT_EQ(std::memcmp(&whole, &parts, sizeof whole), 0);
    }
  }
}

TEST(ZWaveshaper, RampsMatchTheirValuesPerSample) {
  const std::vector<float> x = Inputs();
  const auto n = static_cast<int32_t>(x.size());
  ZWaveshaper w;
  w.SetType(ZWaveshaper::Clip2, 0.2, false, false);
  const Reference ref(ZWaveshaper::Clip2, 0.2, false);
  ZShaperAntialiasState states[1];
  std::vector<float> y(n);
  const float* in[] = {x.data()};
  float* out[] = {y.data()};
  w.Process(states, in, out, n, 1, true, 0.0, 0.002, 0.5, 0.004, 0.0, 0.001);
  for (int32_t i = 0; i < n; ++i) {
    const double drive = 0.5 + 0.004 * i;
    const double expected = ref.Out(static_cast<float>(drive * x[i]), 0.002 * i, 0.001 * i);
    ASSERT_NEAR(y[i], expected, 2e-5 * (1.0 + std::fabs(expected))) << i;
  }
  // A held mix runs the block kernel itself.
  std::vector<float> a(n), b(n);
  ZShaperAntialiasState sa, sb;
  w.ProcessRamped(&sa, x.data(), a.data(), n, 0.4, 0.0);
  w.blockKernel(&w, &sb, x.data(), b.data(), n);
  EXPECT_EQ(a, b);
}

TEST(ZWaveshaper, UnchangedSettingsLeaveTheRecordAlone) {
  ZWaveshaper w;
  w.SetType(ZWaveshaper::Soft3, 0.3, true, false);
  w.mix = 0.25f;
  const ZWaveshaper before = w;
  w.SetType(ZWaveshaper::Soft3, 0.3, true, false);
  EXPECT_EQ(std::memcmp(&before, &w, sizeof w), 0);
  // A fresh record whose fields happen to equal the arguments is still set up.
  ZWaveshaper fresh;
  fresh.SetType(0, 0.0, false, false);
  ASSERT_NE(fresh.blockKernel, nullptr);
  ASSERT_NE(fresh.rampedTransfer, nullptr);
}

TEST(ZWaveshaper, TheGlobalOptionAndTheKneeSwitchAntialiasingOff) {
  ZWaveshaper w;
  w.SetType(ZWaveshaper::Soft1, 0.0, false, true);
  EXPECT_TRUE(w.antialiased);
  w.SetType(ZWaveshaper::Soft1, 0.1, false, true);
  EXPECT_FALSE(w.antialiased);
  SetSaturationAntialiasing(false);
  w.SetType(ZWaveshaper::Soft1, 0.0, false, true);
  EXPECT_FALSE(w.antialiased);
  SetSaturationAntialiasing(true);
}

TEST(ZWaveshaper, UnknownTypesPassAudioThrough) {
  for (int type : {-1, 9, 1000}) {
    ZWaveshaper w;
    w.SetType(type, 0.0, true, true);
    const std::vector<float> x = Inputs();
    std::vector<float> y(x.size());
    ZShaperAntialiasState states[1];
    const float* in[] = {x.data()};
    float* out[] = {y.data()};
    w.Process(states, in, out, static_cast<int32_t>(x.size()), 1, false, 1.0, 0.0, 1.0, 0.0, 0.5,
              0.0);
    EXPECT_EQ(y, x);
    EXPECT_EQ(w.rampedTransfer(&w, states, 0.7f), 0.7f);
  }
}

TEST(ZWaveshaper, EveryTypeStaysFiniteForHugeInputs) {
  std::vector<float> x = {1e6f, -1e6f, 999999.5f, -3e5f, 1e-30f, 0.0f, 123456.7f, -1.0f};
  const auto n = static_cast<int32_t>(x.size());
  for (int type = 0; type <= 8; ++type)
    for (double t : {0.0, 0.5, 0.9999999})
      for (bool normalize : {false, true})
        for (bool aa : {false, true})
          for (bool ramp : {false, true}) {
            ZWaveshaper w;
            w.SetType(type, t, normalize, aa);
            ZShaperAntialiasState states[1];
            std::vector<float> y(n);
            const float* in[] = {x.data()};
            float* out[] = {y.data()};
            w.Process(states, in, out, n, 1, ramp, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0);
            for (float v : y) ASSERT_TRUE(std::isfinite(v)) << type << " " << t << " " << aa;
            w.blockTransfer(&w, states, x.data(), y.data(), n);
            for (float v : y) ASSERT_TRUE(std::isfinite(v)) << type << " " << t << " " << aa;
          }
}

}  // namespace
