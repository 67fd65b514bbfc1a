#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/kernels/ZVecKernelTable.h"

// Worked examples of the shape operators and the waveshaper routines, called through the kernel
// table as callers do. The shape operators read a sine table, so each reading has a closed form.
namespace {

using ShapeSlot = ZVecSlot<void LOWDRIFT_VEC_SHAPE_PARAMS>;

double S(double x) { return std::sin(2.0 * std::numbers::pi * x); }
double Fade(double x) { return 0.5 - 0.5 * std::cos(4.0 * std::numbers::pi * x); }
double Raised(double x) { return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * x); }

// One period of sin(2πx) in 8192 points, with the periodic guard points.
class SineTable {
 public:
  SineTable() : storage_(8195) {
    for (int k = -1; k <= 8193; ++k) {
      storage_[k + 1] = static_cast<float>(S(k / 8192.0));
    }
    points_ = storage_.data() + 1;
  }
  const float* const* Reference() const { return &points_; }

 private:
  std::vector<float> storage_;
  const float* points_;
};

struct ShapeExample {
  const char* name;
  ShapeSlot* kernel;
  float p;
  float x;
  double expected;
};

// Each operator at control values 0 and 1 (and 0.5 where that is its neutral point).
const ShapeExample kShapeExamples[] = {
    {"skew 0 maps 0..0.01 onto 0..0.5", &VecWarpSkewLookup, 0, 0.005f, 1.0},
    {"skew 1", &VecWarpSkewLookup, 1, 0.495f, 1.0},
    {"skew 0.5 is neutral", &VecWarpSkewLookup, 0.5f, 0.3f, S(0.3)},
    {"exp bend 0", &VecWarpExpLookup, 0, 0.5f, S(1.0 - 1.0 / 256.0)},
    {"exp bend 1", &VecWarpExpLookup, 1, 0.5f, S(1.0 / 256.0)},
    {"exp bend 0.5 is neutral", &VecWarpExpLookup, 0.5f, 0.3f, S(0.3)},
    {"squeeze 0 reads the shape in 1%", &VecWarpSqueezeLookup, 0, 0.0025f, 1.0},
    {"squeeze 0 reads point 0 after it", &VecWarpSqueezeLookup, 0, 0.5f, 0.0},
    {"squeeze 1 is neutral", &VecWarpSqueezeLookup, 1, 0.3f, S(0.3)},
    {"depth 0 is the plain reading", &VecDepthScale15, 0, 0.3f, S(0.3)},
    {"depth 1 repeats 16 times", &VecDepthScale15, 1, 1.0f / 64.0f, 1.0},
    {"edge fade 0", &VecEdgeFadeMul, 0, 0.1f, S(0.1) * Fade(0.1)},
    {"edge fade 0 at the end", &VecEdgeFadeMul, 0, 0.9f, S(0.9) * Fade(0.9)},
    {"edge fade 1", &VecEdgeFadeMul, 1, 0.3f, S(4.8)},
    {"raised cosine 0", &VecRaisedCosineMul, 0, 0.1f, S(0.1) * Raised(0.1)},
    {"raised cosine 1", &VecRaisedCosineMul, 1, 0.3f, S(4.8) * Raised(0.3)},
    {"sine harmonic 0", &VecSineHarmonicMul, 0, 0.1f, S(0.1) * S(0.1)},
    {"sine harmonic 1", &VecSineHarmonicMul, 1, 0.1f, S(0.1) * S(1.6)},
    {"square 0 is the plain reading", &VecWarpSquare15, 0, 0.3f, S(0.3)},
    {"square 1", &VecWarpSquare15, 1, 0.1f, 1.0},
    {"square edge fade 0", &VecEdgeFadeMul2, 0, 0.1f, S(0.1) * Fade(0.1)},
    {"square edge fade 1", &VecEdgeFadeMul2, 1, 0.1f, Fade(0.1)},
    {"square raised cosine 0", &VecRaisedCosineMul2, 0, 0.1f, S(0.1) * Raised(0.1)},
    {"square raised cosine 1", &VecRaisedCosineMul2, 1, 0.1f, Raised(0.1)},
    {"power 0", &VecWarpPowLookup, 0, 0.25f, S(0.5 * std::pow(0.5, std::exp(-4.0)))},
    {"power 1", &VecWarpPowLookup, 1, 0.75f, S(1.0 - 0.5 * std::pow(0.5, std::exp(4.0)))},
    {"power 0.5 is neutral", &VecWarpPowLookup, 0.5f, 0.3f, S(0.3)},
    {"sum 0", &VecWarpSumLookup, 0, 0.3f, S(0.3)},
    {"sum 1 wraps", &VecWarpSumLookup, 1, 0.25f, 1.0},
    {"double cycle 0", &VecWarpDoubleCycleLookup, 0, 0.0025f, 1.0},
    {"double cycle 0 after s", &VecWarpDoubleCycleLookup, 0, 0.5f, S(-0.5 / 0.99 + 1.0)},
    {"double cycle 1", &VecWarpDoubleCycleLookup, 1, 0.2475f, 1.0},
    {"double cycle 0.5, first cycle", &VecWarpDoubleCycleLookup, 0.5f, 0.125f, 1.0},
    {"double cycle 0.5, second cycle", &VecWarpDoubleCycleLookup, 0.5f, 0.625f, 1.0},
    {"mirror skew 0", &VecWarpMirrorSkewLookup, 0, 0.4975f, 1.0},
    {"mirror skew 1", &VecWarpMirrorSkewLookup, 1, 0.2525f, 1.0},
    {"mirror exp 0", &VecWarpExpLookup2, 0, 0.75f, S(1.0 - 1.0 / 256.0)},
    {"mirror exp 1", &VecWarpExpLookup2, 1, 0.75f, S(1.0 / 256.0)},
    {"mirror exp 0.5 uses exponent 1", &VecWarpExpLookup2, 0.5f, 0.2f, S(0.6)},
    {"reverse 0 reads backwards", &VecWarpReverseAfterLookup, 0, 0.25f, -1.0},
    {"reverse 1 is neutral", &VecWarpReverseAfterLookup, 1, 0.25f, 1.0},
    {"morph 0 is the plain reading", &VecTableMorph, 0, 0.1f, S(0.1)},
    {"morph 1 is the reversed reading", &VecTableMorph, 1, 0.25f, -1.0},
    {"sign flip 0", &VecSignFlipAbove, 0, 0.25f, -1.0},
    {"sign flip 1 is neutral", &VecSignFlipAbove, 1, 0.25f, 1.0},
    {"sign flip 0.5 negates the second half", &VecSignFlipAbove, 0.5f, 0.75f, 1.0},
    {"fold 0", &VecFoldAbove, 0, 0.25f, -1.0},
    {"fold 1 maps 1 to 1", &VecFoldAbove, 1, 0.25f, 1.0},
    {"fold 1 keeps readings below 1", &VecFoldAbove, 1, 0.1f, S(0.1)},
    {"clip 0 is neutral", &VecClipBelow, 0, 0.1f, S(0.1)},
    {"clip 1", &VecClipBelow, 1, 0.1f, 1.0},
    {"gate 0 is neutral", &VecGateBelow, 0, 0.1f, S(0.1)},
    {"gate 1", &VecGateBelow, 1, 0.1f, 0.0},
    {"gate 0.5 below 0.5", &VecGateBelow, 0.5f, 0.05f, 0.0},
    {"signed power 0", &VecWarpSignedExp, 0, 0.1f, std::pow(S(0.1), 0.05)},
    {"signed power 1", &VecWarpSignedExp, 1, 0.6f, -std::pow(-S(0.6), 20.0)},
    {"signed power 0.5 is neutral", &VecWarpSignedExp, 0.5f, 0.3f, S(0.3)},
    {"quantize 0 to halves", &VecWarpQuantize, 0, 0.74f, 0.0},
    {"quantize 1 to 1/102", &VecWarpQuantize, 1, 0.255f, S(26.0 / 102.0)},
    {"ring 0", &VecTableRingOffset, 0, 0.1f, S(0.1) * S(0.1)},
    {"ring 1", &VecTableRingOffset, 1, 0.1f, S(0.1) * S(0.1)},
    {"amp mod 0 is the plain reading", &VecTableAmpMod, 0, 0.1f, S(0.1)},
    {"amp mod 1 is the product", &VecTableAmpMod, 1, 0.1f, S(0.1) * S(0.9)},
    {"crossfade 0 is the plain reading", &VecTableCrossfadeMod, 0, 0.1f, S(0.1)},
    {"crossfade 1", &VecTableCrossfadeMod, 1, 0.1f, S(0.5 * S(0.1) + 0.5)},
    {"crossfade 1 at the top reads position 1", &VecTableCrossfadeMod, 1, 0.25f, 0.0},
    {"crossfade twice 0", &VecTableCrossfadeMod2, 0, 0.1f, S(0.1)},
    {"crossfade twice 1", &VecTableCrossfadeMod2, 1, 0.1f, S(0.5 * S(0.5 * S(0.1) + 0.5) + 0.5)},
    {"depth map 0", &VecDepthMap8, 0, 0.1f, S((S(0.1) + 1.0) * 0.5)},
    {"depth map 1", &VecDepthMap8, 1, 0.1f, S((S(0.1) + 1.0) * 8.5)},
    {"depth map twice 0", &VecDepthMap2, 0, 0.1f, S((S((S(0.1) + 1.0) * 0.5) + 1.0) * 0.5)},
    {"depth map twice 1", &VecDepthMap2, 1, 0.1f, S((S((S(0.1) + 1.0) * 2.5) + 1.0) * 2.5)},
};

