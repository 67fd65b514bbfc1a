// Transfer curves: the builder's breakpoints, the textbook compressor gain, the rounded knee.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/dynamics/ZPointCurve.h"
#include "dsp/dynamics/ZRenderedCurve.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"

namespace {

double Db(double level) { return 20.0 * std::log10(level); }
double Level(double db) { return std::pow(10.0, db / 20.0); }

std::vector<std::pair<double, double>> PointsOf(const ZPointCurve& curve) {
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < curve.Count(); ++i) points.emplace_back(curve[i].x, curve[i].y);
  return points;
}

void ExpectPoints(const ZPointCurve& curve,
                  const std::vector<std::pair<double, double>>& expected) {
  const auto points = PointsOf(curve);
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(points[i].second, expected[i].second, 1e-9) << i;
  }
}

TEST(BuildTransferCurve, TheBuildersCases) {
  {  // no stages: the identity line
    ZPointCurve curve;
    EXPECT_EQ(BuildTransferCurve(nullptr, 0, nullptr, curve, 0.0, false), 1.7e308);
    ExpectPoints(curve, {{0, 0}, {1, 1}});
    EXPECT_NE(curve[0].flags & ZCurvePoint::kXFixed, 0);
    EXPECT_NE(curve[1].flags & ZCurvePoint::kXFixed, 0);
  }
  {  // 2:1 above 0.5: -6.0206 dB in, -3.0103 dB out at full scale
    ZCurveStage stage{0.5, 2.0, 0.0, 96.0, 1};
    ZPointCurve curve;
    EXPECT_EQ(BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false), 0.5);
    ExpectPoints(curve, {{0, 0}, {0.5, 0.5}, {1, Level(Db(0.5) / 2)}});
    EXPECT_NEAR(curve[2].y, 0.7071, 1e-4);
  }
  {  // ratio 20 is infinite: flat above the threshold
    ZCurveStage stage{0.5, 20.0, 0.0, 96.0, 1};
    ZPointCurve curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    ExpectPoints(curve, {{0, 0}, {0.5, 0.5}, {1, 0.5}});
  }
  {  // a range of 3 dB: the ratio acts from -20 to -17 dB, then slope 1 again
    ZCurveStage stage{Level(-20), 4.0, 0.0, 3.0, 1};
    ZPointCurve curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    const double y17 = -20 + 3.0 / 4.0;
    ExpectPoints(
        curve, {{0, 0}, {Level(-20), Level(-20)}, {Level(-17), Level(y17)}, {1, Level(y17 + 17)}});
  }
  {  // 1:2 expansion below -40 dB down to the floor at -90 dB
    ZCurveStage stage{Level(-40), 2.0, 0.0, 96.0, 0};
    ZPointCurve curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    ExpectPoints(curve, {{0, 0}, {Level(-90), 0}, {Level(-40), Level(-40)}, {1, 1}});
  }
  {  // extend on a unit slope: the +64 dB point lies on the identity
    ZPointCurve curve;
    BuildTransferCurve(nullptr, 0, nullptr, curve, 0.0, true);
    ExpectPoints(curve, {{0, 0}, {1, 1}, {1584.893192461113, 1584.893192461113}});
  }
}

TEST(BuildTransferCurve, AGateCutsBelowItsLevelToTheFloorLevel) {
  const ZCurveGate gate{Level(-50), 0.0, 10.0, Level(-80)};
  ZPointCurve curve;
  BuildTransferCurve(nullptr, 0, &gate, curve, 0.0, false);
  ExpectPoints(curve, {{0, 0}, {Level(-60), Level(-80)}, {Level(-50), Level(-50)}, {1, 1}});
}

TEST(BuildTransferCurve, NonPositiveThresholdsAndCurvesBelowTheFloorStayFinite) {
  for (const double threshold : {0.0, -1.0, std::nan("")}) {
    ZCurveStage stage{threshold, 4.0, 0.0, 96.0, 1};
    ZPointCurve curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, true);
    for (const auto& [x, y] : PointsOf(curve)) {
      EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << threshold;
    }
  }
  // Three steep expansions push every breakpoint under -140 dB: the curve is the floor.
  std::vector<ZCurveStage> stages(3, ZCurveStage{Level(-1), 19.0, 0.0, 50.0, 0});
  stages[1].Threshold = Level(-2);
  stages[2].Threshold = Level(-3);
  ZPointCurve curve;
  BuildTransferCurve(stages.data(), 3, nullptr, curve, 0.0, false);
  for (const auto& [x, y] : PointsOf(curve)) EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

// A follower configured with a curve in the logarithmic domain maps dB straight lines exactly.
std::unique_ptr<ZEnvelopeFollower> Follower(const ZCurveStage& stage) {
  ZFollowerSettings s;
  s.SampleRate = 48000.0;
  s.CurveDomain = kCurveLogarithmic;
  BuildTransferCurve(&stage, 1, nullptr, s.TransferCurve, 0.0, true);
  auto follower = std::make_unique<ZEnvelopeFollower>();
  follower->Configure(s);
  return follower;
}

TEST(BuildTransferCurve, ACompressorGivesTheTextbookStaticGain) {
  for (const double ratio : {1.5, 2.0, 4.0, 10.0}) {
    for (const double threshold : {-40.0, -20.0, -6.0}) {
      const auto follower = Follower({Level(threshold), ratio, 0.0, 96.0, 1});
      for (double in = -80.0; in <= 12.0; in += 0.5) {
        const double out = in <= threshold ? in : threshold + (in - threshold) / ratio;
        ASSERT_NEAR(Db(follower->CurveGain(Level(in))), out - in, 0.05)
            << "ratio " << ratio << " threshold " << threshold << " input " << in;
      }
    }
  }
}

TEST(BuildTransferCurve, ASoftKneeIsContinuousAndRoundsOnlyAroundTheThreshold) {
  const auto hard = Follower({Level(-20), 4.0, 0.0, 96.0, 1});
  const auto soft = Follower({Level(-20), 4.0, 0.5, 96.0, 1});
  double previous = Db(soft->CurveGain(Level(-60)));
  double largestStep = 0.0;
  for (double in = -60.0; in <= 0.0; in += 0.01) {
    const double gain = Db(soft->CurveGain(Level(in)));
    largestStep = std::max(largestStep, std::fabs(gain - previous));
    previous = gain;
    // Rounding a corner of a compressor never adds gain.
    ASSERT_LE(gain, Db(hard->CurveGain(Level(in))) + 1e-9) << in;
  }
  EXPECT_LT(largestStep, 0.01);                      // slope at most 3/4 dB per dB, 0.01 dB apart
  EXPECT_LT(Db(soft->CurveGain(Level(-20))), -0.5);  // rounded at the threshold
  EXPECT_NEAR(Db(soft->CurveGain(Level(-45))), 0.0, 1e-9);  // outside the knee: unchanged
  EXPECT_NEAR(Db(soft->CurveGain(Level(-2))), Db(hard->CurveGain(Level(-2))), 1e-9);
}

}  // namespace
