#include "modules/dynamics/ZSaturator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "modules/dynamics/ZSaturatorMB.h"
#include "plugin/parameters/ZParameterStore.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

constexpr double kSaturatorTestRate = 48000.0;

template <class P>
void SetValue(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.ApplyNow();
}

std::vector<std::string> RegisteredKeys(const ZAudioPlugin& plugin) {
  std::vector<std::string> keys;
  for (const ZParameter* p : plugin.GetRegisteredParameters()) keys.push_back(p->GetKey().ToUtf8());
  return keys;
}

// A saturator outside any rack (or under a given parent) at 48 kHz stereo.
class SaturatorUnit : public ::testing::Test {
 protected:
  void Start(ZSaturator& module) {
    module.Initialize();
    module.SetSampleRate(kSaturatorTestRate);
    module.SetChannelCount(2);
    module.Setup();
    module.ResetBeforeSetup();
  }
  void SetUp() override { Start(module); }
  void TearDown() override { module.Uninitialize(); }

  // Mode "Disabled", nothing else on: the chain leaves the signal alone.
  void Neutral() {
    module.Mode().GetValue().SetIndex(ZSaturator::kModeDisabled);
    SetValue(module.EvenHarmonics, 0.0);
    module.ResetProcessing();
  }

  std::vector<float> Run(const std::vector<float>& input) {
    return moduletest::RunDirect(module, input);
  }

  ZSaturator module{ZPluginCreationContext{nullptr, ZString("Saturator"), ZString()}};
};

TEST_F(SaturatorUnit, PlainModuleHasEveryControl) {
  EXPECT_EQ(module.GetHostName().ToUtf8(), "ZSaturator");
  EXPECT_EQ(module.GetNameField(1).ToUtf8(), "ZLimiter");
  EXPECT_EQ(module.GetNameField(2).ToUtf8(), "ZLimiter");
  EXPECT_EQ(module.MultiParameterCount, 0);
  EXPECT_FALSE(module.HasHalfGain());
  const std::vector<std::string> expected = {
      "Gain",      "OutputGain", "depth",      "threshold", "evenharmonics", "mode",
      "Clip",      "ClipAtEnd",  "Antialiasing", "Harmonics", "HGain",       "H2",
      "H3",        "H4",         "H5",         "EnableCompander", "CompanderDryWet",
      "CompanderOutput", "CompanderThreshold", "CompanderRatio", "CompanderAttack",
      "CompanderRelease"};
  EXPECT_EQ(RegisteredKeys(module), expected);
  EXPECT_EQ(module.Mode().GetValue().GetCount(), 10);
  EXPECT_TRUE(module.GetContext().compander);
  EXPECT_EQ(module.CompanderRatio.NormalizedToText(1.0).ToUtf8(), "Infinity");
}

TEST_F(SaturatorUnit, ChainStepsAgainstTheirAnalyticResults) {
  // Disabled: the gains alone.
  Neutral();
  SetValue(module.OutputGain, -6.0);
  std::vector<float> out = Run(std::vector<float>(600, 0.5f));
  EXPECT_NEAR(out[599], 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-6);
  SetValue(module.OutputGain, 0.0);
  Run(std::vector<float>(600, 0.0f));

  // The clip after saturation runs only when the curve's output can leave +-1: at 99 % wet an
  // input of 3 gives 3 + 0.99 (1 - 3) = 1.02, clipped to 1 with clipping on.
  module.Mode().GetValue().SetIndex(ZWaveshaper::Clip1);
  SetValue(module.DryWet, 0.99);
  module.ResetProcessing();
  Run(std::vector<float>(600, 3.0f));  // the wet ramp settles
  EXPECT_FLOAT_EQ(Run(std::vector<float>(64, 3.0f))[63], 1.0f);
  module.EnableClipping.SetOn(false);
  EXPECT_NEAR(Run(std::vector<float>(64, 3.0f))[63], 1.02f, 1e-5);
  module.EnableClipping.SetOn(true);
  SetValue(module.DryWet, 1.0);

  // Harmonics on a full-scale cosine: the "2nd" amount is the level of the second harmonic.
  Neutral();
  module.Harmonics.SetOn(true);
  SetValue(module.Harmonic[0], 0.5);
  const int period = 48;
  std::vector<float> cosine(4800);
  for (size_t i = 0; i < cosine.size(); ++i)
    cosine[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * double(i) / period));
  Run(cosine);
  out = Run(cosine);
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double phase = 2.0 * std::numbers::pi * 2.0 * double(i) / period;
    re += out[i] * std::cos(phase);
    im += out[i] * std::sin(phase);
  }
  EXPECT_NEAR(2.0 * std::hypot(re, im) / double(out.size()), 0.5, 1e-3);
  module.Harmonics.SetOn(false);

  // The compander alone compresses and undoes: the signal comes back.
  module.Compander.SetOn(true);
  SetValue(module.CompanderThreshold, std::sqrt(0.01));
  module.ResetProcessing();
  const std::vector<float> noise = [] {
    std::vector<float> v(4800);
    uint32_t seed = 12345;
    for (float& x : v) {
      seed = seed * 1664525u + 1013904223u;
      x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
  }();
  out = Run(noise);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], noise[i], 1e-5) << i;
}

