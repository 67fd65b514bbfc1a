#include "dsp/blocks/ZBypassCrossfade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

constexpr double kCrossfadeRate = 48000.0;

// Runs blocks of a plug-in that delays its input by `latency` samples and scales it by
// `gain`, with the crossfade applied after it and the dry signal aligned through the delays.
struct Rig {
  explicit Rig(int latency, float gain = 1.0f) : gain(gain) {
    fade.SetSampleRate(kCrossfadeRate);
    plugin.SetLength(latency);
    if (latency > 0) {
      dry = std::make_unique<ZDelayLine>();
      dry->SetLength(latency);
    }
  }

  std::vector<float> Run(const std::vector<float>& x, int block) {
    std::vector<float> y(x.size());
    for (size_t at = 0; at < x.size(); at += block) {
      const int n = std::min<int>(block, static_cast<int>(x.size() - at));
      plugin.Process(x.data() + at, y.data() + at, n);
      for (int i = 0; i < n; ++i) y[at + i] *= gain;
      const float* in = x.data() + at;
      float* out = y.data() + at;
      ZDelayLine* const line = dry.get();
      fade.Apply(&in, &out, 1, n, line != nullptr ? &line : nullptr);
    }
    return y;
  }

  float gain;
  ZBypassCrossfade fade;
  ZDelayLine plugin;
  std::unique_ptr<ZDelayLine> dry;  // none without latency
};

std::vector<float> Sine(int count, double hz) {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i)
    x[i] = static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * hz * i / kCrossfadeRate));
  return x;
}

TEST(ZBypassCrossfade, ReachesTheDrySignalAfterFiftyMilliseconds) {
  Rig rig(0, 0.0f);  // the plug-in outputs silence, the dry signal is DC
  const std::vector<float> ones(3000, 1.0f);
  EXPECT_TRUE(rig.fade.Track(true));
  EXPECT_FALSE(rig.fade.Track(true));
  const std::vector<float> y = rig.Run(ones, 512);
  const float step = static_cast<float>(20.0 / kCrossfadeRate);
  for (int i = 1; i < 2400; ++i) ASSERT_NEAR(y[i] - y[i - 1], step, 1e-5f) << i;
  EXPECT_LT(y[2398], 1.0f);
  for (int i = 2401; i < 3000; ++i) ASSERT_EQ(y[i], 1.0f) << i;
  EXPECT_TRUE(rig.fade.IsSettled());
}

TEST(ZBypassCrossfade, IsLatencyAlignedInBothDirections) {
  // A plug-in that only delays: dry and processed are the same signal once aligned, so the
  // fades must not change a single sample beyond rounding.
  const int latency = 300;
  Rig rig(latency);
  const std::vector<float> x = Sine(12000, 997.0);
  std::vector<float> y = rig.Run(std::vector<float>(x.begin(), x.begin() + 2000), 256);
  rig.fade.Track(true);
  const std::vector<float> on = rig.Run(std::vector<float>(x.begin() + 2000, x.begin() + 7000), 100);
  rig.fade.Track(false);
  const std::vector<float> off = rig.Run(std::vector<float>(x.begin() + 7000, x.end()), 77);
  y.insert(y.end(), on.begin(), on.end());
  y.insert(y.end(), off.begin(), off.end());
  for (int t = latency; t < 12000; ++t) ASSERT_NEAR(y[t], x[t - latency], 1e-6f) << t;
}

TEST(ZBypassCrossfade, NeverStepsBeyondTheSignalsOwnSteps) {
  // Processed and dry differ (the plug-in halves the level); toggles land mid-fade.
  Rig rig(64, 0.5f);
  const std::vector<float> x = Sine(20000, 440.0);
  std::vector<float> y;
  int block = 0;
  for (int at = 0; at < 20000; at += 250, ++block) {
    if (block % 3 == 0) rig.fade.Track(block % 2 == 0);
    const std::vector<float> part =
        rig.Run(std::vector<float>(x.begin() + at, x.begin() + at + 250), 250);
    y.insert(y.end(), part.begin(), part.end());
  }
  // Largest step of either side plus the most the weight moves per sample times their gap.
  const float sineStep = static_cast<float>(0.8 * 2.0 * std::numbers::pi * 440.0 / kCrossfadeRate);
  const float bound = sineStep + 0.4f * static_cast<float>(20.0 / kCrossfadeRate) + 1e-6f;
  for (int t = 65; t < 20000; ++t) ASSERT_LE(std::fabs(y[t] - y[t - 1]), bound) << t;
}

TEST(ZBypassCrossfade, SettledBypassPassesTheDrySignalThroughItsDelay) {
  Rig rig(10, 3.0f);
  rig.fade.Track(true);
  rig.fade.Settle();
  const std::vector<float> x = Noise(100, 9);
  const std::vector<float> y = rig.Run(x, 32);
  for (int t = 0; t < 100; ++t) ASSERT_EQ(y[t], t < 10 ? 0.0f : x[t - 10]);
  EXPECT_TRUE(rig.fade.IsBypassed());
}

}  // namespace
