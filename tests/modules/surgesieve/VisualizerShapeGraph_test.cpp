#include "modules/surgesieve/VisualizerShapeGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/modules/surgesieve/ZSurgeSieveTestUnit.h"

namespace {

using sievetest::SieveSet;
using sievetest::SieveUnit;

TEST(SurgeSieveResponse, TransformLengthIsTheNearestPowerOfTwo) {
  struct Case {
    double rate;
    int32_t length;
  };
  for (const Case& c : {Case{44100.0, 16384}, Case{48000.0, 16384}, Case{88200.0, 32768},
                        Case{96000.0, 32768}, Case{32000.0, 8192}, Case{6.0, 2}})
    EXPECT_EQ(VisualizerShapeGraph::TransformLength(c.rate), c.length) << c.rate;
}

// |H| of the trapezoidal state-variable low-pass: the bilinear transform of
// 1 / (s^2 + s / Q + 1) with the cutoff prewarped.
double SieveLowPassDb(double f, double cutoff, double q) {
  const double x = std::tan(std::numbers::pi * f / 48000.0) /
                   std::tan(std::numbers::pi * cutoff / 48000.0);
  return -10.0 * std::log10((1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q));
}

TEST(SurgeSieveResponse, TheCurveOfALowPassIsItsAnalyticResponse) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  SieveSet(sieve.Drive, 0.0);
  // Asleep, the graph shows the parameters themselves: 1000 Hz, Q 0.3, no drive.
  sieve.SetAsleep(true);
  VisualizerShapeGraph& graph = sieve.ResponseGraphs[0];
  graph.Compute();
  ASSERT_TRUE(graph.IsValid());
  ASSERT_EQ(graph.GetTransformLength(), 16384);
  const double r = 0.3;
  const double q = 0.05 + 99.95 * r * r * r * r;
  for (const double f : {50.0, 200.0, 700.0, 1000.0, 1500.0, 4000.0, 9000.0}) {
    const double expected = std::max(SieveLowPassDb(f, 1000.0, q), -60.0);
    EXPECT_NEAR(graph.LevelAt(f), expected, 0.5) << f;
  }
  // Beyond the curve's ends the end points hold.
  EXPECT_DOUBLE_EQ(graph.LevelAt(10.0), graph.LevelAt(20.0));
}

TEST(SurgeSieveResponse, AMissingChannelIsFlatAndAFailedCompileKeepsTheCurve) {
  SieveUnit unit(false, 1);
  ZSurgeSieve& sieve = unit.module;
  ASSERT_EQ(sieve.ProcessChannelCount, 1);
  VisualizerShapeGraph& left = sieve.ResponseGraphs[0];
  VisualizerShapeGraph& right = sieve.ResponseGraphs[1];
  // Nothing computed yet: every point lies on the floor.
  EXPECT_EQ(left.LevelAt(1000.0), -60.0);
  left.Compute();
  right.Compute();
  EXPECT_TRUE(left.IsValid());
  EXPECT_FALSE(right.IsValid());
  EXPECT_EQ(right.LevelAt(100.0), 0.0);
  const auto curve = left.GetCurve();
  sieve.Algorithm.SetText(ZString("lp("));
  ASSERT_EQ(sieve.GetProgram(), nullptr);
  left.Compute();
  EXPECT_EQ(left.GetCurve(), curve);
}

}  // namespace