class ShapeOperatorExamples : public testing::TestWithParam<ShapeExample> {};

// Five elements: a group of four and one element of the remainder, both readings.
TEST_P(ShapeOperatorExamples, ReadTheClosedForm) {
  const ShapeExample& e = GetParam();
  const SineTable table;
  const float ctl[1] = {e.p};
  for (bool cubic : {false, true}) {
    const std::vector<float> x(5, e.x);
    std::vector<float> out(5);
    (*e.kernel)(table.Reference(), out.data(), x.data(), ctl, 30, 5, cubic);
    EXPECT_THAT(out, testing::Each(testing::FloatNear(static_cast<float>(e.expected), 5e-5f)))
        << (cubic ? "cubic" : "linear");
  }
}

INSTANTIATE_TEST_SUITE_P(AllOperators, ShapeOperatorExamples, testing::ValuesIn(kShapeExamples),
                         [](const testing::TestParamInfo<ShapeExample>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

TEST(ShapeOperatorExamples, AShiftOf8Shares256Elements) {
  const SineTable table;
  const float ctl[2] = {0.0f, 1.0f};
  const std::vector<float> x(512, 1.0f / 64.0f);
  std::vector<float> out(512);
  VecDepthScale15(table.Reference(), out.data(), x.data(), ctl, 8, 512, false);
  EXPECT_NEAR(out[255], S(1.0 / 64.0), 1e-5);
  EXPECT_NEAR(out[256], 1.0, 1e-5);
  EXPECT_NEAR(out[511], 1.0, 1e-5);
}

TEST(ShapeOperatorExamples, TheEdgeFadeOpensAndCloses) {
  const SineTable table;
  const float ctl[1] = {0.0f};
  const float x[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  float out[5];
  VecEdgeFadeMul2(table.Reference(), out, x, ctl, 30, 5, false);
  EXPECT_NEAR(out[0], 0.0, 1e-6);
  EXPECT_NEAR(out[1], 1.0, 1e-6);  // the window is 1 from 0.25 to 0.75
  EXPECT_NEAR(out[3], -1.0, 1e-6);
  EXPECT_NEAR(out[4], 0.0, 1e-6);
}

// The sine factor stays a factor for phases whose argument is far beyond the sine's reduction:
// lanes and single elements alike give a finite value within ±1 of a table of ones, never an
// overflowed polynomial.
TEST(ShapeOperatorExamples, TheSineFactorOfAHugePhaseStaysWithinOne) {
  std::vector<float> ones(8195, 1.0f);
  const float* points = ones.data() + 1;
  const float huge[] = {3e9f, -3e9f, 1e10f, -2.5e9f, 1e30f, 4e9f, -1e20f, 6e9f, 2e9f, -7e9f};
  std::vector<float> x(13);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = huge[i % std::size(huge)];
  }
  for (const float amount : {0.0f, 1.0f}) {
    std::vector<float> out(x.size());
    VecSineHarmonicMul(&points, out.data(), x.data(), &amount, 30, 13, false);
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_TRUE(std::isfinite(out[i]) && std::fabs(out[i]) <= 1.0f)
          << "x = " << x[i] << ", amount " << amount << ": " << out[i];
    }
  }
}

// Counts above 256 give the values of the same data processed in one piece.
TEST(ShapeOperatorExamples, BlocksOf256DoNotShowInTheResult) {
  const SineTable table;
  std::mt19937 rng(7);
  std::vector<float> x(1000), ctl(1000);
  for (int i = 0; i < 1000; ++i) {
    x[i] = std::uniform_real_distribution<float>(0, 1)(rng);
    ctl[i] = std::uniform_real_distribution<float>(0, 1)(rng);
  }
  for (ShapeSlot* kernel : {&VecTableMorph, &VecTableRingOffset, &VecTableAmpMod,
                            &VecTableCrossfadeMod, &VecTableCrossfadeMod2}) {
    std::vector<float> whole(1000), part(1000);
    (*kernel)(table.Reference(), whole.data(), x.data(), ctl.data(), 0, 1000, true);
    for (int i = 0; i < 1000; i += 4) {
      (*kernel)(table.Reference(), part.data() + i, x.data() + i, ctl.data() + i, 0, 4, true);
    }
    EXPECT_EQ(whole, part);
  }
}

// --- Waveshaper routines --------------------------------------------------------------------

constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2);
constexpr float kTwoOverPi = static_cast<float>(2 / std::numbers::pi);

