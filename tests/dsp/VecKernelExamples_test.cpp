#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ZByteScrambler.h"
#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/core/ZTestStreams.h"

// Worked examples with hand-computed results, called through the kernel table as callers do.
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::FloatNear;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t BitsOf(float x) { return std::bit_cast<uint32_t>(x); }

TEST(VecKernelExamples, FiltersAndTests) {
  // One tap of 1 adds x to y.
  const float x[4] = {1, 2, 3, 4};
  float y[4] = {10, 20, 30, 40};
  const float unit = 1.0f;
  VecFirAccumulate(x, y, 4, &unit, 1);
  EXPECT_THAT(y, ElementsAre(11, 22, 33, 44));

  // Six taps over a history: every output, the first four included, gets all six.
  const float hx[5 + 6] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6};
  const float h[6] = {1, 1, 1, 1, 1, 1};
  float acc[6] = {};
  VecFirAccumulate(hx + 5, acc, 6, h, 6);
  EXPECT_THAT(acc, ElementsAre(6, 7, 9, 12, 16, 21));

  const float values[4] = {kNaN, -0.0f, 3.0f, -5.0f};
  EXPECT_TRUE(VecAnyAbove(values, 4, 0.0f));  // -0 is the first number and abs(-0) >= 0
  EXPECT_FALSE(VecAnyAbove(values, 4, kNaN));
  EXPECT_TRUE(VecAnyAbove(values, 4, 5.0f));
  EXPECT_FALSE(VecAnyAbove(values, 4, 5.5f));
  EXPECT_FALSE(VecAnyAbove(values, 0, 0.0f));
}

TEST(VecKernelExamples, TheSumIsOfTheFloatValuesNotOfTheDecimals) {
  const std::vector<float> tenths(1000000, 0.1f);
  const double sum = VecSumToDouble(tenths.data(), 1000000);
  EXPECT_NEAR(sum, 1e6 * static_cast<double>(0.1f), 1e-6);
  EXPECT_NE(sum, 100000.0);
  EXPECT_EQ(VecSumToDouble(tenths.data(), -1), 0.0);
}

TEST(VecKernelExamples, SignBitsRoundTrip) {
  float data[6] = {1.5f, 0.0f, -0.0f, kNaN, -kInf, 1e-40f};
  const float original[6] = {1.5f, 0.0f, -0.0f, kNaN, -kInf, 1e-40f};
  VecToggleTopBit(data, 6);
  EXPECT_EQ(data[0], -1.5f);
  EXPECT_EQ(BitsOf(data[1]), BitsOf(-0.0f));
  VecToggleTopBit(data, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(BitsOf(data[i]), BitsOf(original[i])) << i;
  }

  // VecSelectSign after VecAbs restores every value except +0, which comes back as -0.
  const float in[6] = {-2.5f, 0.0f, 3.0f, -0.0f, kNaN, -1e-40f};
  float magnitude[6];
  uint8_t flags[6];
  VecAbs(flags, magnitude, in, 6);
  EXPECT_THAT(std::vector<float>(magnitude, magnitude + 3), ElementsAre(2.5f, 0.0f, 3.0f));
  EXPECT_THAT(flags, ElementsAre(1, 1, 0, 1, 0, 1));
  float back[6];
  VecSelectSign(back, magnitude, flags, 6);
  EXPECT_EQ(BitsOf(back[1]), BitsOf(-0.0f));
  for (int i : {0, 2, 3, 4, 5}) {
    EXPECT_EQ(BitsOf(back[i]), BitsOf(in[i])) << i;
  }
}

TEST(VecKernelExamples, Ramps) {
  float out[5];
  EXPECT_DOUBLE_EQ(VecRampToLimit(out, 5, 0.0, 0.3, 1.0), 1.0);
  EXPECT_THAT(out, ElementsAre(0.0f, 0.3f, 0.6f, FloatEq(0.9f), 1.0f));
  EXPECT_EQ(VecRampToLimit(out, 0, 0.25, 0.3, 1.0), 0.25);

  float gained[4];
  const float ones[4] = {1, 1, 1, 1};
  EXPECT_EQ(VecGainRamp(gained, ones, 4, 1.0, -0.25), 0.0);
  EXPECT_THAT(gained, ElementsAre(1.0f, 0.75f, 0.5f, 0.25f));
  EXPECT_EQ(VecGainRamp(gained, ones, 0, 1.0, -0.25), 1.0);

  double ramp[3];
  EXPECT_EQ(VecRampD(ramp, 3, 1.0, 0.5), 2.5);
  EXPECT_THAT(ramp, ElementsAre(1.0, 1.5, 2.0));
  EXPECT_EQ(VecRampD(ramp, 0, 1.0, 0.5), 1.0);
  EXPECT_EQ(VecLinearRamp(out, -2, 3.0, 1.0), 3.0);
}

