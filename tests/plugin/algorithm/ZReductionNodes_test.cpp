// Bit and sample-rate reduction, and the ratio crossfader.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/algorithm/ZFormulaNode.h"
#include "plugin/algorithm/ZRatioNode.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

TEST(ZBitReductionNode, QuantisesToPowersOfTwoPerChannel) {
  struct {
    const char* text;
    float left, right;  // the outputs for 0.3 on channels 0 and 1
  } const cases[] = {
      {"bitredu", 5.0f / 16.0f, 5.0f / 16.0f},
      {"bitredu(1;16)", 0.3f, 0.3f},
      {"bitredu(1;4;2)", 19.0f / 64.0f, 1.0f / 4.0f},
      {"bitredu(1;1;-4)", 1.0f / 2.0f, 10.0f / 32.0f},
      {"bitredu(0.5;4)", 0.5f * (5.0f / 16.0f) + 0.15f, 0.5f * (5.0f / 16.0f) + 0.15f},
  };
  for (const auto& c : cases) {
    for (const bool bySample : {false, true}) {
      ZAlgorithmHarness harness(c.text, 2);
      std::vector<std::vector<float>> channels(2, std::vector<float>(40, 0.3f));
      bySample ? harness.RunSamples(channels, 40) : harness.RunBlocks(channels, 40);
      EXPECT_NEAR(channels[0][39], c.left, 1e-6) << c.text << bySample;
      EXPECT_NEAR(channels[1][39], c.right, 1e-6) << c.text << bySample;
    }
  }
  const float p = std::exp2(15.9f);
  EXPECT_NEAR(ZAlgorithmHarness("bitredu(1;15.9)").Blocks({0.3f})[0], std::nearbyint(0.3f * p) / p,
              1e-7);
  ZAlgorithmHarness dry("bitredu");
  dry.d = 0.0f;
  EXPECT_EQ(dry.Blocks({0.3f}), std::vector<float>{0.3f});
}

TEST(ZBitReductionNode, BlockPathSkipsAChunkWhoseMixStartsAtZero) {
  std::vector<float> mix(8, 1.0f);
  mix[0] = 0.0f;
  ZAlgorithmHarness blocks("bitredu(c)", 1, 48000.0, 8), samples("bitredu(c)", 1, 48000.0, 8);
  blocks.cPerSample = mix;
  samples.cPerSample = mix;
  EXPECT_EQ(blocks.Blocks(std::vector<float>(8, 0.3f), 8), std::vector<float>(8, 0.3f));
  EXPECT_EQ(samples.Samples(std::vector<float>(8, 0.3f), 8)[1], 5.0f / 16.0f);
}

TEST(ZSampleRateReductionNode, HoldsAndJoinsTheHeldValues) {
  std::vector<float> ramp(1000);
  for (int i = 0; i < 1000; ++i) ramp[i] = static_cast<float>(i);
  // 12 kHz at 48 kHz is a step of 4 samples.
  const std::vector<float> out = ZAlgorithmHarness("srredu(1;12000)").Blocks(ramp);
  const float expected[] = {0, 0, 0, 0, -3, -2.25f, -1.5f, -0.75f, -1, 0, 1, 2};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  for (int i = 12; i < 1000; ++i) ASSERT_FLOAT_EQ(out[i], i - 9.0f) << i;

  // Spread 1 doubles the step on odd channels and halves it on even ones: a ramp comes out
  // 2 × step + 1 samples late.
  ZAlgorithmHarness spread("srredu(1;1000;1)", 2);
  std::vector<std::vector<float>> channels(2, ramp);
  spread.RunSamples(channels, 256);
  EXPECT_FLOAT_EQ(channels[0][500], 500.0f - 49.0f);
  EXPECT_FLOAT_EQ(channels[1][500], 500.0f - 193.0f);

  // At or above the sample rate the step is one sample: 2 x(n - 2) - x(n - 1).
  std::vector<float> noise = {0.5f, -0.25f, 0.75f, 0.1f, -0.6f, 0.3f, 0.2f};
  const std::vector<float> fast = ZAlgorithmHarness("srredu(1;96000)").Blocks(noise);
  for (int i = 3; i < 7; ++i) EXPECT_FLOAT_EQ(fast[i], 2.0f * noise[i - 2] - noise[i - 1]) << i;
  EXPECT_EQ(ZAlgorithmHarness("srredu(1;0)").Blocks(ramp),
            ZAlgorithmHarness("srredu(1;20)").Blocks(ramp));
}

