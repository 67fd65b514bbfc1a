// Containers, level, comb, feedback and expression nodes, run through the parser as the host
// module runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/algorithm/ZCombNode.h"
#include "plugin/algorithm/ZFormulaNode.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

std::vector<float> AlgorithmRamp(int32_t length) {
  std::vector<float> samples(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) samples[i] = 0.001f * static_cast<float>(i % 700) - 0.3f;
  return samples;
}

struct GainCase {
  const char* text;
  double factor;  // output / input
};

const GainCase kGainCases[] = {
    {"level(-6)", std::pow(10.0, -0.3)},
    {"level(300)", 1e10},  // limited to +200 dB
    {"level", 1.0},
    {"level(0/0)", 1.0},  // NaN counts as 0 dB
    {"levelc(-1)", -1.0},
    {"levelc(1000)", 100.0},
    {"levelc", 1.0},
    {"[]", 1.0},
    {"parallel[[];levelc(1)]", 1.0},
    {"parallel[]", 0.0},
    {"parallel[level(0);level(0)]", 1.0},
    {"parallel[levelc(1);levelc(0)]", 0.5},
    {"channel", 1.0},
    {"fb(0)", 1.0},
    {"comb(0;0;20;100;0)", 1.0},
    {"expr", 1.0},
    {"expr(1;x)", 1.0},
    {"expr(0;2*x)", 1.0},
};

TEST(ZAlgorithmNodes, ScaleTheSignalInBothPaths) {
  const std::vector<float> input = AlgorithmRamp(1000);
  for (const GainCase& c : kGainCases) {
    ZAlgorithmHarness blocks(c.text), samples(c.text);
    const std::vector<float> a = blocks.Blocks(input, 300);
    const std::vector<float> b = samples.Samples(input, 300);
    for (size_t i = 0; i < input.size(); ++i) {
      const double expected = input[i] * c.factor;
      ASSERT_NEAR(a[i], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << c.text << " " << i;
      ASSERT_NEAR(b[i], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << c.text << " " << i;
    }
  }
}

TEST(ZAlgorithmNodes, ChannelGroupGivesEachChannelOneChild) {
  ZAlgorithmHarness harness("channel[level(-6);levelc(0.5)]", 3);
  std::vector<std::vector<float>> channels(3, std::vector<float>(64, 1.0f));
  harness.RunBlocks(channels, 64);
  EXPECT_NEAR(channels[0][10], std::pow(10.0, -0.3), 1e-6);
  EXPECT_EQ(channels[1][10], 0.5f);
  EXPECT_NEAR(channels[2][10], std::pow(10.0, -0.3), 1e-6);  // 2 mod 2 = the first child
}

TEST(ZAlgorithmNodes, LevelFollowsVariableGainPerIntervalInBlocksAndPerSampleAlone) {
  ZAlgorithmHarness blocks("level(c*20)", 1, 48000.0, 4), samples("level(c*20)", 1, 48000.0, 4);
  std::vector<float> c(16);
  for (int i = 0; i < 16; ++i) c[i] = -0.05f * static_cast<float>(i);
  blocks.cPerSample = c;
  samples.cPerSample = c;
  const std::vector<float> a = blocks.Blocks(std::vector<float>(16, 1.0f), 16);
  const std::vector<float> b = samples.Samples(std::vector<float>(16, 1.0f), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(a[i], std::pow(10.0, c[i & ~3]), 1e-6) << i;
    EXPECT_NEAR(b[i], std::pow(10.0, c[i]), 1e-6) << i;
  }
}

TEST(ZAlgorithmNodes, CombDelaysEachTapByOnePeriodAndThreeSamples) {
  // One tap at 100 Hz: 480 + 3 samples.
  std::vector<float> out = ZAlgorithmHarness("comb(0;0;20;100;1)").Blocks(ZAlgorithmImpulse(600));
  for (int i = 0; i < 600; ++i) EXPECT_EQ(out[i], i == 483 ? 1.0f : 0.0f) << i;

  // Two taps, each feeding back 0.5 / 2 of what it reads; the output is their average.
  out = ZAlgorithmHarness("comb(0.5;0;20;100;1;200;1)").Blocks(ZAlgorithmImpulse(600));
  EXPECT_FLOAT_EQ(out[243], 0.5f);
  EXPECT_FLOAT_EQ(out[483], 0.5f);
  EXPECT_FLOAT_EQ(out[486], 0.125f);  // the first echo, written back at 0.25, read by tap 2
  EXPECT_EQ(out[300], 0.0f);

  // Tap frequencies below the lowest frequency read as the lowest.
  out = ZAlgorithmHarness("comb(0;0;20;5;1)").Blocks(ZAlgorithmImpulse(2500));
  EXPECT_EQ(out[2403], 1.0f);
}

TEST(ZAlgorithmNodes, CombLimitsItsRingInputAndItsRingLength) {
  // Full feedback of DC: the ring holds at most the input plus 100.
  std::vector<float> out =
      ZAlgorithmHarness("comb(1;0;20;100;1)").Blocks(std::vector<float>(60000, 1.0f));
  EXPECT_FLOAT_EQ(*std::max_element(out.begin(), out.end()), 101.0f);
  // With saturation the fed-back sum is softened first and stays far lower.
  out = ZAlgorithmHarness("comb(1;1;20;100;1)").Blocks(std::vector<float>(48000, 1.0f));
  EXPECT_LT(*std::max_element(out.begin(), out.end()), 5.0f);

  ZAlgorithmHarness lowest("comb(;;0)", 2);
  const auto& state = static_cast<const ZCombNodeState&>(*lowest.State());
  ASSERT_EQ(state.lines.size(), 2u);
  EXPECT_EQ(state.lines[1].GetLength(), ZCombNode::kMaxRingLength);
}

TEST(ZAlgorithmNodes, FeedbackLoopsTheDelayedOutputBack) {
  // A one-sample delay (0 s is raised to one sample) makes an integrator clipped at 1.
  std::vector<float> out = ZAlgorithmHarness("fb(1;0)").Samples(std::vector<float>(20, 0.1f));
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i], std::min(0.1 * (i + 1), 1.0), 1e-6) << i;
  // Without the clip the loop passes 1.
  out = ZAlgorithmHarness("fb(0.9;0.01;1;0)").Blocks(std::vector<float>(4800, 1.0f));
  EXPECT_GT(out.back(), 2.0f);

  struct EchoCase {
    const char* text;
    int32_t at;  // sample of the first echo of an impulse
  };
  for (const EchoCase& c : {EchoCase{"fbcomb(0.5;100)", 480}, EchoCase{"fb(0.5;0.1;0.05)", 4800},
                            EchoCase{"fb(0.5;20)", 48000}}) {
    out = ZAlgorithmHarness(c.text).Blocks(ZAlgorithmImpulse(c.at + 10));
    EXPECT_EQ(out[0], 1.0f) << c.text;
    EXPECT_NEAR(out[c.at], 0.5f, 1e-6) << c.text;
    EXPECT_NEAR(out[c.at - 1], 0.0f, 1e-6) << c.text;
  }
  // 30000 Hz is 1.6 samples: read linearly between the last two outputs.
  out = ZAlgorithmHarness("fbcomb(0.5;30000)").Blocks(ZAlgorithmImpulse(4));
  EXPECT_NEAR(out[1], 0.5 * 0.4, 1e-6);
  EXPECT_NEAR(out[2], 0.5 * (1.0 + 0.4 * (0.2 - 1.0)), 1e-6);
}