// Type 0 (Soft1) at threshold 0, normalised: S = π/2 and C = 1 as the waveshaper sets them.
ZWaveshaper Soft1(float outputScale, float clipValue) {
  ZWaveshaper w;
  w.curveInputScale = kHalfPi;
  w.curveOutputScale = kTwoOverPi;
  w.outputScale = outputScale;
  w.clipValue = clipValue;
  return w;
}

float Shape(const ZWaveshaper& w, int type, bool knee, bool fold, float x) {
  float out = 0.0f;
  VecSelectShaperKernel(false, knee, fold, type)(&w, nullptr, &x, &out, 1);
  return out;
}

TEST(WaveshaperExamples, Soft1Normalised) {
  const ZWaveshaper w = Soft1(kHalfPi, 1.0f);
  const float in[8] = {0.5f, 1.0f, 1.5f, -3.0f, 0.5f, 1.0f, 1.5f, -3.0f};
  float out[8];
  VecSelectShaperKernel(false, false, false, 0)(&w, nullptr, in, out, 8);
  EXPECT_THAT(out, testing::Pointwise(testing::FloatNear(1e-6f),
                                      {0.70710678f, 1.0f, 1.0f, -1.0f, 0.70710678f, 1.0f, 1.0f,
                                       -1.0f}));
}

