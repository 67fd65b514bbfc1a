#include "modules/utility/ZRatio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/blocks/ZCrossfadeGains.h"
#include "tests/dsp/blocks/ZCrossfadeReference.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

using moduletest::Channels;
using moduletest::Move;
using moduletest::SetStill;

class RatioRack : public ::testing::Test {
 protected:
  ZRatio& Module() { return static_cast<ZRatio&>(*rack.module); }
  // Main (a, b) and side-chain (c, d) as constant blocks of n samples; returns the output.
  Channels Run(float a, float b, float c, float d, int32_t n) {
    return moduletest::ProcessDirect(
        Module(),
        {std::vector<float>(size_t(n), a), std::vector<float>(size_t(n), b),
         std::vector<float>(size_t(n), c), std::vector<float>(size_t(n), d)},
        2);
  }

  moduletest::ModuleRack rack{"Ratio", &ZRatio::Create, 512, 2};
};

TEST_F(RatioRack, StillRatioBlendsTheTreatedMainWithTheSideChain) {
  ZRatio& r = Module();
  SetStill(r.Volume, 0.8);
  SetStill(r.Gain, -6.0);
  SetStill(r.Panorama, 0.25);
  const double g = 0.64 * std::pow(10.0, -6.0 / 20.0);
  for (int32_t mode = 0; mode < kCrossfadeModeCount; ++mode) {
    r.Mode.GetValue().SetIndex(mode);
    for (const double x : {0.0, 0.3, 0.5, 1.0}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " ratio " << x);
      SetStill(r.Ratio, x);
      const Channels out = Run(0.5f, 0.4f, -0.3f, 0.7f, 16);
      const auto [s, m] = CrossfadeReference(mode, x);
      // Balance pan at 0.25 on the main input only.
      const double l = g * 0.75 * 0.5;
      const double rr = g * (0.4 + 0.25 * 0.5);
      EXPECT_NEAR(out[0][15], l * m + -0.3 * s, 2e-6);
      EXPECT_NEAR(out[1][15], rr * m + 0.7 * s, 2e-6);
    }
  }
}

TEST_F(RatioRack, AMovingRatioRampsPerSampleAndTheNextBlockHoldsIt) {
  ZRatio& r = Module();
  r.Mode.GetValue().SetIndex(2);
  SetStill(r.Ratio, 0.25);
  Move(r.Ratio, 0.75);
  constexpr int32_t n = 600;  // more than one piece of per-sample gains
  const Channels out = Run(1.0f, 1.0f, -1.0f, -1.0f, n);
  for (int32_t i = 0; i < n; ++i) {
    const auto [s, m] = CrossfadeReference(2, 0.25 + 0.5 * i / n);
    ASSERT_NEAR(out[0][size_t(i)], m - s, 3e-6) << i;
  }
  const Channels next = Run(1.0f, 1.0f, -1.0f, -1.0f, 4);
  const auto [s, m] = CrossfadeReference(2, 0.75);
  EXPECT_NEAR(next[1][0], m - s, 2e-6);
  EXPECT_NEAR(next[1][3], m - s, 2e-6);
}

TEST_F(RatioRack, WithoutASeparateSideChainOnlyTheTreatmentApplies) {
  ZRatio& r = Module();
  SetStill(r.Ratio, 1.0);
  SetStill(r.Gain, 6.0);
  std::vector<float> left(8, 0.5f), right(8, -0.5f);
  float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
  std::vector<float> o0(8), o1(8);
  float* outputs[2] = {o0.data(), o1.data()};
  r.ProcessBasicPlugin(inputs, outputs, 8);
  EXPECT_NEAR(o0[7], 0.5 * std::pow(10.0, 0.3), 1e-6);
  EXPECT_NEAR(o1[7], -0.5 * std::pow(10.0, 0.3), 1e-6);
  // Attached without a side-chain bus: only the main pointers exist.
  r.SetBusConfiguration(2, 1, 1);
  const Channels main = moduletest::ProcessDirect(r, {{0.5f}, {-0.5f}}, 2);
  EXPECT_NEAR(main[0][0], 0.5 * std::pow(10.0, 0.3), 1e-6);
  r.SetBusConfiguration(2, 2, 1);
}

TEST_F(RatioRack, ChannelCountsOtherThanTwoSkipThePanAndMixChannelByChannel) {
  ZRatio& r = Module();
  SetStill(r.Panorama, -1.0);
  SetStill(r.Ratio, 0.5);
  r.Mode.GetValue().SetIndex(1);
  r.SetChannelCount(3);
  r.SetBusConfiguration(3, 2, 1);
  // Three main channels, then the side-chain's three at the stride.
  const Channels out =
      moduletest::ProcessDirect(r, {{1.0f}, {2.0f}, {3.0f}, {10.0f}, {20.0f}, {30.0f}}, 3);
  EXPECT_NEAR(out[0][0], 5.5, 1e-5);
  EXPECT_NEAR(out[1][0], 11.0, 1e-5);
  EXPECT_NEAR(out[2][0], 16.5, 1e-5);
  r.SetChannelCount(2);
  r.SetBusConfiguration(2, 2, 1);
}

TEST_F(RatioRack, OnlyTheModeAsksForAReset) {
  ZRatio& r = Module();
  for (ZParameter* p : r.GetRegisteredParameters()) {
    const bool resets = (p->GetFlagsA() & ZParameterBase::kResetOnChange) != 0;
    if (p == &r.Mode) {
      EXPECT_TRUE(resets);
    } else if (p == &r.Ratio || p == &r.Gain || p == &r.Volume || p == &r.Panorama) {
      EXPECT_FALSE(resets) << p->GetKey().ToUtf8();
    }
  }
  EXPECT_EQ(r.Mode.GetValue().GetIndex(), 2);
  EXPECT_EQ(r.Mode.GetValueText().ToUtf8(), "Constant power");
  EXPECT_EQ(r.Panorama.GetKey().ToUtf8(), "panorama");
  EXPECT_EQ(r.GetTail(), 0);
  r.EditorDirty.store(0);
  r.ResetProcessing();
  EXPECT_NE(r.EditorDirty.load() & ZAudioPlugin::kEditorRefreshValues, 0);
}

TEST_F(RatioRack, EveryValueGivesFiniteOutputAndTheStateRoundTrips) {
  moduletest::SweepParameters(rack);
  SetStill(Module().Ratio, 0.3);
  Module().Mode.GetValue().SetIndex(6);
  const auto [stored, reloaded] = rack.RoundTrip("Ratio", &ZRatio::Create);
  EXPECT_EQ(stored, reloaded);
}

}  // namespace
