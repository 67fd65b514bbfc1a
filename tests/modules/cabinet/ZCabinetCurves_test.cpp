// The cabinet's curve tools and the resonator and widener curves.

#include "modules/cabinet/ZCabinetCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t kCurveTestPoints = ZCabinetAxis::kPoints;

TEST(ZCabinetCurves, PointsOfFrequencies) {
  struct Case {
    double frequency;
    int32_t point;
  };
  for (const Case& c : {Case{20.0, 0}, Case{200.0, 2731}, Case{20000.0, 8192}, Case{10.0, 0},
                        Case{40000.0, 8192}, Case{1000.0, 4639}})
    EXPECT_EQ(ZCabinetAxis::PointOf(c.frequency), c.point) << c.frequency;
  EXPECT_NEAR(ZCabinetAxis::FrequencyOf(8191), 20000.0, 1e-9);
}

TEST(ZCabinetCurves, GainRampMatchesThePiecewiseGain) {
  struct Case {
    int32_t a;
    float g0;
    int32_t b;
    float g1;
  };
  const Case cases[] = {{1000, 0.0f, 3048, 1.0f}, {-1024, 1.0f, 1024, 0.0f},
                        {7000, 1.0f, 9048, 0.0f}, {-50, 2.0f, -10, 0.5f},
                        {8192, 3.0f, 9000, 1.0f}, {500, 1.0f, 500, 0.0f}};
  for (const Case& c : cases) {
    std::vector<float> curve(kCurveTestPoints, 1.0f);
    ZCurveGainRamp(curve.data(), c.a, c.g0, c.b, c.g1);
    for (int32_t i = 0; i < kCurveTestPoints; i += 7) {
      double expected = 1.0;
      if (c.b > c.a) {
        if (i < c.a)
          expected = c.g0;
        else if (i > c.b)
          expected = c.g1;
        else
          expected = c.g0 + (c.g1 - c.g0) * double(i - c.a) / double(c.b - c.a);
      }
      ASSERT_NEAR(curve[i], expected, 1e-5) << "a " << c.a << " b " << c.b << " point " << i;
    }
  }
}

TEST(ZCabinetCurves, RunningMinimumIsTheCentredWindowMinimum) {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> value(-10.0f, 10.0f);
  for (int32_t w : {1, 2, 7, 128}) {
    for (int32_t n : {1, 50, 300}) {
      std::vector<float> x(n), y(n);
      for (float& v : x) v = value(generator);
      const float end = value(generator);
      ZRunningMinimum::Process(w, x.data(), y.data(), n, end);
      const int32_t a = (w + 1) / 2;
      for (int32_t i = 0; i < n; ++i) {
        float expected = 1e30f;
        for (int32_t j = std::max(0, i + a - w); j <= i + a - 1; ++j)
          expected = std::min(expected, j < n ? x[j] : end);
        ASSERT_EQ(y[i], expected) << "w " << w << " n " << n << " i " << i;
      }
    }
  }
}

ZCabinetBlockValues CurveValues(int32_t algorithm) {
  ZCabinetBlockValues values;
  values.algorithm = algorithm;
  values.smoothing = 0.25;
  values.character = 1.0;
  values.seeds[0] = values.seeds[1] = values.seeds[2] = 12345678;
  values.bassCross = 400.0;
  values.trebleCross = 2000.0;
  return values;
}

std::vector<float> Curve(const ZCabinetBlockValues& values, ZCabinetBlockMode mode) {
  ZCabinetBlockRecord record;
  std::vector<float> curve(kCurveTestPoints, 7.0f);
  ZCabinetGenerateBlockCurve(values, mode, record, curve.data());
  return curve;
}

