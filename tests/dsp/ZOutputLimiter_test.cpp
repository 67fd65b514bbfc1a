#include "dsp/blocks/ZOutputLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

constexpr float kCeiling = static_cast<float>(ZOutputLimiter::kCeiling);

TEST(ZOutputLimiter, NeverExceedsTheCeilingAndLeavesQuietSignalsAlone) {
  ZOutputLimiter limiter;
  limiter.Setup(2, 48000.0);
  EXPECT_DOUBLE_EQ(limiter.GetRelease(), std::exp(-100.0 / 48000.0));
  std::vector<float> loud = Noise(20000, 7), quiet = Noise(20000, 8);
  for (int i = 0; i < 20000; ++i) loud[i] *= 1.0f + 40.0f * (i % 1000 == 0);
  for (float& v : quiet) v *= 0.9f;
  const std::vector<float> quietIn = quiet;
  float* channels[2] = {loud.data(), quiet.data()};
  limiter.Process(channels, 2, 20000);
  for (float v : loud) ASSERT_LE(std::fabs(v), kCeiling);
  EXPECT_EQ(quiet, quietIn);
}

TEST(ZOutputLimiter, CatchesAnOverInItsOwnSampleAndSettlesASineAtTheCeiling) {
  ZOutputLimiter limiter;
  limiter.Setup(1, 48000.0);
  std::vector<float> x = {0.5f, 2.0f, -0.1f};
  float* ch = x.data();
  limiter.Process(&ch, 1, 3);
  EXPECT_EQ(x[0], 0.5f);
  EXPECT_EQ(x[1], kCeiling);
  EXPECT_LT(std::fabs(x[2]), 0.1f);  // still held down while the envelope falls

  limiter.Setup(1, 48000.0);
  std::vector<float> sine(48000);
  for (int i = 0; i < 48000; ++i)
    sine[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 100.0 * i / 48000.0));
  ch = sine.data();
  limiter.Process(&ch, 1, 48000);
  float peak = 0.0f;
  for (int i = 24000; i < 48000; ++i) peak = std::max(peak, std::fabs(sine[i]));
  EXPECT_NEAR(peak, kCeiling, 1e-6f);
}

TEST(ZOutputLimiter, ANonFiniteSampleBecomesSilenceWithoutSpoilingTheEnvelope) {
  ZOutputLimiter limiter;
  limiter.Setup(1, 44100.0);
  std::vector<float> x = {0.5f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), 2.0f, 0.25f};
  float* ch = x.data();
  limiter.Process(&ch, 1, 5);
  EXPECT_EQ(x[1], 0.0f);
  EXPECT_EQ(x[2], 0.0f);
  EXPECT_EQ(x[3], kCeiling);
  EXPECT_TRUE(std::isfinite(limiter.GetEnvelope(0)));
  EXPECT_GT(x[4], 0.0f);
}

TEST(ZOutputLimiter, AnAbsurdSampleIsLimitedWithoutMutingWhatFollows) {
  for (const float absurd : {1e30f, -1e30f, 3.0e38f}) {
    ZOutputLimiter limiter;
    limiter.Setup(1, 48000.0);
    std::vector<float> x(9600, 0.5f);
    x[0] = absurd;
    float* ch = x.data();
    limiter.Process(&ch, 1, static_cast<int32_t>(x.size()));
    EXPECT_NEAR(std::fabs(x[0]), kCeiling, 1e-6f) << absurd;
    // The envelope falls back within a tenth of a second, as after any loud sample.
    EXPECT_EQ(x[4800], 0.5f) << absurd;
  }
}

}  // namespace
