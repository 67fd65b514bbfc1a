// Transfer curves: the builder's breakpoints, the textbook compressor gain, the rounded knee.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "dsp/dynamics/ZEnvelopeFollower.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

double Db(double level) { return 20.0 * std::log10(level); }
double Level(double db) { return std::pow(10.0, db / 20.0); }

std::vector<std::pair<double, double>> PointsOf(const ZEnvelope& curve) {
  std::vector<std::pair<double, double>> points;
  for (int32_t i = 0; i < curve.GetPointCount(); ++i)
    points.emplace_back(curve.GetPoint(i).x, curve.GetPoint(i).y);
  return points;
}

// The curve's points are the expected breakpoints in order, with any further points lying
// between two of them on the straight decibel line that joins them.
void ExpectPoints(const ZEnvelope& curve,
                  const std::vector<std::pair<double, double>>& expected) {
  const auto near = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return std::fabs(a.first - b.first) < 1e-9 && std::fabs(a.second - b.second) < 1e-9;
  };
  size_t next = 0;
  for (const auto& point : PointsOf(curve)) {
    if (next < expected.size() && near(point, expected[next])) {
      ++next;
      continue;
    }
    ASSERT_TRUE(next > 0 && next < expected.size())
        << "point (" << point.first << ", " << point.second << ") outside the breakpoints";
    const auto& a = expected[next - 1];
    const auto& b = expected[next];
    ASSERT_TRUE(a.first > 0.0 && point.first > a.first && point.first < b.first) << next;
    const double t = (Db(point.first) - Db(a.first)) / (Db(b.first) - Db(a.first));
    EXPECT_NEAR(Db(point.second), Db(a.second) + t * (Db(b.second) - Db(a.second)), 1e-9);
  }
  EXPECT_EQ(next, expected.size()) << "breakpoints found";
}

TEST(BuildTransferCurve, TheBuildersCases) {
  {  // no stages: the identity line
    ZEnvelope curve;
    EXPECT_EQ(BuildTransferCurve(nullptr, 0, nullptr, curve, 0.0, false), 1.7e308);
    ExpectPoints(curve, {{0, 0}, {Level(-140), Level(-140)}, {1, 1}});
    EXPECT_NE(curve.GetPoint(0).flags & ZControlPoint::kXFixed, 0);
    EXPECT_NE(curve.GetPoint(2).flags & ZControlPoint::kXFixed, 0);
  }
  {  // 2:1 above 0.5: -6.0206 dB in, -3.0103 dB out at full scale
    ZCurveStage stage{0.5, 2.0, 0.0, 96.0, 1};
    ZEnvelope curve;
    EXPECT_EQ(BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false), 0.5);
    ExpectPoints(curve, {{0, 0}, {Level(-140), Level(-140)}, {0.5, 0.5}, {1, Level(Db(0.5) / 2)}});
    EXPECT_NEAR(curve.ValueAt(1.0), 0.7071, 1e-4);
  }
  {  // ratio 20 is infinite: flat above the threshold
    ZCurveStage stage{0.5, 20.0, 0.0, 96.0, 1};
    ZEnvelope curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    ExpectPoints(curve, {{0, 0}, {Level(-140), Level(-140)}, {0.5, 0.5}, {1, 0.5}});
  }
  {  // a range of 3 dB: the ratio acts from -20 to -17 dB, then slope 1 again
    ZCurveStage stage{Level(-20), 4.0, 0.0, 3.0, 1};
    ZEnvelope curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    const double y17 = -20 + 3.0 / 4.0;
    ExpectPoints(curve, {{0, 0},
                         {Level(-140), Level(-140)},
                         {Level(-20), Level(-20)},
                         {Level(-17), Level(y17)},
                         {1, Level(y17 + 17)}});
  }
  {  // 1:2 expansion below -40 dB down to the floor at -90 dB, which keeps its level
    ZCurveStage stage{Level(-40), 2.0, 0.0, 96.0, 0};
    ZEnvelope curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
    ExpectPoints(curve, {{0, 0},
                         {Level(-140), Level(-140)},
                         {Level(-90), Level(-140)},
                         {Level(-40), Level(-40)},
                         {1, 1}});
    EXPECT_GT(curve.GetPointCount(), 5) << "the expansion carries points along its decibel line";
  }
  {  // extend on a unit slope: the +64 dB point lies on the identity
    ZEnvelope curve;
    BuildTransferCurve(nullptr, 0, nullptr, curve, 0.0, true);
    ExpectPoints(curve, {{0, 0},
                         {Level(-140), Level(-140)},
                         {1, 1},
                         {1584.893192461113, 1584.893192461113}});
  }
}

