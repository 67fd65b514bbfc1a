#include "dsp/convolution/ZConvolutionGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct GainCase {
  const char* name;
  std::vector<float> ir;
  int32_t noiseType;
  double expected;
  double tolerance;
};

// A response that scales and delays gives the inverse of its scale; taps far apart add their
// energies (the noise's correlation over 2000 samples is negligible), so a pair gives
// 1/sqrt(a^2 + b^2).
std::vector<float> Taps(std::initializer_list<std::pair<int, float>> taps) {
  std::vector<float> ir(2048, 0.0f);
  for (const auto& [at, value] : taps) ir[static_cast<size_t>(at)] = value;
  return ir;
}

TEST(MeasureConvolutionGain, LevelMatchesTheWetSignalToTheDry) {
  const GainCase cases[] = {
      {"unit pulse", {1.0f}, kConvolutionGainPinkNoise, 1.0, 1e-4},
      {"half pulse", {0.5f}, kConvolutionGainPinkNoise, 2.0, 2e-4},
      {"delayed pulse", Taps({{100, 1.0f}}), kConvolutionGainPinkNoise, 1.0, 1e-4},
      {"silent response", std::vector<float>(300, 0.0f), kConvolutionGainPinkNoise, 1.0, 0.0},
      {"two distant taps, white", Taps({{0, 0.6f}, {2000, 0.8f}}), kConvolutionGainWhiteNoise, 1.0,
       0.02},
      {"two distant taps, pink", Taps({{0, 0.3f}, {2000, 0.4f}}), kConvolutionGainPinkNoise, 2.0,
       0.1},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double gain = MeasureConvolutionGain(
        48000.0, c.ir.data(), static_cast<int32_t>(c.ir.size()), c.noiseType);
    EXPECT_NEAR(gain, c.expected, c.tolerance);
  }
  EXPECT_EQ(MeasureConvolutionGain(48000.0, nullptr, 0, kConvolutionGainPinkNoise), 1.0);
}

// Results are kept by the response's samples, rate and noise: a response changed in place, or
// measured at another rate or with the other noise, is measured afresh, and each measurement
// gives what it gave the first time.
TEST(MeasureConvolutionGain, RepeatedMeasurementsFollowTheResponse) {
  std::vector<float> ir = Taps({{0, 0.5f}, {700, 0.25f}});
  const auto n = static_cast<int32_t>(ir.size());
  const double pink = MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainPinkNoise);
  const double white = MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainWhiteNoise);
  const double slower = MeasureConvolutionGain(44100.0, ir.data(), n, kConvolutionGainPinkNoise);
  ir[700] = 0.0f;
  const double changed = MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainPinkNoise);
  EXPECT_NEAR(changed, 2.0, 2e-4);
  EXPECT_GT(std::fabs(changed - pink), 0.05);
  EXPECT_NE(pink, white);
  EXPECT_NE(pink, slower);
  ir[700] = 0.25f;
  EXPECT_EQ(MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainPinkNoise), pink);
  EXPECT_EQ(MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainWhiteNoise), white);
  EXPECT_EQ(MeasureConvolutionGain(44100.0, ir.data(), n, kConvolutionGainPinkNoise), slower);
  ir[700] = 0.0f;
  EXPECT_EQ(MeasureConvolutionGain(48000.0, ir.data(), n, kConvolutionGainPinkNoise), changed);
}

}  // namespace
