#include "plugin/base/ZMeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