TEST_F(SaturatorUnit, CompanderGainIsFlooredSoEveryInputGivesAFiniteOutput) {
  module.Mode().GetValue().SetIndex(ZWaveshaper::Soft1);
  module.Compander.SetOn(true);
  module.ResetProcessing();
  for (const float level : {1e20f, 1e-30f, 0.0f, 1e30f}) {
    const std::vector<float> out = Run(std::vector<float>(1024, level));
    for (const float y : out) ASSERT_TRUE(std::isfinite(y)) << level;
  }
}

TEST(ZSaturatorStore, HalfGainAndTheClipKeys) {
  // A module created under the product name that halved "Gain" doubles a gain from a document
  // without the mark; its own documents carry "halfgain" 0 and load unchanged.
  ZSaturator pulse(ZPluginCreationContext{nullptr, ZString("MyzpulsekeeperFx"), ZString()});
  pulse.Initialize();
  EXPECT_TRUE(pulse.HasHalfGain());
  struct Case {
    double stored;
    double loaded;
  };
  for (const Case c : {Case{5.0, 10.0}, Case{20.0, 24.0}, Case{0.0, 0.0}, Case{-5.0, -10.0}}) {
    SetValue(pulse.Gain, c.stored);
    ZXMLItem item(ZString("Module"));
    ZStoreContext storing{ZStoreContext::kStoring, &item};
    pulse.Store(storing);
    ZStoreContext loading{0, &item};
    pulse.Store(loading);
    EXPECT_DOUBLE_EQ(pulse.Gain.GetValue().Get(), c.stored) << "own document";
    item.RemoveAttribute(ZXMLKey("halfgain"));
    pulse.Store(loading);
    EXPECT_DOUBLE_EQ(pulse.Gain.GetValue().Get(), c.loaded) << c.stored;
  }
  pulse.Uninitialize();

  // "Clipping at the end" keeps its own key; a document that only has the shared "Clip" gives
  // it that value.
  ZSaturator plain(ZPluginCreationContext{nullptr, ZString("Saturator"), ZString()});
  plain.Initialize();
  plain.EnableClipping.SetOn(true);
  plain.ClipAtEnd.SetOn(false);
  ZXMLItem item(ZString("Module"));
  ZStoreContext storing{ZStoreContext::kStoring, &item};
  plain.Store(storing);
  ZStoreContext loading{0, &item};
  plain.Store(loading);
  EXPECT_TRUE(plain.EnableClipping.IsOn());
  EXPECT_FALSE(plain.ClipAtEnd.IsOn());
  item.RemoveAttribute(ZXMLKey(detail::AttributeKey(plain.ClipAtEnd, loading, false)));
  item.SetAttribute(ZXMLKey(detail::AttributeKey(plain.EnableClipping, loading, false)),
                    ZVariant(static_cast<int8_t>(1)));
  plain.Store(loading);
  EXPECT_TRUE(plain.ClipAtEnd.IsOn());
  plain.Uninitialize();
}

TEST(ZSaturatorContext, BandsAndLimiterStagesGetTheirParameterSets) {
  ZSaturatorMB mb(ZPluginCreationContext{nullptr, ZString("ZSaturatorMB"), ZString()});
  EXPECT_EQ(mb.GetNameField(1).ToUtf8(), "ZMultiBandSaturator");
  ASSERT_EQ(mb.GetBandSlotCount(), 6);
  EXPECT_TRUE(mb.Band(0).IsParentClass(ZString("ZSaturatorMB")));
  EXPECT_FALSE(mb.Band(0).IsParentClass(ZString("ZMultiBandSaturator")));
  mb.Initialize();
  ZSaturator& band = mb.Band(0);
  EXPECT_TRUE(band.GetContext().saturatorBand);
  EXPECT_TRUE(band.GetContext().compander);
  EXPECT_TRUE(band.GetContext().levelDisplay);  // created under "ZSaturatorMB"
  const std::vector<std::string> keys = RegisteredKeys(band);
  ASSERT_GE(keys.size(), 11u);
  EXPECT_EQ(keys[0], "GainIn");
  EXPECT_EQ(keys[10], "Gain");  // the harmonics gain
  EXPECT_EQ(band.Gain.GetVersion(), 90000);
  mb.Uninitialize();

  // As the saturation stage of a limiter: the ceiling, the mix, the curve and nothing else.
  ZAudioPlugin limiter(ZPluginCreationContext{nullptr, ZString("ZApexloud"), ZString()});
  ZSaturator stage(ZPluginCreationContext{nullptr, ZString("Limiter"), ZString()});
  stage.Parent = &limiter;
  stage.Initialize();
  EXPECT_TRUE(stage.GetContext().limiter);
  EXPECT_FALSE(stage.IsParentClass(ZString("ZLimiter")));
  const std::vector<std::string> expected = {"OutputGain", "depth", "threshold", "evenharmonics",
                                             "mode"};
  EXPECT_EQ(RegisteredKeys(stage), expected);
  EXPECT_EQ(stage.OutputGain.GetDisplayName().ToUtf8(), "Ceiling");
  EXPECT_DOUBLE_EQ(stage.DryWet.GetValue().Get(), 0.2);
  EXPECT_EQ(stage.Mode().GetValue().GetCount(), 9);
  EXPECT_DOUBLE_EQ(stage.OutputCeiling, 1.0);
  // Processing reports the ceiling as the plug-in's output ceiling.
  stage.SetSampleRate(kSaturatorTestRate);
  stage.SetChannelCount(2);
  stage.Setup();
  SetValue(stage.OutputGain, -6.0);
  const std::vector<float> out = moduletest::RunDirect(stage, std::vector<float>(600, 0.25f));
  EXPECT_NEAR(stage.OutputCeiling, std::pow(10.0, -6.0 / 20.0), 1e-12);
  for (const float y : out) ASSERT_TRUE(std::isfinite(y));
  stage.Uninitialize();
}

