#include "dsp/filters/ZLinearPhaseCrossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

// Lets a test hand the crossover one frame's spectra.
class CrossoverProbe : public ZLinearPhaseCrossover {
 public:
  using ZLinearPhaseCrossover::ProcessSpectra;
};

// Two bands of one channel, split at *split.
ZCrossoverDesign TwoBands(const double* split, int32_t frameSize) {
  ZCrossoverDesign design;
  design.channels = 1;
  design.maxChannels = 1;
  design.frameSize = frameSize;
  design.bandCount = 2;
  design.splitValues = split;
  design.splitCount = 1;
  return design;
}

double Db(double amplitude) { return 20.0 * std::log10(amplitude); }

TEST(ZLinearPhaseCrossover, ABinAtTheSplitValueIsAtMinusSixDecibelsInBothBands) {
  const double split = -20.0;
  ZCrossoverDesign design = TwoBands(&split, 64);
  design.slope = 1.1;
  CrossoverProbe crossover;
  crossover.Configure(design);

  struct Case {
    double level;  // of the bin, dB
    double lower;  // expected gain of band 0, dB
    double upper;  // of band 1
  };
  // 12/slope dB from the split one band is at 0 dB, the other attenuated by the slope.
  const Case cases[] = {{-20.0, -6.0, -6.0}, {-8.0, -19.2, 0.0}, {-32.0, 0.0, -19.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Bin 5 at the level (magnitude x sqrt(1/N)), with a phase that must survive.
    const double magnitude = std::pow(10.0, c.level / 20.0) * std::sqrt(64.0);
    std::vector<float> in(64, 0.0f), band0(64, 9.0f), band1(64, 9.0f);
    in[10] = static_cast<float>(0.6 * magnitude);
    in[11] = static_cast<float>(-0.8 * magnitude);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {band0.data(), band1.data()};
    crossover.ProcessSpectra(inputs, outputs, 64);
    EXPECT_NEAR(Db(band0[10] / in[10]), c.lower, 1e-3);
    EXPECT_NEAR(Db(band1[10] / in[10]), c.upper, 1e-3);
    EXPECT_FLOAT_EQ(band0[11] / band0[10], in[11] / in[10]);
    EXPECT_FLOAT_EQ(band1[11] / band1[10], in[11] / in[10]);
  }
}

TEST(ZLinearPhaseCrossover, LevelSplitEdgesAreCentredOnTheValuesAndTwelveOverSlopeWide) {
  ZLevelSplit split;
  const double values[] = {-30.0, -10.0};
  split.Set(1, values, 1.0);
  EXPECT_TRUE(split.GetUpper().empty());
  EXPECT_EQ(split.GainDb(0, -50.0), 0.0);

  split.Set(3, values, -0.1);
  EXPECT_DOUBLE_EQ(split.GetSlope(), 0.1);
  ASSERT_EQ(split.GetUpper().size(), 2u);
  EXPECT_DOUBLE_EQ(split.GetUpper()[0] - split.GetLower()[0], 120.0);
  EXPECT_DOUBLE_EQ(split.GetUpper()[1], 50.0);
  EXPECT_DOUBLE_EQ(split.GetLower()[1], -70.0);
  // The middle band is bounded by both splits.
  EXPECT_NEAR(split.GainDb(1, -20.0), 0.1 * (-20.0 - 30.0) + 0.1 * (-70.0 + 20.0), 1e-12);

  // A slope of 0 tends to -6 dB everywhere instead of giving no number.
  split.Set(2, values, 0.0);
  EXPECT_NEAR(split.GainDb(0, 40.0), -6.0, 1e-6);
  EXPECT_NEAR(split.GainDb(1, -90.0), -6.0, 1e-6);
}

TEST(ZLinearPhaseCrossover, TransientDetectorIgnoresAConstantLevelAndHoldsAStepWithItsRelease) {
  ZTransientDetector detector;
  detector.Configure(0.01, 0.0, 100.0);  // a window of one frame, no hold
  EXPECT_EQ(detector.GetWindowLength(), 1);
  EXPECT_EQ(detector.GetDecay(), 0.0);
  EXPECT_EQ(detector.Process(1.0f), 1.0f);  // a step up from silence
  for (int i = 0; i < 5; ++i) EXPECT_EQ(detector.Process(1.0f), 0.0f);

  detector.Configure(0.01, 0.1, 100.0);  // decay e^-0.1 per frame, history kept
  EXPECT_DOUBLE_EQ(detector.GetDecay(), std::exp(-0.1));
  EXPECT_EQ(detector.Process(1.0f), 0.0f);
  EXPECT_EQ(detector.Process(10.0f), 1.0f);
  for (int n = 1; n <= 10; ++n) EXPECT_NEAR(detector.Process(10.0f), std::exp(-0.1 * n), 1e-6);
  detector.Clear();
  EXPECT_EQ(detector.GetHold(), 0.0);
}

// Runs a mono signal through both bands of a crossover in blocks; returns the two bands.
std::vector<std::vector<float>> SplitSignal(ZLinearPhaseCrossover& crossover,
                                            const std::vector<float>& x, int32_t block) {
  std::vector<std::vector<float>> bands(2, std::vector<float>(x.size(), 0.0f));
  for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
    const auto n =
        static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), x.size() - at));
    const float* inputs[1] = {x.data() + at};
    for (int32_t b = 0; b < 2; ++b) {
      float* outputs[1] = {bands[static_cast<size_t>(b)].data() + at};
      crossover.Process(b, inputs, outputs, n);
    }
  }
  return bands;
}