TEST(VecKernelExamples, ClampsLetTheLowerLimitWinAndMakeNaNTheUpper) {
  const float in[3] = {-5.0f, kNaN, 5.0f};
  float out[3];
  VecClamp(out, in, 3, 2.0f, 1.0f);
  EXPECT_THAT(out, ElementsAre(2.0f, 2.0f, 2.0f));
  VecClamp(out, in, 3, -1.0f, 1.0f);
  EXPECT_THAT(out, ElementsAre(-1.0f, 1.0f, 1.0f));
  VecOffsetScaleClamp(out, in, 3, 0.0f, 1.0f, -1.0f, 1.0f);
  EXPECT_THAT(out, ElementsAre(-1.0f, 1.0f, 1.0f));
  const double din[2] = {0.0, std::nan("")};
  double dout[2];
  VecClampD(dout, din, 2, 2.0, 1.0);
  EXPECT_THAT(dout, ElementsAre(2.0, 2.0));
}

TEST(VecKernelExamples, Gathers) {
  const float in[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  float a[3] = {-1, -1, -1};
  float b[3] = {-1, -1, -1};
  VecDeinterleave2(a, b, in, 5);
  EXPECT_THAT(a, ElementsAre(0, 2, -1));
  EXPECT_THAT(b, ElementsAre(1, 3, -1));

  float out[4];
  VecGatherStrided(out, in, 4, 3);
  EXPECT_THAT(out, ElementsAre(0, 3, 6, 9));
  VecGatherStrided(out, in, 4, 4);
  EXPECT_THAT(out, ElementsAre(0, 4, 8, 12));
  VecAccumulateStrided(out, in, 4, 1);
  EXPECT_THAT(out, ElementsAre(0, 5, 10, 15));

  float pairs[6] = {1, 2, 3};
  VecDuplicateToPairs(pairs, pairs, 3);
  EXPECT_THAT(pairs, ElementsAre(1, 1, 2, 2, 3, 3));
}

// A stride below 1 is a caller's error: debug builds stop on it, release builds write nothing.
TEST(VecKernelExamplesDeathTest, StridesBelowOneAreRefused) {
  const float in[4] = {1, 2, 3, 4};
  float out[4] = {9, 9, 9, 9};
  EXPECT_DEBUG_DEATH(VecGatherStrided(out, in, 4, 0), "stride of at least 1");
  EXPECT_DEBUG_DEATH(VecAccumulateStrided(out, in, 4, -1), "stride of at least 1");
#ifdef NDEBUG
  EXPECT_THAT(out, ElementsAre(9, 9, 9, 9));
#endif
}

TEST(VecKernelExamples, MixesAndProducts) {
  const float x[4] = {1, 2, 3, 4};
  const float y[4] = {5, 6, 7, 8};
  float out[4] = {1, 1, 1, 1};
  VecAddGainRamp(out, x, 4, 0.5, 0.0);
  EXPECT_THAT(out, ElementsAre(1.5f, 2.0f, 2.5f, 3.0f));

  float mix[4] = {1, 2, 3, 4};
  VecLinCombInPlace(mix, y, 4, 0.75f, 0.25f);  // dry/wet
  EXPECT_THAT(mix, ElementsAre(2.0f, 3.0f, 4.0f, 5.0f));

  VecLinCombRamp(out, x, y, 4, 1.0, -0.25, 0.0, 0.25);  // crossfade from x to y
  EXPECT_THAT(out, ElementsAre(1.0f, 3.0f, 5.0f, 7.0f));

  const float c1[2] = {1, 2};
  const float c2[2] = {3, 4};
  float c[2];
  VecComplexMulConj(c, c1, c2, 1);
  EXPECT_THAT(c, ElementsAre(11.0f, 2.0f));

  const float minusTwo = -2.0f;
  float r;
  VecCube(&r, &minusTwo, 1);
  EXPECT_EQ(r, -8.0f);
  VecPow4(&r, &minusTwo, 1);
  EXPECT_EQ(r, 16.0f);
}

TEST(VecKernelExamples, PowerSumsAndSquareRoots) {
  const float three = 3, four = 4, one = 1, two = 2, inf = kInf;
  float out;
  const float* pair[2] = {&three, &four};
  VecPowerSpectrum(&out, pair, 2, 1);
  EXPECT_EQ(out, 25.0f);
  const float* triple[3] = {&one, &two, &two};
  VecPowerSpectrum(&out, triple, 3, 1);
  EXPECT_EQ(out, 9.0f);
  const float* withInf[4] = {&one, &inf, &two, &two};
  VecPowerSpectrumScaled(&out, withInf, 4, 1, 0.0f);
  EXPECT_EQ(BitsOf(out), BitsOf(0.0f));

  // A subnormal gives 0 in a group of lanes and its root in the remainder; eight elements are
  // whole groups in every build.
  const float sub = 1e-40f;
  const float in[9] = {-1.0f, 0.0f, kNaN, sub, 4.0f, 9.0f, 16.0f, sub, sub};
  float roots[9];
  VecSqrtPositive(roots, in, 9);
  EXPECT_THAT(roots, ElementsAre(0.0f, 0.0f, 0.0f, 0.0f, FloatEq(2), FloatEq(3), FloatEq(4), 0.0f,
                                 std::sqrt(sub)));
  const float four9[4] = {4, 9, 16, 2};
  VecSqrtPositive(roots, four9, 4);
  EXPECT_THAT(std::vector<float>(roots, roots + 4),
              ElementsAre(FloatEq(2), FloatEq(3), FloatEq(4), FloatEq(std::sqrt(2.0f))));

  double sums[1] = {1.0};
  const float tenth = 0.1f;
  VecAccumulateToDouble(sums, &tenth, 1);
  EXPECT_EQ(sums[0], 1.0 + static_cast<double>(0.1f));
}

TEST(VecKernelExamples, MidSideEncodesAndDecodes) {
  const float l[5] = {1, -2, 0.5f, 8, 3};
  const float r[5] = {3, 4, -0.25f, 2, 3};
  float mid[5], side[5], left[5], right[5];
  VecMidSideHalf(mid, side, l, r, 5);
  VecSumDifference(left, right, mid, side, 5);
  EXPECT_THAT(left, testing::ElementsAreArray(l));
  EXPECT_THAT(right, testing::ElementsAreArray(r));
}

TEST(VecKernelExamples, StereoBalance) {
  const float inL[4] = {1, 2, 3, 4};
  const float inR[4] = {10, 20, 30, 40};
  float outL[4], outR[4];
  VecStereoBalance(outL, outR, inL, inR, 4, 1.0f, 0.0f, false, nullptr);
  EXPECT_THAT(outL, testing::ElementsAreArray(inL));
  EXPECT_THAT(outR, testing::ElementsAreArray(inR));
  VecStereoBalance(outL, outR, inL, inR, 4, 1.0f, 1.0f, false, nullptr);
  EXPECT_THAT(outL, ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(outR, ElementsAre(11, 22, 33, 44));
  VecStereoBalance(outL, outR, inL, inR, 4, 1.0f, -0.5f, false, nullptr);
  EXPECT_THAT(outL, ElementsAre(6, 12, 18, 24));
  EXPECT_THAT(outR, ElementsAre(5, 10, 15, 20));

  float sL[4], sR[4];
  VecStereoBalanceScaled(sL, sR, inL, inR, 4, 1.0f, -0.5f, 1.0f, false, nullptr);
  EXPECT_THAT(sL, testing::ElementsAreArray(outL));
  VecStereoBalanceScaled(sL, sR, inL, inR, 4, 1.0f, 1.0f, 0.5f, false, nullptr);
  EXPECT_THAT(sR, ElementsAre(5.5f, 11, 16.5f, 22));
  VecStereoBalanceRamp(sL, sR, inL, inR, 4, 1.0f, 0.0f, -0.5f, 0.0f, false, nullptr);
  EXPECT_THAT(sL, testing::ElementsAreArray(outL));

  VecStereoWidthBalance(sL, sR, inL, inR, 4, 1.0f, -0.5f, 1.0f, false, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_THAT(sL[i], FloatNear(outL[i], 1e-5f));
    EXPECT_THAT(sR[i], FloatNear(outR[i], 1e-5f));
  }

  // The add flag adds; a gain array of zeros silences the inputs.
  const float zeros[4] = {};
  float aL[4] = {1, 1, 1, 1}, aR[4] = {2, 2, 2, 2};
  VecStereoBalance(aL, aR, inL, inR, 4, 1.0f, 0.3f, true, zeros);
  EXPECT_THAT(aL, ElementsAre(1, 1, 1, 1));
  EXPECT_THAT(aR, ElementsAre(2, 2, 2, 2));
  VecStereoBalance(aL, aR, inL, inR, 4, 1.0f, 0.0f, true, nullptr);
  EXPECT_THAT(aL, ElementsAre(2, 3, 4, 5));
  VecStereoBalance(aL, aR, inL, inR, 4, 1.0f, 0.3f, false, zeros);
  EXPECT_THAT(aL, ElementsAre(0, 0, 0, 0));
}

TEST(VecKernelExamples, StereoWidth) {
  const float inL[5] = {1, 2, 3, 4, 5};
  const float inR[5] = {-1, 0.5f, 7, 0, 2};
  float outL[5], outR[5];
  VecStereoMatrix(outL, outR, inL, inR, 5, 1.0f, true);
  EXPECT_THAT(outL, testing::ElementsAreArray(inL));
  EXPECT_THAT(outR, testing::ElementsAreArray(inR));
  VecStereoMatrix(outL, outR, inL, inR, 5, -1.0f, false);
  EXPECT_THAT(outL, testing::ElementsAreArray(inR));
  EXPECT_THAT(outR, testing::ElementsAreArray(inL));
  VecStereoMatrix(outL, outR, inL, inR, 5, 0.0f, true);
  for (int i = 0; i < 5; ++i) {
    EXPECT_THAT(outL[i], FloatNear((inL[i] + inR[i]) * 0.70710678f, 1e-5f));
    EXPECT_EQ(outR[i], outL[i]);
  }
  VecStereoWidth(outL, outR, inL, inR, 5, 0.0f, 0.0, false);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(outL[i], 0.5f * inR[i] + 0.5f * inL[i]);
  }
}

TEST(VecKernelExamples, SwapTouchesExactlyNElements) {
  float a[4] = {1, 2, 3, 4};
  float b[4] = {5, 6, 7, 8};
  VecSwap(a, b, 3);
  EXPECT_THAT(a, ElementsAre(5, 6, 7, 4));
  EXPECT_THAT(b, ElementsAre(1, 2, 3, 8));
}

TEST(VecKernelExamples, MovingAverage) {
  struct Case {
    std::vector<float> in;
    int32_t w;
    bool clamp;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{3, 6, 9, 12}, 1, false, {3, 6, 9, 12}},
      {{3, 6, 9, 12}, 3, false, {3, 6, 9, 7}},
      {{4, 4, 4, 4}, 4, false, {2, 3, 4, 3}},
      {{1, 1, 1, 1}, 5, false, {0.6f, 0.8f, 0.8f, 0.6f}},
      {{-1, -1, -1}, 1, true, {0, 0, 0}},
      {{-1, -1, -1}, 1, false, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    std::vector<float> out(c.in.size());
    VecMovingAverage(out.data(), c.in.data(), static_cast<int32_t>(c.in.size()), c.w, c.clamp);
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_THAT(out[i], FloatEq(c.expected[i])) << "w = " << c.w << ", element " << i;
    }
  }
}

