// The compressor, saturation and curve shaper nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "plugin/algorithm/ZCompressorNode.h"
#include "plugin/algorithm/ZShaperNode.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

TEST(ZCompressorNode, LimitsAtZeroDecibelsByDefault) {
  // Attack 0: the envelope jumps to the level; the ratio 2147483.647 all but removes the excess.
  const std::vector<float> out =
      ZAlgorithmHarness("compressor").Blocks(std::vector<float>(64, 2.0f));
  for (const float v : out) EXPECT_NEAR(v, 2.0 * std::pow(2.0, -(1.0 - 1.0 / 2147483.647)), 1e-6);
  // The gain applies only strictly above the threshold.
  EXPECT_EQ(ZAlgorithmHarness("compressor").Blocks(std::vector<float>(8, 1.0f)),
            std::vector<float>(8, 1.0f));
}

TEST(ZCompressorNode, KeepsOneEnvelopePerChannel) {
  ZAlgorithmHarness harness("compressor(-6;4)", 2);
  std::vector<std::vector<float>> channels{std::vector<float>(32, 1.0f),
                                           std::vector<float>(32, 0.25f)};
  harness.RunBlocks(channels, 32);
  // 6.02 dB above the threshold at 4:1 leaves 1.5 dB above: a gain of 10^(-4.515/20).
  EXPECT_NEAR(channels[0][31], std::pow(10.0, (20.0 * std::log10(1.0) + 6.0) * -0.75 / 20.0), 1e-6);
  EXPECT_EQ(channels[1][31], 0.25f);
}

TEST(ZCompressorNode, ReleasesWithItsTimeConstant) {
  ZAlgorithmHarness harness("compressor(-100;10000000000;0;0.01)");
  harness.Blocks(ZAlgorithmImpulse(481));
  const auto& state = static_cast<const ZCompressorNodeState&>(*harness.State());
  EXPECT_NEAR(state.channels[0], std::exp(-1.0), 1e-9);  // 480 samples of 10 ms at 48 kHz

  ZAlgorithmHarness limits("compressor(300;2;1000)");
  limits.Blocks(ZAlgorithmImpulse(4));
  const auto& limited = static_cast<const ZCompressorNodeState&>(*limits.State());
  EXPECT_EQ(limited.thresholdDb, 200.0);
  EXPECT_NEAR(limited.attackCoef, std::exp(-1.0 / (100.0 * 48000.0)), 1e-15);
}

TEST(ZCompressorNode, RatiosBelowOneExpandOnlyInBlocks) {
  // 0.2 lies 6.02 dB above -20 dB; at 0.5:1 the block path doubles that distance.
  const std::vector<float> input(16, 0.2f);
  EXPECT_NEAR(ZAlgorithmHarness("compressor(-20;0.5)").Blocks(input)[15], 0.4, 1e-5);
  EXPECT_EQ(ZAlgorithmHarness("compressor(-20;0.5)").Samples(input), input);
}

std::vector<float> SaturationInput() {
  std::vector<float> x(256);
  for (int i = 0; i < 256; ++i) x[i] = static_cast<float>(1.5 * std::sin(i * 0.07));
  return x;
}

TEST(ZSaturationNode, RoundsAndLimitsItsSettings) {
  const std::vector<float> x = SaturationInput();
  const auto run = [&](const char* text) { return ZAlgorithmHarness(text).Blocks(x); };
  EXPECT_EQ(run("sat(1;2.5)"), run("sat(1;2)"));
  EXPECT_EQ(run("sat(1;3.5)"), run("sat(1;4)"));
  EXPECT_EQ(run("sat(1;-1)"), run("sat(1;0)"));
  EXPECT_EQ(run("sat(1;12)"), run("sat(1;8)"));
  EXPECT_EQ(run("sat(1;1;25)"), run("sat(1;1;10)"));
  EXPECT_NE(run("sat(1;1;10)"), run("sat(1;1)"));
  EXPECT_NE(run("sat(1;2)"), x);
  // A dry/wet of 0 (here the default, control signal d) passes the signal unchanged.
  ZAlgorithmHarness dry("sat(;5)");
  dry.d = 0.0f;
  EXPECT_EQ(dry.Blocks(x), x);
}

}  // namespace