double Energy(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
  return sum;
}

TEST(ZLinearPhaseCrossover, TransientSplitSeparatesAClickFromASteadyTone) {
  const double split = -20.0;
  ZCrossoverDesign design = TwoBands(&split, 1024);
  design.mode = ZCrossoverDesign::kTransientMode;
  design.maxChannels = 2;
  design.overlap = 0.75;
  design.sampleRate = 48000.0;
  design.transientResolution = 0.01;
  design.transientRelease = 0.02;
  ZLinearPhaseCrossover crossover;
  crossover.Configure(design);
  EXPECT_EQ(design.maxChannels, 2);
  crossover.Reserve(480);

  const size_t length = 96000, click = 48000, latency = 1024;
  std::vector<float> x(length);
  for (size_t i = 0; i < length; ++i)
    x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
  x[click] += 1.0f;
  const std::vector<std::vector<float>> bands = SplitSignal(crossover, x, 480);
  const std::vector<float>& steady = bands[0];
  const std::vector<float>& transient = bands[1];

  const size_t at = click + latency;
  EXPECT_GT(Energy(transient, at - 1024, at + 1024), 0.5);  // the click's energy is 1
  const double tone = Energy(x, 70000 - latency, 90000 - latency);
  EXPECT_LT(Energy(transient, 70000, 90000), 1e-6 * tone);
  EXPECT_NEAR(10.0 * std::log10(Energy(steady, 70000, 90000) / tone), 0.0, 0.1);
}

TEST(ZLinearPhaseCrossover, LaterBandsOnlyCopyWhatTheBandZeroCallComputed) {
  const double split = -30.0;
  ZCrossoverDesign design = TwoBands(&split, 256);
  ZLinearPhaseCrossover a, b;
  a.Configure(design);
  b.Configure(design);
  b.Reserve(2000);
  const std::vector<float> x = Noise(1000, 4), other = Noise(1000, 5);
  std::vector<float> fromA(1000), fromB(1000), again(1000);
  const float* in[1] = {x.data()};
  const float* otherIn[1] = {other.data()};
  float* outA[1] = {fromA.data()};
  float* outB[1] = {fromB.data()};
  float* outAgain[1] = {again.data()};
  a.Process(0, in, outA, 1000);
  a.Process(1, in, outA, 1000);
  b.Process(0, in, outB, 1000);
  b.Process(1, otherIn, outB, 1000);
  b.Process(1, nullptr, outAgain, 1000);
  EXPECT_EQ(fromA, fromB);
  EXPECT_EQ(fromA, again);

  // A longer request than band 0 ran gets only what band 0 computed.
  std::vector<float> longer(2000, 7.0f);
  float* outLonger[1] = {longer.data()};
  b.Process(1, in, outLonger, 2000);
  EXPECT_TRUE(std::equal(fromA.begin(), fromA.end(), longer.begin()));
  EXPECT_EQ(longer[1000], 7.0f);
}

}  // namespace