TEST(BuildTransferCurve, AGateCutsBelowItsLevelToTheFloorLevel) {
  const ZCurveGate gate{Level(-50), 0.0, 10.0, Level(-80)};
  ZEnvelope curve;
  BuildTransferCurve(nullptr, 0, &gate, curve, 0.0, false);
  ExpectPoints(curve, {{0, 0},
                       {Level(-140), Level(-140)},
                       {Level(-60), Level(-80)},
                       {Level(-50), Level(-50)},
                       {1, 1}});
}

TEST(BuildTransferCurve, NonPositiveThresholdsAndCurvesBelowTheFloorStayFinite) {
  for (const double threshold : {0.0, -1.0, std::nan("")}) {
    ZCurveStage stage{threshold, 4.0, 0.0, 96.0, 1};
    ZEnvelope curve;
    BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, true);
    for (const auto& [x, y] : PointsOf(curve)) {
      EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << threshold;
    }
  }
  // Three steep expansions push every breakpoint under -140 dB: the curve is the floor.
  std::vector<ZCurveStage> stages(3, ZCurveStage{Level(-1), 19.0, 0.0, 50.0, 0});
  stages[1].Threshold = Level(-2);
  stages[2].Threshold = Level(-3);
  ZEnvelope curve;
  BuildTransferCurve(stages.data(), 3, nullptr, curve, 0.0, false);
  for (const auto& [x, y] : PointsOf(curve)) EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

bool SamePoints(const ZEnvelope& a, const ZEnvelope& b) {
  if (a.GetPointCount() != b.GetPointCount()) return false;
  for (int32_t i = 0; i < a.GetPointCount(); ++i) {
    const ZControlPoint& p = a.GetPoint(i);
    const ZControlPoint& q = b.GetPoint(i);
    if (std::memcmp(&p.x, &q.x, sizeof(double)) != 0 ||
        std::memcmp(&p.y, &q.y, sizeof(double)) != 0 || p.flags != q.flags ||
        p.smoothX1 != q.smoothX1 || p.smoothX2 != q.smoothX2)
      return false;
  }
  return true;
}

TEST(BuildTransferCurve, AKeptWorkBuildsWhatAFreshOneBuildsWithoutAllocatingInItsBound) {
  const uint32_t seed = 4266;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr double kRatios[] = {0.5, 1.0, 1.5, 2.0, 20.0, 20.0 + 2e-10, -3.0};
  ZTransferCurveWork work;
  work.Reserve(4, 20.0);
  ZEnvelope kept;
  kept.ReservePoints(ZTransferCurveWork::MostPoints(4, 20.0));
  for (int32_t trial = 0; trial < 3000; ++trial) {
    const int32_t count = trial % 5;
    ZCurveStage stages[4];
    for (int32_t s = 0; s < count; ++s) {
      const double root = unit(random);
      stages[s] = {root * root, kRatios[random() % 7], unit(random) < 0.3 ? 0.0 : unit(random),
                   unit(random) < 0.5 ? 96.0 : 1.0 + 95.0 * unit(random),
                   static_cast<uint8_t>(unit(random) < 0.6 ? 1 : 0)};
    }
    const ZCurveGate gate{unit(random) * unit(random), unit(random), 48.0 * unit(random) - 24.0,
                          unit(random) * unit(random)};
    const ZCurveGate* gated = trial % 3 == 1 ? &gate : nullptr;
    const double top = trial % 4 == 0 ? 20.0 : 0.0;
    const bool extend = trial % 5 == 2;
    ZEnvelope fresh;
    const double expected = BuildTransferCurve(stages, count, gated, fresh, top, extend);
    kept.RemoveAllPoints();
    double smallest = 0.0;
    {
      const ZAllocationCounter counter;
      smallest = BuildTransferCurve(stages, count, gated, kept, top, extend, work);
      EXPECT_EQ(counter.Count(), 0) << "trial " << trial << " seed " << seed;
    }
    EXPECT_EQ(smallest, expected);
    ASSERT_TRUE(SamePoints(kept, fresh)) << "trial " << trial << " seed " << seed;
  }
}

