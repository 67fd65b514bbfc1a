#include "dsp/analysis/ZSpectrumCurveSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/blocks/ZVariableSmoother.h"
#include "dsp/curves/ZEnvelope.h"

TEST(ZSpectrumCurveSettings, SlopeAndGainTiltAndShiftTheCurve) {
  ZSpectrumCurveSettings settings;
  std::vector<float> curve(1024, 1.0f);
  settings.Process(curve.data());  // nothing linked: nothing changes
  EXPECT_EQ(curve, std::vector<float>(1024, 1.0f));
  double slope = 3.0, gain = -6.0;
  settings.Slope = &slope;
  settings.Gain = &gain;
  settings.Process(curve.data());
  EXPECT_NEAR(20.0 * std::log10(curve[0]), -6.0, 1e-4);
  EXPECT_NEAR(20.0 * std::log10(curve[1023] / curve[0]), 29.9, 0.05);
  slope = 0.00005;
  gain = 0.0;
  std::fill(curve.begin(), curve.end(), 1.0f);
  settings.Process(curve.data());
  EXPECT_EQ(curve, std::vector<float>(1024, 1.0f));
}

TEST(ZSpectrumCurveSettings, BandViewsTakeEachBandsMaximum) {
  ZSpectrumCurveSettings settings;
  for (const auto& [view, bands] : {std::pair{1, 30}, {2, 10}, {0, 0}, {3, 0}}) {
    EXPECT_EQ(ZSpectrumCurveSettings::BandCount(view), bands);
    std::vector<float> curve(1024, 0.1f);
    curve[500] = 2.0f;
    int32_t viewType = view;
    settings.ViewType = &viewType;
    settings.Process(curve.data());
    int32_t raised = 0, first = -1;
    for (int32_t i = 0; i < 1024; ++i)
      if (curve[static_cast<size_t>(i)] == 2.0f && ++raised == 1) first = i;
    if (view == 2) {
      EXPECT_EQ(first, 409);
      EXPECT_EQ(raised, 103);  // points 409 to 511
    } else if (bands == 0) {
      EXPECT_EQ(raised, 1);
    } else {
      EXPECT_TRUE(raised == 34 || raised == 35) << raised;
    }
  }
}

TEST(ZSpectrumCurveSettings, SmoothingUsesTheLinkedSmoother) {
  ZVariableSmoother smoother;
  smoother.SetWidths(4.0, 40.0);
  ZEnvelope envelope;
  envelope.SetLine(1.0, 0.0);
  std::vector<float> curve(1024, 0.0f), expected;
  for (size_t i = 0; i < curve.size(); i += 97) curve[i] = 1.0f;
  for (const bool maximized : {false, true}) {
    std::vector<float> out = curve;
    expected.assign(1024, 0.0f);
    if (maximized)
      smoother.SmoothMaximum(curve.data(), expected.data(), 1024, envelope);
    else
      smoother.Smooth(curve.data(), expected.data(), 1024, envelope);
    ZSpectrumCurveSettings settings;
    settings.Smoother = &smoother;
    settings.SmoothnessEnv = &envelope;
    settings.MaximizedSmoothing = &maximized;
    settings.Process(out.data());
    EXPECT_EQ(out, expected) << maximized;
    EXPECT_NE(out, curve);
  }
}

TEST(ZSpectrumCurveSettings, DecibelsFloorAtMinus200) {
  float v[] = {1.0f, 0.0f, 1e-12f, 0.5f, 10.0f};
  ConvertToDecibels(v, 5);
  EXPECT_FLOAT_EQ(v[0], 0.0f);
  EXPECT_NEAR(v[1], -200.0f, 1e-3f);
  EXPECT_NEAR(v[2], -200.0f, 1e-3f);
  EXPECT_NEAR(v[3], -6.0206f, 1e-4f);
  EXPECT_NEAR(v[4], 20.0f, 1e-4f);
}
