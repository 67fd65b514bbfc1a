#include "plugin/algorithm/ZFilterNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/algorithm/ZFormulaNode.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

// The steady amplitude of the text's response to a sine at frequency (the last 10 ms of 1 s).
double AlgorithmSineGain(const char* text, double frequency) {
  const int32_t length = 48000;
  std::vector<float> sine(length);
  for (int32_t i = 0; i < length; ++i) {
    sine[i] = static_cast<float>(0.01 * std::sin(2.0 * std::numbers::pi * frequency * i / 48000.0));
  }
  const std::vector<float> out = ZAlgorithmHarness(text).Blocks(sine);
  float peak = 0.0f;
  for (int32_t i = length - 480; i < length; ++i) peak = std::max(peak, std::fabs(out[i]));
  return peak / 0.01;
}

TEST(ZFilterNodes, ResonanceMapsToQ) {
  // A second-order low-pass (either kind) has the gain Q at its cutoff.
  struct {
    const char* text;
    double q;
  } const cases[] = {
      {"lp(1000;0)", 0.05},     {"lp(1000;0.5)", 6.296875},     {"lp(1000;1)", 100.0},
      {"lpfast(1000;0)", 0.05}, {"lpfast(1000;0.5)", 6.296875}, {"lpfast(1000;1)", 100.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(AlgorithmSineGain(c.text, 1000.0), c.q, 0.01 * c.q) << c.text;
  }
}

TEST(ZFilterNodes, FrequencyIsLimitedToTheAudibleRange) {
  const std::vector<float> noise = [] {
    std::vector<float> v(2000);
    uint32_t seed = 12345;
    for (float& x : v)
      x = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return v;
  }();
  EXPECT_EQ(ZAlgorithmHarness("lp(0)").Blocks(noise), ZAlgorithmHarness("lp(1)").Blocks(noise));
  EXPECT_EQ(ZAlgorithmHarness("hpfast(-5)").Blocks(noise),
            ZAlgorithmHarness("hpfast(1)").Blocks(noise));
  EXPECT_EQ(ZAlgorithmHarness("lp(30000)").Blocks(noise),
            ZAlgorithmHarness("lp(23999.52)").Blocks(noise));
}

TEST(ZFilterNodes, DriveClipsOnlyTheFilterNodesMemory) {
  // The first output of an impulse is b0 × x whatever the drive: the output is never clipped.
  const float plain = ZAlgorithmHarness("lp(5000;0.3)").Blocks(ZAlgorithmImpulse(4, 10.0f))[0];
  const std::vector<float> driven =
      ZAlgorithmHarness("lp(5000;0.3;0;1)").Blocks(ZAlgorithmImpulse(4, 10.0f));
  EXPECT_EQ(driven[0], plain);
  EXPECT_NE(driven[1], ZAlgorithmHarness("lp(5000;0.3)").Blocks(ZAlgorithmImpulse(4, 10.0f))[1]);
  // Drive 0 is linear.
  const std::vector<float> one =
      ZAlgorithmHarness("lpfast(800;0.6;0;0)").Blocks(ZAlgorithmImpulse(64));
  const std::vector<float> two =
      ZAlgorithmHarness("lpfast(800;0.6;0;0)").Blocks(ZAlgorithmImpulse(64, 2.0f));
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(two[i], 2.0f * one[i], 1e-6) << i;
}

TEST(ZFilterNodes, RecursionIsHeldAtOneHundredThousand) {
  const std::vector<float> dc(4800, 1e6f);
  for (const char* text : {"lp(1000)", "lowshelf(1000;0.5;20)"}) {
    ZAlgorithmHarness blocks(text), samples(text);
    const std::vector<float> a = blocks.Blocks(dc);
    const std::vector<float> b = samples.Samples(dc);
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 100000.0f) << text;
    EXPECT_EQ(*std::max_element(b.begin(), b.end()), 100000.0f) << text;
  }
  // Children that make the recursion unstable meet the same limit.
  const std::vector<float> out =
      ZAlgorithmHarness("bp(700;0.6)[lc(0.9);lc(0.8)]").Blocks(std::vector<float>(4800, 1.0f));
  for (const float v : out) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e6f);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 1000.0f);
}

TEST(ZFilterNodes, ChildrenRunInsideTheRecursion) {
  // A filter child that outputs 0 removes the last output from the recursion (and so the older
  // one): what is left is the section's three input taps.
  std::vector<float> out =
      ZAlgorithmHarness("lp(1000;0.5)[levelc(0)]").Blocks(ZAlgorithmImpulse(16));
  const std::vector<float> plain = ZAlgorithmHarness("lp(1000;0.5)").Blocks(ZAlgorithmImpulse(16));
  EXPECT_EQ(out[0], plain[0]);
  EXPECT_NE(out[2], 0.0f);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(out[i], 0.0f) << i;
  EXPECT_NE(plain[5], 0.0f);
  // A fast filter's child that outputs 0 keeps the integrators at rest: a low-pass stays silent.
  out = ZAlgorithmHarness("lpfast(1000;0.5)[levelc(0)]").Blocks(ZAlgorithmImpulse(16));
  EXPECT_EQ(out, std::vector<float>(16, 0.0f));
  // With identity children the result is the plain filter's.
  out = ZAlgorithmHarness("lp(1000;0.5)[levelc(1);levelc(1)]").Blocks(ZAlgorithmImpulse(16));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], plain[i], 1e-6) << i;
}

TEST(ZFilterNodes, SurplusChildrenAreNeverProcessed) {
  for (const char* text : {"lp(1000)[lc;lc;expr(1;x)]", "lpfast(1000)[lc;expr(1;x)]"}) {
    ZAlgorithmHarness harness(text);
    harness.Blocks(ZAlgorithmImpulse(64));
    auto& list = static_cast<ZAlgorithmStateList&>(*harness.State());
    auto& formula = static_cast<ZFormulaNodeState&>(*list.children.back());
    EXPECT_EQ(formula.tables[0].Value(10), 0.0) << text;  // the counter "n"
  }
}

}  // namespace