TEST(WaveshaperExamples, Soft1UnnormalisedClipsAtTwoOverPiWithSlopeOne) {
  const ZWaveshaper w = Soft1(1.0f, kTwoOverPi);
  EXPECT_FLOAT_EQ(Shape(w, 0, false, false, 1.0f), 0.63661975f);
  EXPECT_NEAR(Shape(w, 0, false, false, 1e-4f), 1e-4f, 1e-9f);
}

TEST(WaveshaperExamples, Soft3AtHalf) {
  ZWaveshaper w;
  w.curveOutputScale = 0.5f;
  w.outputScale = 1.25f;
  EXPECT_FLOAT_EQ(Shape(w, 2, false, false, 0.5f), 0.375f * 1.25f);
}

TEST(WaveshaperExamples, TheKneeIsLinearAndContinuous) {
  ZWaveshaper w = Soft1(1.5f, 1.0f);
  w.threshold = 0.5f;
  w.curveInputScale = kHalfPi / 0.5f;
  w.curveOutputScale = kTwoOverPi * 0.5f;
  EXPECT_FLOAT_EQ(Shape(w, 0, true, false, 0.25f), 0.25f * 1.5f);
  EXPECT_FLOAT_EQ(Shape(w, 0, true, false, 0.5f), 0.5f * 1.5f);
  EXPECT_FLOAT_EQ(Shape(w, 0, true, false, -0.5f), -0.5f * 1.5f);
}