namespace {

// The node's output for each input, sample path.
std::vector<float> EzShape(const char* text, const std::vector<float>& x) {
  return ZAlgorithmHarness(text).Samples(x);
}

TEST(ZEzShaperNode, ReadsItsCurveOverTheMagnitudeOrTheSignedValue) {
  const std::vector<float> x = {-1.5f, -0.75f, -0.2f, 0.0f, 0.3f, 0.9f, 1.0f, 2.0f};
  struct {
    const char* text;
    std::vector<float> expected;
  } const cases[] = {
      // No values: the identity, clipped at ±1.
      {"ezshaper(1)", {-1.0f, -0.75f, -0.2f, 0.0f, 0.3f, 0.9f, 1.0f, 1.0f}},
      // One value: from 0.5 at input 0 to 1 at input 1, the input's sign kept.
      {"ezshaper(1;;;;0.5)", {-1.0f, -0.875f, -0.6f, 0.5f, 0.65f, 0.95f, 1.0f, 1.0f}},
      {"ezshaper(1;;;1;-1;1)", {-1.0f, -0.75f, -0.2f, 0.0f, 0.3f, 0.9f, 1.0f, 1.0f}},
      {"ezshaper(1;;;1;1;-1)", {1.0f, 0.75f, 0.2f, 0.0f, -0.3f, -0.9f, -1.0f, -1.0f}},
      {"ezshaper(1;0;3)", {-1.0f, -0.75f, -0.2f, 0.0f, 0.3f, 0.9f, 1.0f, 1.0f}},
      {"ezshaper(0;1;2;1;1;1;-1)", x},
  };
  for (const auto& c : cases) {
    const std::vector<float> out = EzShape(c.text, x);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.text << i;
  }
}

TEST(ZEzShaperNode, SmoothBlendsTheLinearAndTheCubicReadings) {
  std::vector<float> x(50);
  for (int i = 0; i < 50; ++i) x[i] = -1.0f + 0.04f * static_cast<float>(i);
  const std::vector<float> linear = EzShape("ezshaper(1;0;;;0;0.2;0.9;1)", x);
  const std::vector<float> cubic = EzShape("ezshaper(1;1;;;0;0.2;0.9;1)", x);
  const std::vector<float> half = EzShape("ezshaper(1;0.5;;;0;0.2;0.9;1)", x);
  EXPECT_NE(linear, cubic);
  for (int i = 0; i < 50; ++i) EXPECT_NEAR(half[i], 0.5f * (linear[i] + cubic[i]), 1e-6) << i;
}

TEST(ZEzShaperNode, StaysWithinItsTableForAnyInput) {
  // A NaN input reads the curve's end instead of an index from NaN; curve values below -1 have
  // no log2(v + 1) and give a finite value.
  const float nan = std::nanf("");
  EXPECT_TRUE(std::isnan(ZAlgorithmHarness("ezshaper(1;1;0;1;0;1)").Blocks({nan, 0.5f})[0]));
  for (const float v : ZAlgorithmHarness("ezshaper(1;0;3;0;-3;-3;0/0)").Blocks({0.5f, -0.2f})) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace

namespace {

const ZControlPoint& ShaperPoint(const ZAlgorithmHarness& h, int32_t k) {
  return static_cast<ZShaperNodeState*>(h.State())->envelope.GetPoint(k);
}

TEST(ZShaperNode, ReadsItsEnvelopeOverTheMagnitudeOrTheSignedValue) {
  const std::vector<float> x = {-1.5f, -0.6f, -0.1f, 0.0f, 0.2f, 0.6f, 1.0f, 3.0f};
  // Straight segments (type 0, curvature 0) as the reference: a point at (0.2, 0.5), then the
  // placeholder (1, 1); flat before the first point.
  const auto line = [](float m) { return m <= 0.2f ? 0.5f : 0.5f + (m - 0.2f) / 0.8f * 0.5f; };
  struct {
    const char* text;
    std::function<float(float)> expected;
  } const cases[] = {
      // No points: the identity line, clipped at ±1.
      {"shaper(1)", [](float v) { return std::clamp(v, -1.0f, 1.0f); }},
      {"shaper(1;;;0.2;0.5;0;0)",
       [&](float v) { return std::copysign(line(std::min(std::fabs(v), 1.0f)), v); }},
      // Bipolar through (0, -1) and (1, 1): the identity over -1 … 1.
      {"shaper(1;;1;0;-1;0;0;1;1;0;0)", [](float v) { return std::clamp(v, -1.0f, 1.0f); }},
      // Warp 2 with the identity line gives the input back.
      {"shaper(1;2)", [](float v) { return std::clamp(v, -1.0f, 1.0f); }},
      // Mix 0.5 halfway between dry and the flat line at 0.25.
      {"shaper(0.5;;;0;0.25;0;0;1;0.25;0;0)",
       [](float v) { return v + (std::copysign(0.25f, v) - v) * 0.5f; }},
  };
  for (const auto& c : cases) {
    for (const bool bySample : {false, true}) {
      ZAlgorithmHarness h(c.text);
      const std::vector<float> out = bySample ? h.Samples(x) : h.Blocks(x);
      for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(out[i], c.expected(x[i]), 1e-5) << c.text << " " << x[i];
    }
  }
}

TEST(ZShaperNode, KeepsPositionsRisingAndTypesInRange) {
  struct {
    const char* text;
    double x0, x1;
    int32_t type0, type1;
  } const cases[] = {
      // One group: the second point stays the placeholder (1, 1) of type 0.
      {"shaper(1;;;0.3;0.4;2;0.5)", 0.3, 1.0, 2, 0},
      {"shaper(1;;;0.8;0;1;0;0.3;1;1;0)", 0.8, 0.8, 1, 1},
      {"shaper(1;;;0;0;20;0;1;1;-3;0)", 0.0, 1.0, 12, 0},
      // An incomplete group takes the defaults: type 1, curvature 0.
      {"shaper(1;;;0;0;0;0;0.5;0.7)", 0.0, 0.5, 0, 1},
  };
  for (const auto& c : cases) {
    ZAlgorithmHarness h(c.text);
    h.Blocks({0.5f});
    EXPECT_DOUBLE_EQ(ShaperPoint(h, 0).x, c.x0) << c.text;
    EXPECT_DOUBLE_EQ(ShaperPoint(h, 1).x, c.x1) << c.text;
    EXPECT_EQ(ShaperPoint(h, 0).type, c.type0) << c.text;
    EXPECT_EQ(ShaperPoint(h, 1).type, c.type1) << c.text;
  }
  ZAlgorithmHarness curved("shaper(1;;;0;0;1;5;1;1;1;-4)");
  curved.Blocks({0.5f});
  EXPECT_DOUBLE_EQ(ShaperPoint(curved, 0).curvature, 1.0);
  EXPECT_DOUBLE_EQ(ShaperPoint(curved, 1).curvature, -1.0);
}

TEST(ZShaperNode, FollowsAMovingPointAndReadsItAtTheBlocksFirstSample) {
  // The point's value is control signal c: the curve is flat at c.
  const char* text = "shaper(1;;;0;c;0;0;1;c;0;0)";
  ZAlgorithmHarness blocks(text);
  blocks.c = 0.25f;
  EXPECT_NEAR(blocks.Blocks({0.5f})[0], 0.25f, 1e-6);
  {
    // The curve re-renders into the room prepared for it.
    const float c = 0.75f, one = 1.0f;
    ZAlgorithmChannel channel;
    channel.f = channel.q = channel.d = {&one, 31};
    channel.c = {&c, 31};
    std::vector<float> block(64, 0.5f);
    const ZAllocationCounter counter;
    blocks.Root()->ProcessBlock(blocks.Context(), *blocks.State(), channel, block.data(),
                                block.data(), 64);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_NEAR(block[63], 0.75f, 1e-6);
  }
  // The sample path evaluates the points at index 0 of the block, whatever the sample.
  ZAlgorithmHarness samples(text);
  samples.cPerSample = {0.1f, 0.4f, 0.9f, 0.6f};
  for (const float v : samples.Samples({0.5f, 0.5f, 0.5f, 0.5f}, 4)) EXPECT_NEAR(v, 0.1f, 1e-6);
}

}  // namespace