TEST(ZCabinetCurves, EveryAlgorithmSpansTheUnitRangeAndRepeatsItself) {
  for (ZCabinetBlockMode mode : {ZCabinetBlockMode::kResonator, ZCabinetBlockMode::kWidener}) {
    for (int32_t algorithm = 0; algorithm < 5; ++algorithm) {
      const ZCabinetBlockValues values = CurveValues(algorithm);
      const std::vector<float> curve = Curve(values, mode);
      const auto [lo, hi] = std::minmax_element(curve.begin(), curve.end());
      EXPECT_NEAR(*lo, -1.0f, 1e-5f) << algorithm;
      EXPECT_NEAR(*hi, 1.0f, 1e-5f) << algorithm;
      EXPECT_EQ(Curve(values, mode), curve) << algorithm;
      ZCabinetBlockValues reseeded = values;
      reseeded.seeds[0] = 99;
      EXPECT_NE(Curve(reseeded, mode), curve) << algorithm;
    }
  }
  // A widener has no algorithm E: it runs B.
  EXPECT_EQ(Curve(CurveValues(4), ZCabinetBlockMode::kWidener),
            Curve(CurveValues(1), ZCabinetBlockMode::kWidener));
}

TEST(ZCabinetCurves, SeedsGovernTheirOwnBands) {
  // Filtered noise (B) from the bass seed alone: the bass band carries the curve, and the silent
  // treble band is flat once the filter's ringing has died away.
  ZCabinetBlockValues values = CurveValues(1);
  ZCabinetBlockValues zeroSeeds = values;
  zeroSeeds.seeds[0] = zeroSeeds.seeds[1] = zeroSeeds.seeds[2] = 0;
  for (float v : Curve(zeroSeeds, ZCabinetBlockMode::kResonator)) ASSERT_EQ(v, 0.0f);

  ZCabinetBlockValues bassOnly = values;
  bassOnly.seeds[1] = bassOnly.seeds[2] = 0;
  const std::vector<float> curve = Curve(bassOnly, ZCabinetBlockMode::kResonator);
  const int32_t bassEnd = ZCabinetAxis::PointOf(400.0);
  const int32_t trebleStart = ZCabinetAxis::PointOf(2000.0);
  float bassPeak = 0.0f;
  for (int32_t i = 0; i < bassEnd - 200; ++i) bassPeak = std::max(bassPeak, std::fabs(curve[i]));
  EXPECT_GT(bassPeak, 0.5f);
  const auto [lo, hi] = std::minmax_element(curve.begin() + trebleStart + 400, curve.end());
  EXPECT_LT(*hi - *lo, 1e-3f);
}

TEST(ZCabinetCurves, DecayShapesTheBandEdges) {
  std::vector<float> ones(kCurveTestPoints, 1.0f), out(kCurveTestPoints);
  ZCabinetBlockValues widener;
  ZCabinetApplyDecay(widener, ones.data(), out.data());
  for (float v : out) ASSERT_EQ(v, 1.0f);

  ZCabinetBlockValues values;
  values.bassFrequency = 200.0;
  values.trebleFrequency = 2000.0;
  for (double decay : {0.0, 1.0, -1.0}) {
    values.bassDecay = values.trebleDecay = decay;
    ZCabinetApplyDecay(values, ones.data(), out.data());
    const int32_t nb = ZCabinetAxis::PointOf(200.0);
    const int32_t nt = ZCabinetAxis::PointOf(2000.0);
    const double power = std::exp2(decay);
    for (int32_t i : {0, 100, nb - 1}) {
      const double h = 1.0 / (nb + 1);
      EXPECT_NEAR(out[i], std::pow(h * (i + 1), power), 1e-5) << decay << " " << i;
    }
    for (int32_t i : {nb, (nb + nt) / 2, nt - 1}) EXPECT_EQ(out[i], 1.0f);
    for (int32_t i : {nt, 7000, kCurveTestPoints - 1}) {
      const double h = 1.0 / (kCurveTestPoints + 1 - nt);
      EXPECT_NEAR(out[i], std::pow(1.0 - h * (i - nt + 1), power), 1e-5) << decay << " " << i;
    }
  }
}

}  // namespace