TEST(WaveshaperExamples, FoldingIsATriangleOfPeriodTwo) {
  ZWaveshaper w;
  w.curveInputScale = 1.1941919f;
  w.curveOutputScale = 0.83738637f;
  const auto folded = [&](float x) { return Shape(w, 7, false, true, x); };
  EXPECT_FLOAT_EQ(folded(1.3f), folded(0.7f));
  EXPECT_FLOAT_EQ(folded(2.3f), folded(0.3f));
  EXPECT_FLOAT_EQ(folded(1.7f), folded(0.3f));
  EXPECT_FLOAT_EQ(folded(3.0f), folded(1.0f));  // fold(1) = fold(3) = 1
  EXPECT_GT(folded(1.0f), 0.5f);
  EXPECT_EQ(folded(2.0f), 0.0f);
  EXPECT_EQ(folded(-2.0f), 0.0f);
}

TEST(WaveshaperExamples, Folder2KneeFoldsTheExcess) {
  ZWaveshaper w;
  w.threshold = 0.5f;
  w.inverseSpan = 2.0f;
  w.curveInputScale = static_cast<float>(2 * std::numbers::pi / 0.5);
  w.curveOutputScale = static_cast<float>(0.5 / (2 * std::numbers::pi));
  // r = fold(1.5)·0.5 = 0.25.
  const float expected = std::atan(w.curveInputScale * 0.25f) * w.curveOutputScale + 0.5f;
  EXPECT_FLOAT_EQ(Shape(w, 8, true, true, 1.25f), expected);
}

TEST(WaveshaperExamples, EvenHarmonicsAddTheSquaredDistance) {
  ZWaveshaper w = Soft1(1.0f, 1.0f);
  w.outputScale = 0.6f / (std::sin(kHalfPi * 0.8f) * kTwoOverPi);  // w = 0.6 at x = 0.8
  w.evenHarmonics = 0.5f;
  EXPECT_NEAR(Shape(w, 0, false, false, 0.8f), 0.62f, 1e-6f);
}

TEST(WaveshaperExamples, MixZeroKeepsTheInputAndNegativeZeroIsZero) {
  ZWaveshaper w = Soft1(kHalfPi, 1.0f);
  w.mix = 0.0f;
  const float in[6] = {0.3f, -1.7f, 5.0f, -0.2f, 0.9f, -3.0f};
  float out[6];
  VecSelectShaperKernel(false, false, false, 0)(&w, nullptr, in, out, 6);
  EXPECT_THAT(out, testing::ElementsAreArray(in));
  w.mix = 1.0f;
  EXPECT_EQ(Shape(w, 0, false, false, -0.0f), Shape(w, 0, false, false, 0.0f));
}

TEST(WaveshaperExamples, SelectorSharesTheFolderRoutines) {
  for (int flags = 0; flags < 8; ++flags) {
    const bool a = flags & 4, b = flags & 2, c = flags & 1;
    EXPECT_EQ(VecSelectShaperKernel(a, b, c, 7), VecSelectShaperKernel(a, b, c, 1));
    EXPECT_EQ(VecSelectShaperKernel(a, b, c, 8), VecSelectShaperKernel(a, b, c, 6));
    EXPECT_EQ(VecSelectShaperKernel(a, b, c, 9), nullptr);
    EXPECT_EQ(VecSelectShaperKernel(a, b, c, -1), nullptr);
    if (a) {
      EXPECT_EQ(VecSelectShaperKernel(a, b, c, 3), VecSelectShaperKernel(true, false, false, 3));
    }
  }
  EXPECT_NE(VecSelectShaperKernel(false, false, false, 2), VecSelectShaperKernel(false, false, true, 2));
}

// --- Anti-aliased routines ------------------------------------------------------------------

