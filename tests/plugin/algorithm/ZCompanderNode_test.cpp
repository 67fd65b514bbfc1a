// The compander node: compression before its children, the inverse gain after them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/algorithm/ZCompanderNode.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

std::vector<float> CompanderNoise(int32_t count, uint32_t seed) {
  std::vector<float> x(static_cast<size_t>(count));
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return x;
}

// The settled output of a constant input through text, sample path and block path.
void ExpectCompanderSettlesAt(const char* text, float input, double expected) {
  const std::vector<float> x(6000, input);
  EXPECT_NEAR(ZAlgorithmHarness(text).Blocks(x).back(), expected, 2e-5 * expected) << text;
  EXPECT_NEAR(ZAlgorithmHarness(text).Samples(x).back(), expected, 2e-5 * expected) << text;
}

TEST(ZCompanderNode, WithoutChildrenPassesTheSignal) {
  const std::vector<float> x = CompanderNoise(2000, 7);
  for (const char* text : {"compander", "compander(1;20;-80;1000;0;0.001)",
                           "compander(0.4;-7;-12;3;0.2;5)", "compander(d;c*30;c*-100;q)"}) {
    const std::vector<float> out = ZAlgorithmHarness(text).Blocks(x, 300);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(out[i], x[i], 1e-6) << text << " " << i;
  }
}

TEST(ZCompanderNode, ChildrenSeeTheCompressedLevel) {
  // The child squares what it gets, so the output is A² g / g × g = A² g: the gain itself shows.
  // Above the threshold T at an infinite ratio the curve gives T, and the make-up of one half
  // of the full-scale loss gives g = (0.5 / T + 0.5) × T / A.
  const auto settled = [](double a, double thresholdDb) {
    const double t = std::pow(10.0, thresholdDb / 20.0);
    return a * a * (0.5 / t + 0.5) * t / a;
  };
  ExpectCompanderSettlesAt("compander(;;;;0.001)[expr(1;x*x)]", 0.5f, settled(0.5, -40.0));
  ExpectCompanderSettlesAt("compander(1;0;-20;20;0.001)[expr(1;x*x)]", 0.5f, settled(0.5, -20.0));
  // Ratios of 20 and more are one infinite ratio; thresholds are held within -80 … 0 dB.
  ExpectCompanderSettlesAt("compander(1;0;-20;1000;0.001)[expr(1;x*x)]", 0.5f,
                           settled(0.5, -20.0));
  // (Above full scale, with the child's input brought back under 1 so that its square shows.)
  ExpectCompanderSettlesAt("compander(1;0;6;20;0.001)[level(-20);expr(1;x*x)]", 1.5f,
                           0.01 * settled(1.5, 0.0));
  ExpectCompanderSettlesAt("compander(1;0;-100;20;0.001)[expr(1;x*x)]", 0.5f,
                           settled(0.5, -80.0));
  // A ratio below 1 is 1: no gain change, and no make-up (the curve ends at full scale).
  ExpectCompanderSettlesAt("compander(1;0;-20;0.5;0.001)[expr(1;x*x)]", 0.5f, 0.25);
  // Amount 0: the gain is exactly 1.
  ExpectCompanderSettlesAt("compander(0;12;-60)[expr(1;x*x)]", 0.5f, 0.25);
}

TEST(ZCompanderNode, GainCancelsAroundALinearChild) {
  const std::vector<float> x = CompanderNoise(3000, 11);
  for (const char* text : {"compander(1;20)[level(-6)]", "compander(1;-20)[level(-6)]",
                           "compander(0.5;c*40;-30;4)[level(-6)]"}) {
    const std::vector<float> out = ZAlgorithmHarness(text).Blocks(x, 256);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_NEAR(out[i], x[i] * std::pow(10.0, -6.0 / 20.0), 2e-6) << text << " " << i;
    }
  }
}

TEST(ZCompanderNode, KeepsADetectorPerChannelAndFollowsTheChannelCount) {
  ZAlgorithmHarness harness("compander(1;0;-20;20;0.001)[expr(1;x*x)]", 1);
  harness.Context().channels = 2;
  harness.Root()->PrepareState(harness.Context(), *harness.State());
  std::vector<std::vector<float>> channels{std::vector<float>(4000, 0.5f),
                                           std::vector<float>(4000, 0.05f)};
  harness.RunBlocks(channels, 512);
  const double t = 0.1, makeup = 0.5 / t + 0.5;
  EXPECT_NEAR(channels[0].back(), 0.5 * makeup * t, 1e-5);
  // 0.05 lies below the threshold: the gain is the make-up alone.
  EXPECT_NEAR(channels[1].back(), 0.05 * 0.05 * makeup, 1e-6);
}

}  // namespace