TEST(ZRatioNode, CrossfadesTheNeighboursAroundThePosition) {
  struct {
    const char* text;
    float gain;
  } const cases[] = {
      {"ratio(1;0.5;1)[lc(1);lc(0)]", 0.5f},
      {"ratio(1;0.5;2)[lc(1);lc(0)]", static_cast<float>(std::sqrt(0.5))},
      {"ratio(1;0.5)[lc(1);lc(2);lc(3)]", 2.0f},
      {"ratio(1;0.75;1)[lc(1);lc(2);lc(3)]", 2.5f},
      {"ratio(1;0)[lc(1);lc(2);lc(3)]", 1.0f},
      {"ratio(1;1)[lc(1);lc(2);lc(3)]", 3.0f},
      {"ratio(1;0.3)[lc(2)]", 2.0f},
      {"ratio(1;0.3)", 1.0f},
      {"ratio(0.5;1)[lc(3)]", 2.0f},
      {"ratio(0;1)[lc(3)]", 1.0f},
      // Curves 3 to 7 keep both neighbours at full level in the middle.
      {"ratio(1;0.5;3)[lc(1);lc(2)]", 3.0f},
      {"ratio(1;0.5;6)[lc(1);lc(2)]", 3.0f},
  };
  for (const auto& c : cases) {
    ZAlgorithmHarness blocks(c.text), samples(c.text);
    EXPECT_NEAR(blocks.Blocks(std::vector<float>(40, 0.5f))[39], 0.5f * c.gain, 1e-6) << c.text;
    EXPECT_NEAR(samples.Samples(std::vector<float>(40, 0.5f))[39], 0.5f * c.gain, 1e-6) << c.text;
  }
  const auto run = [](const char* text) {
    return ZAlgorithmHarness(text).Blocks(std::vector<float>(8, 0.5f));
  };
  EXPECT_EQ(run("ratio(1;0.3;2.5)[lc(1);lc(0)]"), run("ratio(1;0.3;2)[lc(1);lc(0)]"));
  EXPECT_EQ(run("ratio(1;0.3;3.5)[lc(1);lc(0)]"), run("ratio(1;0.3;4)[lc(1);lc(0)]"));
  EXPECT_EQ(run("ratio(1;0.3;-1)[lc(1);lc(0)]"), run("ratio(1;0.3;0)[lc(1);lc(0)]"));
  EXPECT_EQ(run("ratio(1;0.3;9)[lc(1);lc(0)]"), run("ratio(1;0.3;7)[lc(1);lc(0)]"));
  for (int curve = 0; curve < 8; ++curve)
    EXPECT_EQ(ZRatioNode::CurveGains(curve, 0.0).lower, 1.0f) << curve;
}

TEST(ZRatioNode, ZeroMixRunsTheChildrenOnlySampleBySample) {
  for (const bool bySample : {false, true}) {
    ZAlgorithmHarness harness("ratio(0)[expr(1;x)]");
    bySample ? harness.Samples(std::vector<float>(8, 0.5f))
             : harness.Blocks(std::vector<float>(8, 0.5f));
    auto& list = static_cast<ZAlgorithmStateList&>(*harness.State());
    EXPECT_EQ(static_cast<ZFormulaNodeState&>(*list.children[0]).tables[0].Value(10),
              bySample ? 8.0 : 0.0);
  }
}

}  // namespace