TEST(VecKernelExamples, GainsAndTilt) {
  const float ones[4] = {1, 1, 1, 1};
  float out[4];
  VecGeometricGain(out, ones, 4, 0.5);
  EXPECT_THAT(out, ElementsAre(1.0f, 0.5f, 0.25f, 0.125f));

  // 48 kHz and 1200 bins: bin k is k times 20 Hz, so +6 dB per octave above bin 1.
  std::vector<float> spectrum(1200, 1.0f);
  VecExpGainRamp(spectrum.data(), spectrum.data(), 1200, 6.0, 48000.0);
  EXPECT_EQ(spectrum[0], 1.0f);
  EXPECT_EQ(spectrum[1], 1.0f);
  EXPECT_THAT(spectrum[2], FloatNear(std::pow(10.0f, 6.0f / 20.0f), 1e-5f));
  EXPECT_THAT(spectrum[4], FloatNear(std::pow(10.0f, 12.0f / 20.0f), 1e-5f));
}

TEST(VecKernelExamples, ModulationBlends) {
  float floor[2] = {0, 2};
  VecFloorBlend(floor, 2, 1.0f, 0.5f);
  EXPECT_THAT(floor, ElementsAre(0.5f, 2.0f));
  float ceil[2] = {0, 2};
  VecCeilBlend(ceil, 2, 1.0f, 0.5f);
  EXPECT_THAT(ceil, ElementsAre(0.0f, 1.5f));
  float keep[2] = {3, -1};
  VecFloorBlend(keep, 2, kNaN, 1.0f);
  EXPECT_THAT(keep, ElementsAre(3.0f, -1.0f));

  const float in[2] = {2, -3};
  float around[2] = {4, 5};
  VecScaleAround(around, in, 2, 0.0f);
  EXPECT_THAT(around, ElementsAre(4, 5));
  VecScaleAround(around, in, 2, 1.0f);
  EXPECT_THAT(around, ElementsAre(8, -15));
}

