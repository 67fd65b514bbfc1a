// The hysteresis node: its curves, its stages and the offset filter behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "dsp/blocks/ZHarmonicsShaper.h"
#include "dsp/blocks/ZWaveshaper.h"
#include "dsp/filters/ZFilter.h"
#include "plugin/algorithm/ZHysteresisNode.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

TEST(ZHysteresisNode, CurvesFollowTheirHardness) {
  struct Case {
    double level, hardness, expected, tolerance;
  };
  const Case cases[] = {
      {0.3, 0.0, 0.3, 1e-7},     {0.7, 0.0, 0.7, 1e-7},     {0.0, 0.5, 0.0, 0.0},
      {1.0, -0.5, 1.0, 1e-7},    {0.4, 0.9999, 0.0, 1e-3},  {0.6, 0.9999, 1.0, 1e-3},
      {0.1, -0.9999, 0.5, 1e-3}, {0.9, -0.9999, 0.5, 1e-3}, {0.5, 0.3, 0.5, 1e-7},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ZHysteresisNode::SCurve(c.level, c.hardness), c.expected, c.tolerance)
        << c.level << " " << c.hardness;
  }
  for (double t = -2.6; t < 2.65; t += 0.05) {
    EXPECT_NEAR(ZHysteresisNode::Saturate(static_cast<float>(t)), std::tanh(t), 2e-3) << t;
  }
  EXPECT_NEAR(ZHysteresisNode::Saturate(-4.0f), -(0.016643047 * 4.0 + 0.94610244), 1e-6);
}

// The 10 Hz high-pass over a signal, as the node's last stage.
std::vector<float> HysteresisDcFiltered(const std::vector<double>& x) {
  ZFilter filter;
  filter.Setup(ZFilter::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  ZFilterState memory;
  std::vector<float> y;
  for (const double v : x) y.push_back(static_cast<float>(filter.TickClamped(memory, v, 1e5)));
  return y;
}

void ExpectHysteresisMatches(const char* text, const std::vector<float>& x,
                             const std::function<double(double)>& stages, float d = 1.0f) {
  std::vector<double> shaped;
  for (const float v : x) shaped.push_back(stages(v));
  const std::vector<float> expected = HysteresisDcFiltered(shaped);
  for (const bool bySample : {false, true}) {
    ZAlgorithmHarness harness(text);
    harness.d = d;
    const std::vector<float> out = bySample ? harness.Samples(x, 256) : harness.Blocks(x, 256);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_NEAR(out[i], expected[i], 2e-5 * std::max(1.0f, std::fabs(expected[i])))
          << text << " sample " << i << (bySample ? " (sample path)" : "");
    }
  }
}

std::vector<float> HysteresisInput() {
  std::vector<float> x(1200);
  x[0] = 1.5f;  // attack 0 and release 1 s keep the level at 1 from here on
  for (size_t i = 1; i < x.size(); ++i) x[i] = static_cast<float>(1.2 * std::sin(i * 0.05));
  return x;
}

TEST(ZHysteresisNode, AsymmetrySaturatesOneHalfWave) {
  const std::vector<float> x = HysteresisInput();
  const auto s = [](double v) { return static_cast<double>(ZHysteresisNode::Saturate(v)); };
  // Attack 0, RMS length 0: the level is 1 and the S-curve of hardness 0 gives k1 = 1.
  ExpectHysteresisMatches("hyst(1;0;0;0;0;6;0;0;1;0)", x,
                          [&](double v) { return v < 0.0 ? s(v) : v; });
  ExpectHysteresisMatches("hyst(2;0;0;0;0;6;0;0;1;0)", x,
                          [&](double v) { return v < 0.0 ? s(v) / 2.0 : v; });
  ExpectHysteresisMatches("hyst(-1;0;0;0;0;6;0;0;1;0)", x,
                          [&](double v) { return v > 0.0 ? s(v) : v; });
  ExpectHysteresisMatches("hyst(-0.5;0;0;0;0;6;0;0;1;0)", x,
                          [&](double v) { return v > 0.0 ? 0.5 * v + 0.5 * s(v) : v; });
  // A constant asymmetry of 0 and a dry/wet of 0 skip both stages: only the filter is left, and
  // it clamps what goes beyond ±100000.
  ExpectHysteresisMatches("hyst(0;0;-3)", {1e7f, 0.5f, -2.0f, 3.0f}, [](double v) { return v; });
}

