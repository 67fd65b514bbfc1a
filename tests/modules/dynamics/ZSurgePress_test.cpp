#include "modules/dynamics/ZSurgePress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr double kPressRate = 48000.0;

double PressDb(double amplitude) { return 20.0 * std::log10(amplitude); }
double PressAmplitude(double db) { return std::pow(10.0, db / 20.0); }

// A module outside any rack at 48 kHz stereo, fed main and side-chain blocks directly.
class SurgePressUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    press.Initialize();
    press.SetSampleRate(kPressRate);
    press.SetChannelCount(2);
    press.Setup();
  }
  void TearDown() override { press.Uninitialize(); }

  template <class P>
  void Set(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  }
  void Switch(ZOnOffParameter& parameter, bool on) { parameter.SetOn(on); }

  // Runs main (and side, when given) through the module in blocks of block samples.
  Stereo Run(const Stereo& main, const Stereo* side = nullptr, size_t block = 512) {
    press.ResetProcessing();
    const size_t length = main[0].size();
    Stereo out(2, std::vector<float>(length));
    for (size_t start = 0; start < length; start += block) {
      const auto n = static_cast<int32_t>(std::min(block, length - start));
      float* inputs[4] = {const_cast<float*>(main[0].data() + start),
                          const_cast<float*>(main[1].data() + start), nullptr, nullptr};
      if (side != nullptr) {
        inputs[2] = const_cast<float*>((*side)[0].data() + start);
        inputs[3] = const_cast<float*>((*side)[1].data() + start);
      }
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      press.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  static Stereo Constant(double amplitude, size_t length) {
    return Stereo(2, std::vector<float>(length, static_cast<float>(amplitude)));
  }

  // The settled output level in dB of a constant input at levelDb.
  double SettledDb(double levelDb) {
    const Stereo out = Run(Constant(PressAmplitude(levelDb), 24000));
    return PressDb(std::fabs(out[0].back()));
  }

  ZSurgePress press{containertest::Context("SurgePress")};
};

TEST_F(SurgePressUnit, ANewInstanceHasFollowerAndProcessorOneOnAndEverythingElseOff) {
  EXPECT_TRUE(press.Followers[0].Panel.IsOn());
  EXPECT_TRUE(press.Processors[0].Panel.IsOn());
  for (int k = 1; k < 4; ++k) {
    EXPECT_FALSE(press.Followers[k].Panel.IsOn()) << k;
    EXPECT_FALSE(press.Processors[k].Panel.IsOn()) << k;
  }
  for (const ZSurgePressSaturator& saturator : press.Saturators) {
    EXPECT_FALSE(saturator.Panel.IsOn());
    EXPECT_TRUE(saturator.DCBlocker.IsOn());
    EXPECT_NEAR(saturator.DryWet.GetValue().Get(), 0.2, 1e-12);
    EXPECT_EQ(saturator.Threshold.GetValue().Get(), 1e-40);
  }
  EXPECT_FALSE(press.Eq.IsOn());
  EXPECT_EQ(press.ShapeMode.GetValue().GetIndex(), 1);
  EXPECT_EQ(press.GetLatency(), 0);
  EXPECT_EQ(press.GetOutputCeiling(), -1.0);
}

// Hard-knee compression on the logarithmic curve is a straight line in dB above the threshold:
// out = T + (L - T) / R.
TEST_F(SurgePressUnit, StaticCurvesFollowTheTextbookCompressor) {
  struct Case {
    double thresholdDb;
    double ratio;
    double levelDb;
  };
  press.ShapeMode.GetValue().SetIndex(2);
  for (const Case& c : {Case{-12.0, 4.0, -6.0}, Case{-12.0, 4.0, -20.0}, Case{-30.0, 2.0, -10.0},
                        Case{-20.0, 20.0, -5.0}, Case{-24.0, 10.0, -3.0}}) {
    Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(c.thresholdDb)));
    Set(press.Processors[0].Ratio, c.ratio);
    const double expected =
        c.levelDb > c.thresholdDb ? c.thresholdDb + (c.levelDb - c.thresholdDb) / c.ratio
                                  : c.levelDb;
    EXPECT_NEAR(SettledDb(c.levelDb), expected, 0.05)
        << c.thresholdDb << " dB, " << c.ratio << ":1 at " << c.levelDb << " dB";
  }
}

TEST_F(SurgePressUnit, OnlyTheTopOfTheRatioRangeIsUnlimited) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  Set(press.Processors[0].Ratio, 100.0);
  EXPECT_NEAR(SettledDb(-4.0), -20.0, 0.05);
  Set(press.Processors[0].Ratio, 99.0);
  EXPECT_NEAR(SettledDb(-4.0), -20.0 + 16.0 / 99.0, 0.05);
}

// With a knee the curve is the builder's, evaluated on the linear interpolation the "Linear"
// mode uses.
TEST_F(SurgePressUnit, KneeCurvesMatchTheTransferCurveBuilder) {
  press.ShapeMode.GetValue().SetIndex(0);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-18.0)));
  Set(press.Processors[0].Ratio, 3.0);
  Set(press.Processors[0].Knee, 0.6);
  ZCurveStage stage;
  stage.Threshold = PressAmplitude(-18.0);
  stage.Ratio = 3.0;
  stage.Knee = 0.6;
  ZPointCurve curve;
  BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
  for (const double levelDb : {-30.0, -20.0, -18.0, -15.0, -8.0, -1.0}) {
    const double expected = PressDb(curve.ValueAt(PressAmplitude(levelDb)));
    EXPECT_NEAR(SettledDb(levelDb), expected, 0.05) << levelDb;
  }
}

}  // namespace