TEST(VecKernelExamples, ComplexPairsInDouble) {
  double pairs[4] = {3, 4, 0, 0};
  EXPECT_EQ(VecNormalizePairs(pairs, pairs, 2), 4);
  EXPECT_THAT(pairs, ElementsAre(testing::DoubleEq(0.6), testing::DoubleEq(0.8), 0.0, 0.0));
  double turned[2] = {1, 2};
  EXPECT_EQ(VecRotatePairs(turned, turned, 1), 2);
  EXPECT_THAT(turned, ElementsAre(-2.0, 1.0));
}

// A periodic table of a ramp 0..8191 with its guard points, held in exactly its storage.
struct RampTable {
  RampTable() : storage(8195) {
    for (int i = 0; i < 8192; ++i) {
      storage[i + 1] = static_cast<float>(i);
    }
    storage[0] = 8191.0f;
    storage[8193] = 0.0f;
    storage[8194] = 1.0f;
  }
  std::vector<float> storage;
  const float* points = storage.data() + 1;
};

TEST(VecKernelExamples, PhasesKeepOnlyTheirFraction) {
  const RampTable table;
  float out[4];
  const double unit = 2.3283064370807974e-10;
  EXPECT_EQ(VecTableOscLinear(&table.points, out, -0.25, 0.1, 0), 3221225473.0 * unit);
  EXPECT_EQ(VecTableOscLinear(&table.points, out, 0.75, 0.1, 0), 3221225471.0 * unit);
  EXPECT_EQ(VecTableOscLinear(&table.points, out, 1.25, 0.1, 0),
            VecTableOscLinear(&table.points, out, 0.25, 0.1, 0));

  float frozen[4];
  VecPhaseRamp32(frozen, 0.3, 1.0, 4);
  EXPECT_THAT(frozen, ElementsAre(frozen[0], frozen[0], frozen[0], frozen[0]));

  EXPECT_EQ(VecPhaseRamp32(out, 0.0, 0.25, 4), 1.0);
  EXPECT_THAT(out, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f));
  EXPECT_EQ(VecTableOscLinear(&table.points, out, 0.0, 0.25, 4), 0.9999999993015081);
  EXPECT_EQ(VecPhaseRamp32(out, 0.0, 0.25, 0), 0.0);

  double wide[4];
  EXPECT_EQ(VecTableOscToDouble(&table.points, wide, 0.7, 0.25, 0), 0.7);
}

