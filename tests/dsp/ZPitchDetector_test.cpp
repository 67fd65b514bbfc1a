#include "dsp/blocks/ZPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kHookRate = 44100.0;
constexpr int32_t kHookFrame = 2048;

std::vector<float> PitchSine(double hz, int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / kHookRate));
  return x;
}

struct Detector {
  ZPitchDetector detector;

  explicit Detector(double maxFrequency) {
    ZPitchEstimator& e = detector.GetEstimator();
    e.SetFrequencyRange(20.0, maxFrequency);
    detector.SetOverlap(0.5);
    detector.SetSize(kHookFrame);
    e.Setup(0.5, kHookRate, kHookFrame);
    detector.Clear();
  }
  void Feed(double hz) {
    const std::vector<float> x = PitchSine(hz, 8 * kHookFrame);
    detector.Feed(x.data(), static_cast<int32_t>(x.size()));
  }
};

// The time-domain estimate seeds the peak tracking only for pitches below 500 Hz.
TEST(ZPitchDetector, KeepsTheTimeDomainEstimateForLowPitchesOnly) {
  Detector low(2000.0);
  low.Feed(440.0);
  EXPECT_TRUE(low.detector.TimeDomainValid());
  const int32_t bin = low.detector.GetEstimator().GetLastPeakBin();
  EXPECT_NEAR(low.detector.GetEstimator().GetBinFrequency(bin), 440.0, 25.0);
  EXPECT_NEAR(low.detector.GetEstimator().GetPitch(), 440.0, 2.0);

  Detector high(2000.0);
  high.Feed(600.0);
  EXPECT_FALSE(high.detector.TimeDomainValid());
  EXPECT_NEAR(high.detector.GetEstimator().GetPitch(), 600.0, 3.0);
}

// The strongest-bin mode analyses every bin of the frame, beyond the search range.
TEST(ZPitchDetector, NeverUsesTheTimeDomainAboveAFiveKilohertzRange) {
  Detector wide(6000.0);
  wide.detector.GetEstimator().SetMode(ZPitchEstimator::kModeStrongestBin);
  wide.Feed(220.0);
  EXPECT_FALSE(wide.detector.TimeDomainValid());
  EXPECT_NEAR(wide.detector.GetEstimator().GetPitch(), 220.0, 2.0);
}

TEST(ZPitchDetector, FrameSizeIsThePowerOfTwoNearestToTheScaledRate) {
  const struct {
    double rate;
    int32_t exponent, size;
  } cases[] = {{48000.0, 12, 4096}, {44100.0, 12, 4096}, {96000.0, 12, 8192},
               {22050.0, 12, 2048}, {44100.0, 11, 2048}, {48000.0, 8, 256},
               {48000.0, 14, 16384}, {36000.0, 12, 2048}};  // 3072: a tie goes to the half
  for (const auto& c : cases)
    EXPECT_EQ(ZPitchFrameSize(c.rate, c.exponent), c.size) << c.rate << " " << c.exponent;
}

// A new size sets an estimator that already has a rate up again.
TEST(ZPitchDetector, SetSizeSetsUpAnEstimatorThatHasARate) {
  Detector d(2000.0);
  d.detector.SetSize(1024);
  EXPECT_EQ(d.detector.GetEstimator().GetFFTSize(), 1024);
  ZPitchDetector fresh;
  EXPECT_DOUBLE_EQ(fresh.GetOverlap(), 0.5);
  fresh.SetSize(1024);
  EXPECT_EQ(fresh.GetEstimator().GetFFTSize(), 0);
}

}  // namespace