TEST(ZAlgorithmNodes, ExpressionNodeKeepsHistoryCounterAndLimit) {
  const std::vector<float> ramp = AlgorithmRamp(64);
  std::vector<float> out = ZAlgorithmHarness("expr(1;x1)").Blocks(ramp);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(out[i], ramp[i - 1]);
  EXPECT_EQ(out[0], 0.0f);

  out = ZAlgorithmHarness("expr(1;y1+x)").Blocks(std::vector<float>(5, 0.3f));
  const float recursion[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};  // y1 holds the limited value
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], recursion[i], 1e-6) << i;

  std::vector<float> sine(480);
  for (int i = 0; i < 480; ++i) sine[i] = static_cast<float>(std::sin(i * 0.05));
  out = ZAlgorithmHarness("expr(1;2*x)").Blocks(sine);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 1.0f);
  EXPECT_EQ(*std::min_element(out.begin(), out.end()), -1.0f);

  // A zero mix passes the input and leaves the counter: c is the mix, 0 in the first block.
  ZAlgorithmHarness counter("expr(c;n/10)");
  counter.c = 0.0f;
  EXPECT_EQ(counter.Blocks(std::vector<float>(4, 0.5f), 4), std::vector<float>(4, 0.5f));
  counter.c = 1.0f;
  out = counter.Blocks(std::vector<float>(3, 0.5f), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], 0.1 * (i + 1), 1e-6) << i;
}

TEST(ZAlgorithmNodes, ExpressionTimeRunsOnAcrossBlocks) {
  ZAlgorithmHarness harness("levelc(time)", 1, 1000.0);
  const std::vector<float> out = harness.Samples(std::vector<float>(100, 1.0f), 30);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(out[i], i / 1000.0, 1e-6) << i;
}

}  // namespace