TEST(VecKernelExamples, OneShotStopsAtItsEnd) {
  const RampTable table;
  float out[4];
  EXPECT_EQ(VecTableOneShot(&table.points, out, 0.9, 0.05, 4, 1.0), 1.0);
  // Positions 0.9, 0.95, 1.0, 1.0; 1.0 in the group rule wraps to point 0.
  EXPECT_THAT(out, ElementsAre(FloatNear(0.9f * 8192, 1e-3f), FloatNear(0.95f * 8192, 1e-3f),
                               0.0f, 0.0f));
  EXPECT_EQ(VecTableOneShot(&table.points, out, 0.5, 0.05, 4, 0.25), 0.25);
  EXPECT_THAT(out, ElementsAre(2048.0f, 2048.0f, 2048.0f, 2048.0f));
  EXPECT_EQ(VecTableOneShot(&table.points, out, 0.125, 0.0, 3, 1.0), 0.125);
  EXPECT_THAT(std::vector<float>(out, out + 3), ElementsAre(1024.0f, 1024.0f, 1024.0f));
  EXPECT_EQ(VecTableOneShot(&table.points, out, 0.6, 0.1, -1, 0.2), 0.2);
}

// Just below the end of the period, both index rules read between point 8191 and point 0.
TEST(VecKernelExamples, TheLastStretchOfAPeriodicTableWrapsInBothRules) {
  const RampTable table;
  const float x[5] = {0.99995f, 0.99995f, 0.99995f, 0.99995f, 0.99995f};
  float out[5];
  VecTableLookup(&table.points, out, x, 5);
  const float v = 0.99995f * 8192.0f;
  const float expected = 8191.0f + (0.0f - 8191.0f) * (v - 8191.0f);
  for (float o : out) {
    EXPECT_THAT(o, FloatNear(expected, 0.05f));
  }
  EXPECT_EQ(out[4], out[0]);
}

