// The cabinet module in a rack: construction, parameters, the block chain, rebuilds and state.

#include "modules/cabinet/ZCabinet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/values/ZStoreContexts.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

class CabinetRack : public ::testing::Test {
 protected:
  ZCabinet& Cabinet() { return static_cast<ZCabinet&>(*rack.module); }

  // Blocks of silence until the rebuild that a change asked for has been adopted and faded.
  void SettleRebuild() {
    const Stereo silence(2, std::vector<float>(512));
    ZCabinetProcessor& processor = Cabinet().Processor;
    for (int32_t i = 0; i < 4000; ++i) {
      rack.Run(silence);
      if (!processor.IsRebuildRequested() && !processor.IsTaskInFlight() &&
          !processor.IsPendingReady() && !processor.IsCrossfading())
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "the rebuild never ended";
  }

  ModuleRack rack{"Cabinet", &ZCabinet::CreateCabinet};
};

// length samples of a sine and cosine pair, from sample start of the tone on.
Stereo CabinetSine(size_t start, size_t length, double frequency, float amplitude) {
  Stereo signal(2, std::vector<float>(length));
  for (size_t i = 0; i < length; ++i) {
    const double phase = 2.0 * std::numbers::pi * frequency * double(start + i) / 48000.0;
    signal[0][i] = amplitude * static_cast<float>(std::sin(phase));
    signal[1][i] = amplitude * static_cast<float>(std::cos(phase));
  }
  return signal;
}

TEST(ZCabinetFactories, BothEntriesConstructAsTheirRoleAsks) {
  ModuleRack plain("Cabinet", &ZCabinet::CreateCabinet);
  EXPECT_TRUE(plain.module->IsModulationDisabled());
  ModuleRack full("CabinetEx", &ZCabinet::CreateCabinetEx);
  EXPECT_FALSE(full.module->IsModulationDisabled());
  EXPECT_EQ(full.module->MultiParameterCount, 32);
  EXPECT_EQ(full.module->LFOCount, 4);
  EXPECT_EQ(full.module->OptionFlagsJ & ZAudioPlugin::kOffersOversampling, 0);
  EXPECT_EQ(plain.module->GetLatency(), 0);
}

TEST_F(CabinetRack, ParametersAreRegisteredInOrderWithTheirDefaults) {
  ZCabinet& m = Cabinet();
  std::vector<std::string> keys;
  for (const ZParameter* parameter : m.GetRegisteredParameters())
    keys.push_back(parameter->GetKey().ToUtf8());
  const std::vector<std::string> head = {"GainIn", "DryWet", "GainOut", "Cabinet",
                                         "ProfileMixer", "Profile", "Mix1", "Mix2"};
  ASSERT_GE(keys.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 8), head);
  const auto at = [&](const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  EXPECT_LT(at("Mix16"), at("ProfileSmoothing"));
  for (const char* key : {"Tilt", "Smoothing", "Flattening", "Pitch", "Widening", "MaxLatency",
                          "REnable1", "RSeed3X4", "RTrebleF4", "WEnable1", "WSeed2",
                          "WTrebleDecayF2", "Eq"})
    EXPECT_LT(at(key), static_cast<std::ptrdiff_t>(keys.size())) << key;
  for (const char* key : {"WStereo1", "WSeed2X1", "WBassF1", "RSeed1"})
    EXPECT_EQ(at(key), static_cast<std::ptrdiff_t>(keys.size())) << key;
  EXPECT_LT(at("MaxLatency"), at("REnable1"));
  EXPECT_LT(at("WTrebleDecayF2"), at("Eq"));

  EXPECT_FALSE(m.ProfileMixer.IsOn());
  EXPECT_EQ(m.Profile.GetValue().Get(), 1);
  EXPECT_EQ(m.Mix[0].GetValue().Get(), 1.0);
  EXPECT_EQ(m.Mix[15].GetValue().Get(), 0.0);
  EXPECT_EQ(m.MaxLatency.GetValue().Get(), 0.01);
  EXPECT_EQ(m.DryWet.GetValue().Get(), 1.0);
  EXPECT_EQ(m.ProfileSmoothing.GetValueText().ToUtf8(), "Off");
  EXPECT_EQ(m.Smoothing.GetValueText().ToUtf8(), "Off");
  EXPECT_NEAR(m.Widening.GetValue().GetOrigin(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(m.Widening.NormalizedToText(0.0).ToUtf8(), "Mono");
  EXPECT_EQ(m.Input.GetHelpText().ToUtf8().size(), 206u);
  EXPECT_EQ(m.MaxLatency.GetHelpText().ToUtf8().size(), 511u);
  EXPECT_EQ(m.Input.GetFlagsA() & 0x80, 0);

  // Resonator 1 on, the others and both wideners off; resetting turns a resonator on only.
  EXPECT_TRUE(m.Blocks[0].Enable.IsOn());
  for (int32_t b = 1; b < ZCabinet::kBlocks; ++b) EXPECT_FALSE(m.Blocks[b].Enable.IsOn()) << b;
  EXPECT_TRUE(m.Blocks[2].Enable.GetDefault());
  EXPECT_FALSE(m.Blocks[4].Enable.GetDefault());
  EXPECT_EQ(m.Blocks[0].Enable.GetDisplayName().ToUtf8(), "Resonator 1");
  EXPECT_EQ(m.Blocks[5].Enable.GetDisplayName().ToUtf8(), "Widener 2");
  EXPECT_EQ(m.Blocks[0].Depth.GetValue().GetMax(), 2.5);
  EXPECT_EQ(m.Blocks[4].Depth.GetValue().GetMax(), 1.0);
  EXPECT_EQ(m.Blocks[3].Seed3.GetValue().Get(), 12345678);
  EXPECT_EQ(m.Blocks[3].Seed3.GetValue().GetMax(), 2147483647);
  EXPECT_EQ(m.Blocks[0].BassDecay.GetValue().GetMin(), -4.0);
  EXPECT_EQ(m.Blocks[0].BassFrequency.GetValue().Get(), 200.0);
  EXPECT_EQ(m.Blocks[4].TrebleFrequency.GetValue().Get(), 20000.0);
  // Both captions follow the advanced switch of every block, unkeyed and never stored.
  const auto& registered = m.GetRegisteredParameters();
  for (const ZCabinetResonatorBlock& block : m.Blocks) {
    const auto advanced = std::find(registered.begin(), registered.end(), &block.Advanced);
    ASSERT_LT(advanced + 2, registered.end());
    EXPECT_EQ(*(advanced + 1), &block.BassLabel);
    EXPECT_EQ(*(advanced + 2), &block.TrebleLabel);
    for (const ZLabelParameter* label : {&block.BassLabel, &block.TrebleLabel}) {
      EXPECT_EQ(label->GetKind(), 9);
      EXPECT_EQ(label->GetLayout(), ZLabelParameter::kLayoutFirst | ZLabelParameter::kLayoutSecond);
      EXPECT_FALSE(label->IsStored());
      EXPECT_EQ(label->GetKey().Length(), 0);
      EXPECT_EQ(label->GetHelpText().Length(), 0);
    }
    EXPECT_EQ(block.BassLabel.GetDisplayName().ToUtf8(), "Bass");
    EXPECT_EQ(block.TrebleLabel.GetDisplayName().ToUtf8(), "Treble");
  }
  // A widener's unregistered members keep their construction values.
  EXPECT_EQ(m.Blocks[4].Seed2.GetValue().Get(), 0);
  EXPECT_EQ(m.Blocks[5].BassCross.GetValue().Get(), 20.0);
}

TEST_F(CabinetRack, MixerSwitchesVisibilityWithOneEvent) {
  ZCabinet& m = Cabinet();
  const auto visible = [](const ZParameter& p) {
    return (p.GetFlagsE() & ZParameter::kControlVisible) != 0;
  };
  EXPECT_TRUE(visible(m.Profile));
  EXPECT_FALSE(visible(m.Mix[7]));
  struct Counter : ZEventLinks {
    void On(ZPluginEvent*) { ++count; }
    int32_t count = 0;
  } counter;
  m.OnPluginChanged.AddListener(&counter, &Counter::On);
  m.ProfileMixer.SetOn(true);
  m.UpdateParameterVisibility();
  m.UpdateParameterVisibility();
  EXPECT_FALSE(visible(m.Profile));
  for (const ZCabinetMixParameter& mix : m.Mix) EXPECT_TRUE(visible(mix));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(counter.count, 1);
}

TEST_F(CabinetRack, ChangesThatShapeTheImpulseRequestARebuild) {
  ZCabinet& m = Cabinet();
  ZCabinetProcessor& processor = m.Processor;
  struct Case {
    ZParameter* parameter;
    double normalized;
    bool rebuilds;
  };
  const Case cases[] = {{&m.Input, 0.8, false},   {&m.Output, 0.2, false},
                        {&m.Widening, 0.9, false}, {&m.DryWet, 0.5, true},
                        {&m.Tilt, 0.7, true},      {&m.Profile, 0.5, true},
                        {&m.Blocks[1].Seed2, 0.3, true}, {&m.Blocks[5].Depth, 0.4, true}};
  for (const Case& c : cases) {
    SettleRebuild();
    moduletest::SetKnob(*c.parameter, c.normalized);
    EXPECT_EQ(processor.IsRebuildRequested(), c.rebuilds) << c.parameter->GetKey().ToUtf8();
  }
  SettleRebuild();
}

TEST_F(CabinetRack, ARebuildCrossfadesWithoutAClick) {
  // A 220 Hz tone, block by block from one running phase.
  size_t position = 0;
  float previous = 0.0f;
  const auto largestStep = [&](int32_t blocks) {
    float largest = 0.0f;
    for (int32_t b = 0; b < blocks; ++b) {
      const Stereo block = rack.Run(CabinetSine(position, 512, 220.0, 0.5f));
      position += 512;
      for (float sample : block[0]) {
        if (position > 512) largest = std::max(largest, std::fabs(sample - previous));
        previous = sample;
      }
    }
    return largest;
  };
  largestStep(10);
  const float before = largestStep(10);
  moduletest::SetKnob(Cabinet().Tilt, 1.0);
  ZCabinetProcessor& processor = Cabinet().Processor;
  float fading = 0.0f;
  bool faded = false;
  for (int32_t i = 0; i < 4000 && !(faded && !processor.IsCrossfading()); ++i) {
    fading = std::max(fading, largestStep(1));
    faded = faded || processor.IsCrossfading();
    if (!faded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(faded);
  largestStep(10);
  const float after = largestStep(10);
  // The fade moves between the two steady outputs: no step larger than either one's slope.
  EXPECT_LE(fading, 1.05f * std::max(before, after)) << before << " " << after;
  EXPECT_GT(std::fabs(after - before), 0.01f * before);  // the response did change
}

TEST(ZCabinetChain, GainWidthAndMixFollowTheirFormulas) {
  const Stereo input = moduletest::Noise(4096, 0.5f, 99);
  ModuleRack reference("Cabinet", &ZCabinet::CreateCabinet);
  const Stereo wet = reference.Run(input);

  const auto run = [&](auto&& set) {
    ModuleRack rack("Cabinet", &ZCabinet::CreateCabinet);
    auto& cabinet = static_cast<ZCabinet&>(*rack.module);
    set(cabinet);
    cabinet.Processor.Setup(2, 48000.0, true);  // no rebuild waits behind the change
    return rack.Run(input);
  };
  const auto setNow = [](auto& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  // Dry/Wet 0 is the input exactly; 50 % weighs both by sin(pi / 4).
  const Stereo dry = run([&](ZCabinet& c) { setNow(c.DryWet, 0.0); });
  EXPECT_EQ(dry, input);
  const Stereo half = run([&](ZCabinet& c) { setNow(c.DryWet, 0.5); });
  const float w = std::sin(std::numbers::pi_v<float> / 4.0f);
  for (size_t i = 0; i < input[0].size(); i += 3)
    ASSERT_NEAR(half[0][i], w * wet[0][i] + w * input[0][i], 1e-5f) << i;
  // Input +6 dB and Output -6 dB: a linear chain gives the gains' product.
  const Stereo gained = run([&](ZCabinet& c) {
    setNow(c.Input, 6.0);
    setNow(c.Output, -12.0);
  });
  const float g = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
  for (size_t i = 0; i < input[0].size(); i += 3) ASSERT_NEAR(gained[1][i], g * wet[1][i], 1e-5f);
  // Widening at its lowest sums to mono, (L + R) / sqrt(2); at its highest (2L - R) / sqrt(5).
  const Stereo mono = run([&](ZCabinet& c) { setNow(c.Widening, -1.0); });
  const Stereo wide = run([&](ZCabinet& c) { setNow(c.Widening, 2.0); });
  for (size_t i = 0; i < input[0].size(); i += 3) {
    const float l = wet[0][i];
    const float r = wet[1][i];
    ASSERT_NEAR(mono[0][i], (l + r) / std::sqrt(2.0f), 1e-5f) << i;
    ASSERT_NEAR(mono[1][i], mono[0][i], 1e-6f) << i;
    ASSERT_NEAR(wide[0][i], (2.0f * l - r) / std::sqrt(5.0f), 1e-5f) << i;
  }
}

TEST_F(CabinetRack, StoredStateHasItsShapeAndRoundTrips) {
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(*rack.module, item);
  ZXMLItem* profile = item.FindSubItem(ZString("Profile"));
  ASSERT_NE(profile, nullptr);
  EXPECT_NE(item.FindSubItem(ZString("Eq")), nullptr);
  EXPECT_NE(profile->FindSubItem(ZString("P1")), nullptr);  // the build filled slot 1
  EXPECT_EQ(profile->FindSubItem(ZString("P2")), nullptr);
  EXPECT_NE(profile->FindSubItem(ZString("SmoothnessEnv")), nullptr);
  EXPECT_FALSE(Has(*profile, "MinSmoothness"));
  EXPECT_FALSE(Has(item, "CollapsedProfile"));
  EXPECT_FALSE(Has(item, "CollapsedSample"));

  Cabinet().CollapsedProfile = 1;
  Cabinet().CollapsedSample = 0;
  moduletest::SetKnob(Cabinet().Blocks[4].Enable, 1.0);
  moduletest::SetKnob(Cabinet().Blocks[5].Seed1, 0.25);
  const auto [stored, reloaded] = rack.RoundTrip("Cabinet", &ZCabinet::CreateCabinet);
  EXPECT_EQ(stored, reloaded);
  EXPECT_NE(stored.find("CollapsedProfile"), std::string::npos);
  SettleRebuild();
}

TEST_F(CabinetRack, LoadingAStateReplacesEveryProfileSlot) {
  ZCabinetProfileSet& profiles = Cabinet().Processor.GetProfiles();
  ZXMLItem item(ZString("Module"));
  {
    ModuleRack other("Cabinet", &ZCabinet::CreateCabinet);
    auto& source = static_cast<ZCabinet&>(*other.module).Processor.GetProfiles();
    for (int32_t slot : {2, 6}) {
      source.Profiles[slot] = std::make_unique<ZCabinetProfile>();
      source.Profiles[slot]->Encode();
    }
    storetest::StoreInto(*other.module, item);
  }
  // A rebuild started just before the load is waited for before the slots are replaced.
  moduletest::SetKnob(Cabinet().Tilt, 0.9);
  rack.Run(Stereo(2, std::vector<float>(64)), 64);
  storetest::LoadFrom(*rack.module, item);
  for (int32_t k = 0; k < ZCabinetProfileSet::kSlots; ++k)
    EXPECT_EQ(profiles.Profiles[k] != nullptr, k == 0 || k == 2 || k == 6) << k;
  EXPECT_EQ(Cabinet().CollapsedSample, 1);

  // A document without "Profile" empties every slot, and stays as it was; the set-up after the
  // load builds from the selected slot 1 again, which receives the default profile.
  ZXMLItem bare(ZString("Module"));
  storetest::StoreInto(*rack.module, bare);
  bare.RemoveSubItems(ZString("Profile"));
  Cabinet().Processor.GetProfiles().MinSmoothness = 0.5;
  const std::string before = storetest::ToText(bare);
  storetest::LoadFrom(*rack.module, bare);
  EXPECT_EQ(storetest::ToText(bare), before);
  for (int32_t k = 0; k < ZCabinetProfileSet::kSlots; ++k)
    EXPECT_EQ(profiles.Profiles[k] != nullptr, k == 0) << k;
  EXPECT_EQ(profiles.MinSmoothness, 1.0);
}

TEST_F(CabinetRack, ARefusedProfileStreamIsReportedAndTheSlotKeepsItsProfile) {
  ZCabinetProfileSet& profiles = Cabinet().Processor.GetProfiles();
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(*rack.module, item);
  // Slot 1 with a one-channel stream.
  ZSampleBuffer mono;
  mono.Prepare(1, 48000.0, 8192, false);
  ZMemoryStream stream;
  mono.SaveFLAC(stream);
  ZXMLItem* slot = item.FindSubItem(ZString("Profile"))->GetOrAddSubItem(ZString("P1"));
  slot->SetValueBytes(stream.GetData(), stream.GetSize(), true);
  SettleRebuild();
  profiles.Profiles[0] = std::make_unique<ZCabinetProfile>();
  std::fill(profiles.Profiles[0]->Tables[0].begin(), profiles.Profiles[0]->Tables[0].end(), -9.0f);
  const ZCabinetProfile* kept = profiles.Profiles[0].get();
  while (rack.container.PendingDialogs.Count() > 0) {
    ZPluginDialogRequest request;
    rack.container.PendingDialogs.TakeNext(request);
  }
  storetest::LoadFrom(*rack.module, item);
  EXPECT_EQ(profiles.Profiles[0].get(), kept);
  EXPECT_EQ(profiles.Profiles[0]->Tables[0][100], -9.0f);
  ZPluginDialogRequest report;
  ASSERT_TRUE(rack.container.PendingDialogs.TakeNext(report));
  EXPECT_NE(report.text.ToUtf8().find("Cabinet profile P1 was not loaded: Not enough channels"),
            std::string::npos)
      << report.text.ToUtf8();
}

TEST_F(CabinetRack, TheMeasuredLatencyIsCloseToTheReportedZero) {
  // The default profile is flat between 20 Hz and 20 kHz: its minimum-phase impulse, band-limited
  // at both ends, peaks two samples after its trimmed start.
  EXPECT_EQ(rack.module->GetLatency(), 0);
  EXPECT_LE(rack.MeasuredLatency(), 2);
}

TEST_F(CabinetRack, EveryParameterSettingKeepsTheOutputFinite) {
  moduletest::SweepParameters(rack);
  SettleRebuild();
}

}  // namespace