TEST(ZSaturatorDisplay, TransferCurveIsLinearBelowTheThreshold) {
  ZSaturator module(ZPluginCreationContext{nullptr, ZString("Saturator"), ZString()});
  module.Initialize();
  module.SetSampleRate(kSaturatorTestRate);
  module.Setup();
  SetValue(module.Threshold, std::sqrt(0.5));
  module.ResetProcessing();
  std::vector<float> curve(101);
  module.BuildTransferDisplay(curve.data(), 101);
  // A straight line through the origin up to the limit (about half scale), then a bend.
  const double slope = curve[10] / 0.1;
  for (int i = 0; i <= 45; ++i)
    EXPECT_NEAR(curve[static_cast<size_t>(i)], slope * i / 100.0, 1e-5) << i;
  EXPECT_LT(curve[100], slope * 1.0 - 0.05);
  EXPECT_LE(curve[100], 1.0f);
  EXPECT_GT(curve[100], curve[60]);
  module.Uninitialize();
}

TEST(ZSaturatorRack, StateRoundTripsAndEveryParameterGivesFiniteOutput) {
  moduletest::ModuleRack rack("Saturator", &ZSaturator::Create);
  auto& module = static_cast<ZSaturator&>(*rack.module);
  module.Harmonics.SetOn(true);
  module.Compander.SetOn(true);
  SetValue(module.Harmonic[1], -0.4);
  module.ClipAtEnd.SetOn(true);
  const auto [stored, reloaded] = rack.RoundTrip("Saturator", &ZSaturator::Create);
  EXPECT_EQ(stored, reloaded);
  moduletest::SweepParameters(rack);
}

TEST(ZSaturatorRack, ImpulseArrivesAtTheReportedLatency) {
  // The saturator has no delay of its own; high-quality oversampling adds its linear-phase
  // filters' delay. (The normal mode's IIR filters report none: they delay by their group
  // delay only.)
  for (const int32_t factor : {1, 2, 4, 8}) {
    SCOPED_TRACE(testing::Message() << "x" << factor);
    moduletest::ModuleRack rack("Saturator", &ZSaturator::Create);
    ZAudioPlugin& module = *rack.module;
    // A small impulse stays in the curve's linear part.
    SetValue(static_cast<ZSaturator&>(module).Gain, -20.0);
    module.HQOversampling.SetOn(true);
    module.SetOversamplingFactor(factor);
    rack.Run(moduletest::Stereo(2, std::vector<float>(512)));
    const int32_t reported = module.ComputeLatency();
    EXPECT_EQ(reported > 0, factor > 1);
    EXPECT_EQ(rack.MeasuredLatency(), reported);
  }
}

TEST(ZSaturatorRack, MultiBandStateRoundTripsAndItsLatencyIsMeasured) {
  moduletest::ModuleRack rack("SaturatorMB", &ZSaturatorMB::Create);
  auto& mb = static_cast<ZSaturatorMB&>(*rack.module);
  mb.SetBandCount(4);
  SetValue(mb.Band(1).Gain, 6.0);
  mb.Band(2).Compander.SetOn(true);
  mb.Band(3).ClipAtEnd.SetOn(true);
  const auto [stored, reloaded] = rack.RoundTrip("SaturatorMB", &ZSaturatorMB::Create);
  EXPECT_EQ(stored, reloaded);

  // A small impulse stays in the curves' linear part.
  for (int32_t i = 0; i < 4; ++i) SetValue(mb.Band(i).Gain, -20.0);
  moduletest::ExpectSplitLatenciesMeasured(rack, mb);
}

}  // namespace