TEST(VecKernelExamples, FixedPointPositionsCountWhileTheirSuccessorIsWithinTheLimit) {
  int64_t pos[10];
  int32_t count = 0;
  EXPECT_EQ(VecFixedPositions(pos, 10, 0, 1, 3, &count), 4);
  EXPECT_EQ(count, 3);
  EXPECT_THAT(std::vector<int64_t>(pos, pos + 4), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(VecFixedPositions(pos, 10, 0, 1, 100, &count), 10);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(VecFixedPositions(pos, 0, 7, 1, 100, &count), 7);
  EXPECT_EQ(count, 0);
}

TEST(VecKernelExamples, FractionalReads) {
  const float src[3] = {0, 4, 8};
  const float p[2] = {1.25f, 0.0f};
  float out[2];
  VecReadLinear(out, 2, src, 3, p);
  EXPECT_THAT(out, ElementsAre(5.0f, 0.0f));

  const float ramp[4] = {0, 1, 2, 3};
  const float at[3] = {1.0f, 2.0f, 1.5f};
  float cubic[3];
  VecReadCubic(cubic, 3, ramp, 4, at, false);
  EXPECT_THAT(cubic, ElementsAre(1.0f, 2.0f, 1.5f));
}

TEST(VecKernelExamples, ResamplingStopsAtTheSourcesEnd) {
  const float src[4] = {10, 20, 30, 40};
  float out[6] = {-1, -1, -1, -1, -1, -1};
  VecReadCubicPhase32(out, 6, src, 4, 0.0, 1.0);
  EXPECT_THAT(out, ElementsAre(10, 20, 30, 40, 0, 0));
  VecReadCubicPhase32(out, 6, src, 2, 0.0, 0.5);
  EXPECT_EQ(out[0], 10.0f);
  EXPECT_EQ(out[2], 20.0f);
  EXPECT_THAT(std::vector<float>(out + 4, out + 6), ElementsAre(0, 0));
}

// Reads are clamped to the source: positions before it, after it and backward steps included.
TEST(VecKernelExamples, ReadsOutsideTheSourceRepeatItsEdges) {
  const std::vector<float> src = {3, 5, 7};
  const float p[4] = {-6.5f, 9.0f, 2.5f, -0.5f};
  float out[4];
  VecReadLinear(out, 4, src.data(), 3, p);
  EXPECT_THAT(out, ElementsAre(3.0f, 7.0f, 7.0f, 2.0f));  // -0.5 extrapolates from taps 0 and 1
  VecReadCubic(out, 4, src.data(), 3, p, true);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(3.0f, 7.0f));
  float back[8];
  VecReadCubicPhase32(back, 8, src.data(), 3, 2.0, -1.0);
  EXPECT_THAT(back, ElementsAre(7, 5, 3, 3, 3, 3, 3, 3));
}