TEST(ZHysteresisNode, ControlSignalsAtZeroStillRunTheStages) {
  // "hyst" alone follows d for asymmetry and dry/wet: at 0 the asymmetry changes nothing and the
  // waveshaper stage, though dry, returns its input clipped to ±1.
  ExpectHysteresisMatches("hyst", HysteresisInput(),
                          [](double v) { return std::clamp(v, -1.0, 1.0); }, 0.0f);
}

TEST(ZHysteresisNode, FullLevelBlendsToTheSecondShaper) {
  // At level 1 the S-curve gives k2 = 1: the second shaper alone, on the warped magnitude.
  const auto shaped = [](int32_t type, int32_t warp) {
    return [type, warp](double v) {
      ZShaperAntialiasState memory;
      ZWaveshaper shaper;
      shaper.SetType(type, 0.0, false, false);
      float m = std::min(std::fabs(static_cast<float>(v)), 1.0f);
      m = warp == 1 ? std::sqrt(m) : m;
      float y = m;
      shaper.ProcessRamped(&memory, &m, &y, 1, 1.0, 0.0);
      y = warp == 1 ? y * y : y;
      return v < 0.0 ? -y : y;
    };
  };
  const std::vector<float> x = HysteresisInput();
  ExpectHysteresisMatches("hyst(0;0;1;0;0;6;0;0;1;0)", x, shaped(6, 0));
  ExpectHysteresisMatches("hyst(0;0;1;1;2;3;0;0;1;0)", x, shaped(3, 1));
  // The same shape twice is the first shaper alone, whatever the level.
  ExpectHysteresisMatches("hyst(0;0;1;0;5;5;0.7;0;1;0)", x, shaped(5, 0));
}

TEST(ZHysteresisNode, HarmonicsTakeTheirOffsets) {
  const std::vector<float> x = HysteresisInput();
  // Offsets of 0.3 for harmonic 2 and -0.2 for harmonic 5; no amounts, so the level has no say.
  ExpectHysteresisMatches("hyst(0;0;0;0;0;6;0;0.1;1;0.1;0;0.3;0;0;0;0;0;0;0;0;-0.2)", x,
                          [](double v) {
                            ZHarmonicsShaper h;
                            h.H2 = 0.3, h.H5 = -0.2;
                            float y = static_cast<float>(v);
                            h.Process(&y, 1);
                            return static_cast<double>(y);
                          });
}

TEST(ZHysteresisNode, KeepsALevelPerChannel) {
  // A loud channel 0 must not raise the level that shapes a quiet channel 1: with the S-curve at
  // hardness 0, channel 1 saturates its negative half by its own level only.
  const char* text = "hyst(1;0;0;0;0;6;0;0;0.01;0)";
  ZAlgorithmHarness pair(text, 2), alone(text, 1);
  std::vector<float> quiet(512);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = static_cast<float>(0.1 * std::sin(i * 0.1));
  std::vector<std::vector<float>> channels{std::vector<float>(512, -1.0f), quiet};
  pair.RunBlocks(channels, 128);
  EXPECT_EQ(channels[1], alone.Blocks(quiet, 128));
}

