#include "plugin/base/ZMeterBallistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "plugin/parameters/ZNumberParameters.h"

namespace {

TEST(ZMeterBallistics, MetersFallAtTheirRatesAndFollowRisesAtOnce) {
  ZMeterBallistics meters;
  meters.SetRate(48000.0);

  ZNumberParameter peak(ZValueRef<double>::Own(1.0), 0.0, 1.0);
  meters.UpdatePeakMeter(peak, 0.0, 48000);
  EXPECT_NEAR(peak.GetValue().Get(), std::exp(-1.0), 1e-9);
  meters.UpdatePeakMeter(peak, 0.9, 1);
  EXPECT_EQ(peak.GetValue().Get(), 0.9);
  meters.UpdatePeakMeter(peak, 5.0, 1);
  EXPECT_EQ(peak.GetValue().Get(), 1.0) << "limited to the range";

  ZNumberParameter decibels(ZValueRef<double>::Own(0.0), -100.0, 0.0);
  meters.UpdateDecibelMeter(decibels, -100.0, 48000);
  EXPECT_NEAR(decibels.GetValue().Get(), -40.0, 1e-9);

  // 6 dB of reduction shown; a gain of 1 lets it decay like a peak.
  ZNumberParameter reduction(ZValueRef<double>::Own(0.0), -60.0, 0.0);
  meters.UpdateGainReductionMeter(reduction, 0.5, 1);
  EXPECT_NEAR(reduction.GetValue().Get(), 20.0 * std::log10(0.5), 1e-9);
  meters.UpdateGainReductionMeter(reduction, 1.0, 48000);
  EXPECT_NEAR(reduction.GetValue().Get(), 20.0 * std::log10(1.0 - 0.5 * std::exp(-1.0)), 1e-9);
}

TEST(ZMeterBallistics, EachUpdateFallsOverItsOwnLengthAtTheCurrentRate) {
  struct Step {
    double rate;
    int32_t n;
  };
  // Lengths repeated, alternated and after a rate change: each fall is e^(-n / rate).
  const Step steps[] = {{48000.0, 512}, {48000.0, 512}, {48000.0, 96},  {48000.0, 512},
                        {24000.0, 512}, {24000.0, 512}, {48000.0, 512}, {0.0, 512}};
  ZMeterBallistics meters;
  for (const Step& step : steps) {
    meters.SetRate(step.rate);
    ZNumberParameter peak(ZValueRef<double>::Own(1.0), 0.0, 1.0);
    meters.UpdatePeakMeter(peak, 0.0, step.n);
    const double fall = step.rate == 0.0 ? 0.0 : std::exp(-step.n / step.rate);
    EXPECT_NEAR(peak.GetValue().Get(), fall, 1e-12) << step.rate << " Hz, " << step.n;
  }
}

TEST(ZMeterBallistics, ARateOfZeroDropsAtOnce) {
  ZMeterBallistics meters;
  meters.SetRate(0.0);
  EXPECT_EQ(meters.GetDecay(), 0.0);
  ZNumberParameter peak(ZValueRef<double>::Own(1.0), 0.0, 1.0);
  meters.UpdatePeakMeter(peak, 0.25, 1);
  EXPECT_EQ(peak.GetValue().Get(), 0.25);
}

// The magnitude form shows exactly what the decibel form shows for 20 log10 of the magnitude,
// whether its logarithm is needed or not: readings far below, just around and above the fall,
// at and below the floor, at the bound's widest error (mantissa 1/ln 2) and not finite.
TEST(ZMeterBallistics, AMagnitudeShowsWhatItsDecibelsShow) {
  constexpr double kPerNeper = 8.685889638065037;
  ZMeterBallistics meters;
  meters.SetRate(48000.0);
  std::mt19937_64 random(96);
  SCOPED_TRACE("seed 96");
  std::uniform_real_distribution<double> level(-90.0, 30.0);
  std::uniform_int_distribution<int32_t> length(1, 512);
  for (int trial = 0; trial < 4000; ++trial) {
    const double start = trial % 7 == 0 ? -80.0 : level(random);
    const int32_t n = length(random);
    const double fallen = start - n * meters.GetFall();
    const double near = std::pow(10.0, fallen / 20.0);
    const double candidates[] = {near,
                                 std::nextafter(near, 0.0),
                                 std::nextafter(near, 2.0 * near),
                                 near * (1.0 + 1e-12),
                                 near * 0.93,
                                 near * 1.07,
                                 std::pow(10.0, level(random) / 20.0),
                                 std::ldexp(1.0 / std::numbers::ln2, static_cast<int>(trial % 40) - 30),
                                 1e-10,
                                 std::numeric_limits<double>::infinity()};
    for (const double magnitude : candidates) {
      ZNumberParameter expected(ZValueRef<double>::Own(0.0), -80.0, 24.0);
      ZNumberParameter shown(ZValueRef<double>::Own(0.0), -80.0, 24.0);
      for (ZNumberParameter* meter : {&expected, &shown}) {
        meter->GetValue().Set(start);
        meter->SetProcessing(start);
      }
      const bool expectedMoved =
          meters.MoveDecibelMeter(expected, std::log(magnitude) * kPerNeper, n);
      const bool moved = meters.MoveDecibelMeterToMagnitude(shown, magnitude, n);
      ASSERT_EQ(moved, expectedMoved) << start << " dB, " << n << ", " << magnitude;
      ASSERT_EQ(std::bit_cast<uint64_t>(shown.GetValue().Get()),
                std::bit_cast<uint64_t>(expected.GetValue().Get()))
          << start << " dB, " << n << ", " << magnitude;
      ASSERT_EQ(std::bit_cast<uint64_t>(shown.GetProcessing()),
                std::bit_cast<uint64_t>(expected.GetProcessing()));
    }
  }
}

}  // namespace