TEST(BuildTransferCurve, TheMostBreakpointsAreReachedByARangeThatStepsUpFromTheFloor) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  // A compressor at the floor whose 1 dB range ends at -139 dB; from there the slope below the
  // threshold returns and turns again 96 dB higher. A gate at the floor removes nothing; with
  // it and the +64 dB point the curve is given every breakpoint the bound counts, and no
  // segment is steep enough to carry further points.
  const ZCurveStage stage{1e-8, 2.0, 0.0, 1.0, 1};
  const ZCurveGate gate{0.0, 0.0, 6.0, Level(-80)};
  const int32_t most = ZTransferCurveWork::MostBreakpoints(1, 0.0) + 2;
  for (const int32_t room : {most - 1, most}) {
    ZTransferCurveWork work;
    work.Reserve(1, 0.0);
    ZEnvelope curve;
    curve.ReservePoints(room);
    const ZAllocationCounter counter;
    BuildTransferCurve(&stage, 1, &gate, curve, 0.0, true, work);
    EXPECT_EQ(counter.Count() > 0, room < most) << "room " << room;
  }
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

std::unique_ptr<ZEnvelopeFollower> FollowerIn(int32_t domain, const ZCurveStage* stage,
                                              const ZCurveGate* gate) {
  ZFollowerSettings s;
  s.SampleRate = 48000.0;
  s.CurveDomain = domain;
  BuildTransferCurve(stage, stage != nullptr ? 1 : 0, gate, s.TransferCurve, 0.0, false);
  auto follower = std::make_unique<ZEnvelopeFollower>();
  follower->Configure(s);
  return follower;
}

TEST(BuildTransferCurve, ExpandersAndGatesGiveTheTextbookGainInEveryDomain) {
  constexpr double kFloor = -140.0;
  constexpr double kThreshold = -30.0;
  struct Case {
    const char* name;
    double ratio;  // 20: a gate
  };
  for (const Case& c : {Case{"1:2", 2.0}, Case{"1:4", 4.0}, Case{"gate", 20.0}}) {
    const ZCurveStage stage{Level(kThreshold), c.ratio, 0.0, 96.0, 0};
    for (const int32_t domain : {kCurveLinear, kCurveSquared, kCurveLogarithmic}) {
      const auto follower = FollowerIn(domain, &stage, nullptr);
      for (double in = kThreshold; in >= -120.0; in -= 0.25) {
        const double book =
            c.ratio == 20.0 && in < kThreshold
                ? kFloor
                : std::max(kThreshold + (in - kThreshold) * c.ratio, kFloor);
        ASSERT_NEAR(in + Db(follower->CurveGain(Level(in))), book, 0.1)
            << c.name << " domain " << domain << " input " << in;
      }
    }
  }
  // A gate's width falls on a straight decibel line from its floor level to its level.
  const ZCurveGate gate{Level(-50), 0.0, 10.0, Level(-80)};
  for (const int32_t domain : {kCurveLinear, kCurveSquared, kCurveLogarithmic}) {
    const auto follower = FollowerIn(domain, nullptr, &gate);
    for (double in = -50.0; in >= -60.0; in -= 0.25) {
      ASSERT_NEAR(in + Db(follower->CurveGain(Level(in))), -50.0 + (in + 50.0) * 3.0, 0.1)
          << "domain " << domain << " input " << in;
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