// A time that follows a control signal gets a second of room at preparation: its range's top
// would cost megabytes per channel. A longer time inside a block is held at the room without
// allocating and asks the owner to grow it; after the growth the next block applies it.
TEST(ZHysteresisNode, MovingTimesBeyondTheirRoomWaitForTheOwnersGrowth) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZAlgorithmHarness moving("hyst(1;0;0;0;0;6;0;0;0.01;c;c)");
  int32_t growths = 0;
  containertest::GainModule owner{containertest::Context("Owner")};
  ZDeferredRedesign growth(owner, [&](uint32_t) {
    ++growths;
    moving.Root()->GrowState(moving.Context(), *moving.State());
    return true;
  });
  moving.Context().growth = &growth;
  moving.Prepare();
  moving.c = 0.001f;
  moving.Blocks(std::vector<float>(512, 0.5f));
  const auto& memory =
      *static_cast<const ZHysteresisNodeState&>(*moving.State()).detectorChannels[0];
  EXPECT_LT(memory.RMSWindow.GetRing().Capacity(), 2 * 48000);
  EXPECT_LT(memory.HoldWindow.GetValues().Capacity(), 2 * 48000);

  moving.c = 10.0f;  // seconds, the top of both ranges
  std::vector<std::vector<float>> block{std::vector<float>(512, 0.5f)};
  const auto audioBlock = [&] {
    const ZAudioThreadScope scope;
    const ZAllocationCounter counter;
    moving.RunBlocks(block, 512);
    EXPECT_EQ(counter.Count(), 0);
  };
  audioBlock();
  EXPECT_EQ(memory.RMSWindow.GetLength(), 48000);
  EXPECT_EQ(memory.HoldWindow.GetCount(), 48001);
  EXPECT_TRUE(growth.IsPending());
  growth.RunPending();
  EXPECT_EQ(growths, 1);
  audioBlock();
  EXPECT_EQ(memory.RMSWindow.GetLength(), 480000);
  EXPECT_EQ(memory.HoldWindow.GetCount(), 480001);
  EXPECT_FALSE(growth.IsPending());
  EXPECT_TRUE(
      std::all_of(block[0].begin(), block[0].end(), [](float v) { return std::isfinite(v); }));

  // With no owner to grow it (a container's path), the room is the ranges' top from the start.
  ZAlgorithmHarness ungrown("hyst(1;0;0;0;0;6;0;0;0.01;c;c)");
  ungrown.c = 10.0f;
  {
    const ZAudioThreadScope scope;
    const ZAllocationCounter counter;
    ungrown.RunBlocks(block, 512);
    EXPECT_EQ(counter.Count(), 0);
  }
  const auto& whole =
      *static_cast<const ZHysteresisNodeState&>(*ungrown.State()).detectorChannels[0];
  EXPECT_EQ(whole.RMSWindow.GetLength(), 480000);
  EXPECT_EQ(whole.HoldWindow.GetCount(), 480001);

  ZAlgorithmHarness fixed("hyst(1;0;0;0;0;6;0;0;0.01;0.01;0.01)");
  const auto& small = *static_cast<const ZHysteresisNodeState&>(*fixed.State()).detectorChannels[0];
  EXPECT_LT(small.RMSWindow.GetRing().Capacity(), 1024);
  EXPECT_LT(small.HoldWindow.GetValues().Capacity(), 1024);
}

}  // namespace

namespace {

TEST(ZDynamicsNodeLimits, AnyParameterGivesFiniteOutput) {
  std::vector<float> x(700);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(3.0 * std::sin(i * 0.3));
  for (const char* text : {
           "hyst(1e+300;-1e+300;1e+30;-5;99;-99;7;1e+9;-1;1e+9;1e+9;1e+300;1e+300;1e+300;-1e+300;"
           "1e+300;-1e+300)",
           "hyst(0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0;0/0)",
           "hyst(-1e-9;0;1e-9;3;8;0;-1;0;0;0;0;-1e+300;1e+300;-1e+300)",
           "compander(0/0;1e+300;0/0;-1;1e+300;0)[hyst(f;f;f;f;f;f;f;f;f;f;f;f;f;f)]",
           "compander(f;-f;f;f;f;f)[compander(c;q;d;f;q;c)]",
       }) {
    for (const bool bySample : {false, true}) {
      ZAlgorithmHarness harness(text);
      harness.f = 1500.0f;
      const std::vector<float> out = bySample ? harness.Samples(x, 200) : harness.Blocks(x, 200);
      for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out[i])) << text << " " << i;
      }
    }
  }
}

}  // namespace