std::vector<float> Antialiased(int type, const ZWaveshaper& w, ZShaperAntialiasState& state,
                               const std::vector<float>& in) {
  std::vector<float> out(in.size());
  VecSelectShaperKernel(true, false, false, type)(&w, &state, in.data(), out.data(),
                                                  static_cast<int32_t>(in.size()));
  return out;
}

TEST(AntialiasedShaperExamples, SilenceStaysSilent) {
  ZShaperAntialiasState state;
  EXPECT_THAT(Antialiased(4, ZWaveshaper{}, state, {0, 0, 0}), testing::Each(0.0f));
}

// The slope of the step from 0 to 0.5 on Soft3: F(0.5)/0.5 = (0.25 - 0.0416667)/0.5; a constant
// input after it is the curve there, 1 - (0.5 - 1)^2.
TEST(AntialiasedShaperExamples, Soft3StepAndHold) {
  ZShaperAntialiasState state;
  EXPECT_THAT(Antialiased(2, ZWaveshaper{}, state, {0.5f, 0.5f, 0.5f}),
              testing::ElementsAre(testing::FloatNear(0.4166667f, 1e-6f),
                                   testing::FloatNear(0.75f, 1e-6f),
                                   testing::FloatNear(0.75f, 1e-6f)));
  EXPECT_DOUBLE_EQ(state.lastInput, 0.5);
}

TEST(AntialiasedShaperExamples, BeyondOneTheSlopeIsTheTopValue) {
  ZWaveshaper w;
  w.outputScale = 1.0f;
  for (int type = 0; type <= 6; ++type) {
    constexpr float kTop[] = {1.0f, 0.7248232f, 1.0f, 0.5f, 0.99627208f, 1.0f, 1.4129651f};
    ZShaperAntialiasState state;
    const auto out = Antialiased(type, w, state, {2.0f, 3.0f, -2.0f, -3.0f});
    EXPECT_NEAR(out[1], kTop[type], 1e-6f) << type;
    EXPECT_NEAR(out[3], -kTop[type], 1e-6f) << type;
  }
}

// Soft3 at 0.25: 1 - (0.25 - 1)^2, whatever the last step's mean was.
TEST(AntialiasedShaperExamples, NearlyEqualInputsTakeTheCurveAtTheMiddle) {
  ZShaperAntialiasState state{0.25, 0.1, 0.75};
  ZWaveshaper w;
  const auto out = Antialiased(2, w, state, {0.25f});
  EXPECT_FLOAT_EQ(out[0], 0.4375f);
  EXPECT_EQ(state.lastOutput, 0.4375);
}

TEST(AntialiasedShaperExamples, MixZeroKeepsTheInput) {
  ZWaveshaper w;
  w.mix = 0.0f;
  w.evenHarmonics = 0.5f;
  ZShaperAntialiasState state;
  const std::vector<float> in = {0.1f, -0.7f, 2.5f, 0.3f};
  EXPECT_EQ(Antialiased(6, w, state, in), in);
}

TEST(AntialiasedShaperExamples, BlockSplitsDoNotChangeTheOutput) {
  std::mt19937 rng(11);
  std::vector<float> in(2000);
  for (float& v : in) {
    v = std::uniform_real_distribution<float>(-1.6f, 1.6f)(rng);
  }
  ZWaveshaper w;
  w.mix = 0.8f;
  w.evenHarmonics = 0.2f;
  w.outputScale = 1.3f;
  for (int type = 0; type <= 6; ++type) {
    ZShaperAntialiasState whole;
    const auto expected = Antialiased(type, w, whole, in);
    ZShaperAntialiasState split;
    std::vector<float> out(in.size());
    const ZShaperBlockKernel routine = VecSelectShaperKernel(true, false, false, type);
    size_t at = 0;
    for (size_t size : {0, 1, 3, 4, 17, 256, 5, 1000}) {
      routine(&w, &split, in.data() + at, out.data() + at, static_cast<int32_t>(size));
      at += size;
    }
    routine(&w, &split, in.data() + at, out.data() + at, static_cast<int32_t>(in.size() - at));
    EXPECT_EQ(out, expected) << type;
    EXPECT_EQ(split.lastOutput, whole.lastOutput) << type;
  }
}

}  // namespace