TEST(VecKernelExamples, PolynomialSegments) {
  const double linear[3] = {99, 1, 2};
  float out[3];
  VecRampFloat(linear, out, 0.0, 0.5, 3);
  EXPECT_THAT(out, ElementsAre(1, 2, 3));
  const float in[2] = {0, 1};
  VecLinearArray(linear, out, in, 2);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(1, 3));

  const double square[3] = {1, 0, 0};
  VecQuadraticA(square, out, -1.0, 1.0, 3);
  EXPECT_THAT(out, ElementsAre(1, 0, 1));

  const double root[9] = {0, 1, 0, 0, 0, 0, 0, 1, 1};  // identity on A = sqrt(max(x, 0))
  const float xs[3] = {-4, 0, 9};
  VecQuadraticSqrt2(root, out, xs, 3);
  EXPECT_THAT(out, ElementsAre(0, 0, 3));

  const double cube[4] = {1, 0, 0, 0};
  const double quartic[6] = {-1, 1, 0, 0, 0, 0};
  const double at[3] = {-2, 0.5, 3};
  double d[3];
  VecCubicBD(cube, d, at, 3);
  EXPECT_THAT(d, ElementsAre(-8, 0.125, 27));
  VecOddEvenPoly2(quartic, d, at, 3);
  EXPECT_THAT(d, ElementsAre(81, 0.0625, 16));

  double sides[13] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0};  // constant 1 left, 2 right of 0
  const double edge[3] = {-0.001, 0, 5};
  VecTwoSidedPoly(sides, d, edge, 3);
  EXPECT_THAT(d, ElementsAre(1, 2, 2));
  VecRampDouble2(linear, d, 0.0, 0.5, 0);
  EXPECT_THAT(d, ElementsAre(1, 2, 2));  // nothing written for n = 0
}

TEST(VecKernelExamples, CurveSegments) {
  const double identity[6] = {0, 1, 0, 1, 1, 1};
  float out[4];
  VecPowerCurve(identity, out, 0.0, 0.25, 4);
  EXPECT_THAT(out, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f));
  VecPowerCurve(identity, out, 0.5, 0.0, 2);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(0.5f, 0.5f));
  const double squareRoot[6] = {0, 1, 0, 1, 2, 0.5};
  const float x6 = 0.6f;
  VecPowerCurveMix(squareRoot, out, &x6, 1);
  EXPECT_THAT(out[0], FloatNear(0.2f, 1e-6f));

  const double stairs[6] = {0, 0, 0, 0, 4, 0.25};
  const float xs[2] = {0.3f, 0.99f};
  VecQuantize(stairs, out, xs, 2);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(0.25f, 0.75f));

  const double pulses[6] = {0, 0, -1, 1, 0, 2};
  VecSquareFromPhase(pulses, out, 0.0, 0.25, 4);
  EXPECT_THAT(out, ElementsAre(-1, -1, 1, 1));

  const double saw[5] = {0, 0, -1, 2, 1};
  const float sawAt[2] = {0.25f, 1.25f};
  VecSaw2(saw, out, sawAt, 2);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(-0.5f, -0.5f));

  const double triangle[6] = {0, 0, 0, 1, 0, 1};
  VecTriangle(triangle, out, 0.0, 0.25, 4);
  EXPECT_THAT(out, ElementsAre(0.0f, 0.5f, 1.0f, 0.5f));

  const double sine[6] = {0, 0, 0, 1, 0, 3.141592653589793};
  double d[3];
  VecSineD(sine, d, 0.0, 0.5, 3);
  EXPECT_THAT(d, ElementsAre(-1.0, testing::DoubleNear(0.0, 1e-15), 1.0));

  double twoSided[13] = {0, 1, 0, 1, 1, 1, 0, 1, 5, 1, 1, 1, 0.5};  // right curve offset by 5
  const float edge[2] = {0.5f, 0.4999f};
  VecPowerCurveMixDouble(twoSided, out, edge, 2);
  EXPECT_THAT(std::vector<float>(out, out + 2), ElementsAre(5.5f, FloatNear(0.4999f, 1e-6f)));
}

// The resource library stores compressed data scrambled from the initial key: the kernel turns
// the plain compressed bytes into exactly those, and back.
TEST(VecKernelExamples, ByteScramblerMakesTheResourceLibrarysScrambledStream) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += "resource " + std::to_string(i * 7919 % 1000) + "\n";
  }
  const auto compress = [&](bool scramble) {
    ZMemoryStream packed;
    ZZlibStream zlib;
    zlib.SetScramble(scramble);
    zlib.Init(&packed, true, 6);
    zlib.Write(text.data(), static_cast<int64_t>(text.size()));
    zlib.Finish();
    zlib.End();
    return Contents(packed);
  };
  const std::string plain = compress(false);
  const std::string scrambled = compress(true);
  ASSERT_EQ(plain.size(), scrambled.size());
  std::string bytes = plain;
  uint8_t key = ZByteScrambler::kInitialState;
  VecByteScramble(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                  &key);
  EXPECT_EQ(bytes, scrambled);
  key = ZByteScrambler::kInitialState;
  VecByteScramble(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                  &key);
  EXPECT_EQ(bytes, plain);
}

}  // namespace
