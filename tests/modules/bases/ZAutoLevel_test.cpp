#include "modules/bases/ZAutoLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ZValueTexts.h"
#include "io/ZXMLItem.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/containers/ZStoredDocuments.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

double AmplitudeDb(double amplitude) { return 20.0 * std::log10(amplitude); }

// A module outside any rack, processed block by block through ProcessBasicPlugin.
class AutoLevelUnit : public ::testing::Test {
 protected:
  void SetUp() override { level.Initialize(); }
  void TearDown() override { level.Uninitialize(); }

  // One stereo block whose both channels are the ramp 0 .. peak; returns the output block.
  Stereo Process(float peak, bool inPlace = false) {
    Stereo block(2, std::vector<float>(64));
    for (auto& channel : block)
      for (size_t i = 0; i < channel.size(); ++i) channel[i] = peak * float(i) / 63.0f;
    Stereo out = inPlace ? block : Stereo(2, std::vector<float>(64, 9.0f));
    float* in[2] = {block[0].data(), block[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    if (inPlace) {
      in[0] = outPointers[0];
      in[1] = outPointers[1];
    }
    level.ProcessBasicPlugin(in, outPointers, 64);
    return out;
  }
  void SetOutput(double decibels) {
    level.Output.GetValue().Set(decibels);
    level.Output.SetProcessing(decibels);
  }

  ZAutoLevel level{containertest::Context("AutoLevel")};
};

TEST_F(AutoLevelUnit, TheParametersAreRegisteredWithTheirRangesAndDefaults) {
  EXPECT_EQ(level.Output.GetKey().ToUtf8(), "Output");
  EXPECT_EQ(level.RequestedLevel.GetKey().ToUtf8(), "ReqLevel");
  EXPECT_EQ(level.EnableAnalysis.GetKey().ToUtf8(), "Analysis");
  EXPECT_EQ(level.SilenceDuringAnalysis.GetKey().ToUtf8(), "SilenceDuringAnalysis");
  EXPECT_EQ(level.RequestedLevel.GetDisplayName().ToUtf8(), "Requested level");
  EXPECT_EQ(level.Output.GetValue().GetMin(), -48.0);
  EXPECT_EQ(level.Output.GetValue().GetMax(), 48.0);
  EXPECT_EQ(level.Output.GetProcessing(), 48.0);
  EXPECT_EQ(level.RequestedLevel.GetProcessing(), 1.0);
  EXPECT_TRUE(level.EnableAnalysis.IsOn());
  EXPECT_FALSE(level.SilenceDuringAnalysis.IsOn());
  EXPECT_EQ(level.GetTail(), 0);
  // The requested level is a square-law knob shown in dB.
  EXPECT_DOUBLE_EQ(level.RequestedLevel.GetValue().ValueToNormalized(0.25), 0.5);
  EXPECT_EQ(level.RequestedLevel.NormalizedToText(std::sqrt(0.5)).ToUtf8(),
            FormatGainDb(0.5).ToUtf8());
  // No change of a parameter asks for a re-setup.
  EXPECT_EQ(level.Output.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(level.Reset.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
}

TEST_F(AutoLevelUnit, TheGainFollowsTheLoudestBlockAndOnlyEverFalls) {
  struct Case {
    const char* what;
    double requested;
    double outputDb;
    bool analysis;
    bool silence;
    float peak;
    double expectedOutputDb;
    float expectedPeak;
  };
  const double kMaxGain = std::pow(10.0, 48.0 / 20.0);
  const Case cases[] = {
      {"lowered to the requested level", 1.0, 48.0, true, false, 0.5f, AmplitudeDb(2.0), 1.0f},
      {"quiet input keeps the gain", 1.0, 0.0, true, false, 0.5f, 0.0, 0.5f},
      {"requested level 0 silences", 0.0, 48.0, true, false, 0.5f, -48.0, 0.0f},
      {"the range stops Output, not the block", 1.0, 0.0, true, false, 1000.0f, -48.0, 1.0f},
      {"analysis off never changes Output", 1.0, 48.0, false, true, 0.5f, 48.0,
       float(0.5 * kMaxGain)},
      {"silence during analysis", 1.0, 0.0, true, true, 0.5f, 0.0, 0.0f},
      {"silence also when lowered", 0.5, 0.0, true, true, 1.0f, AmplitudeDb(0.5), 0.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    level.RequestedLevel.SetProcessing(test.requested);
    SetOutput(test.outputDb);
    level.EnableAnalysis.SetOn(test.analysis);
    level.SilenceDuringAnalysis.SetOn(test.silence);
    const Stereo out = Process(test.peak);
    EXPECT_NEAR(level.Output.GetProcessing(), test.expectedOutputDb, 1e-5);
    EXPECT_NEAR(level.Output.GetValue().Get(), test.expectedOutputDb, 1e-5);
    EXPECT_NEAR(moduletest::Peak(out), test.expectedPeak, 1e-5 * test.expectedPeak);
  }
}

TEST_F(AutoLevelUnit, InPlaceAndSeparateBuffersAgree) {
  SetOutput(-6.0);
  const Stereo separate = Process(0.25f);
  SetOutput(-6.0);
  EXPECT_EQ(Process(0.25f, true), separate);
}

TEST_F(AutoLevelUnit, ResetActsOnThePressAlone) {
  level.EnableAnalysis.SetOn(false);
  SetOutput(-10.0);
  level.Reset.SetNormalized(1.0);
  EXPECT_TRUE(level.EnableAnalysis.IsOn());
  EXPECT_EQ(level.Output.GetValue().Get(), 48.0);
  EXPECT_EQ(level.Output.GetProcessing(), 48.0);

  // A repeated "on" and the release do nothing.
  SetOutput(-10.0);
  level.Reset.Changed(1.0);
  level.Reset.SetNormalized(0.0);
  EXPECT_EQ(level.Output.GetValue().Get(), -10.0);
}

// A press while another thread holds the second lock (the host switching on the audio thread
// while the GUI edits) returns at once; the update pass applies it.
TEST_F(AutoLevelUnit, AResetThatFindsTheLockBusyWaitsForTheUpdatePass) {
  level.EnableAnalysis.SetOn(false);
  SetOutput(-10.0);
  {
    const moduletest::BusyLock editor(level.GetAutomationLock());
    level.Reset.SetNormalized(1.0);
    EXPECT_FALSE(level.EnableAnalysis.IsOn());
    EXPECT_EQ(level.Output.GetValue().Get(), -10.0);
  }
  level.ProcessUpdate();
  EXPECT_TRUE(level.EnableAnalysis.IsOn());
  EXPECT_EQ(level.Output.GetValue().Get(), 48.0);
}

// Counts the deliveries of Output's change event.
struct OutputListener : ZEventLinks {
  void OnChange(ZParameterEvent*) { ++calls; }
  int calls = 0;
};

TEST_F(AutoLevelUnit, ProcessingLeavesOutputsListenersToTheUpdatePass) {
  OutputListener listener;
  level.Output.OnChange.AddListener(&listener, &OutputListener::OnChange);
  Process(0.5f);
  EXPECT_EQ(listener.calls, 0);
  level.ProcessUpdate();
  EXPECT_EQ(listener.calls, 1);
  // Nothing new: the update pass stays quiet.
  level.ProcessUpdate();
  EXPECT_EQ(listener.calls, 1);
}

TEST(ZAutoLevelRack, NoiseLeavesAtTheRequestedLevel) {
  ModuleRack rack("AutoLevel", &ZAutoLevel::Create);
  auto& level = static_cast<ZAutoLevel&>(*rack.module);
  for (const double requestedDb : {-1.0, -12.0, -30.0}) {
    SCOPED_TRACE(requestedDb);
    level.Reset.SetNormalized(1.0);
    level.Reset.SetNormalized(0.0);
    level.RequestedLevel.GetValue().Set(std::pow(10.0, requestedDb / 20.0));
    level.RequestedLevel.ApplyNow();
    const Stereo out = rack.Run(moduletest::Noise(48000, 0.8f));
    EXPECT_NEAR(AmplitudeDb(moduletest::Peak(out)), requestedDb, 0.5);
    // After the first loud block the level is set: the rest of the signal stays at it.
    EXPECT_NEAR(AmplitudeDb(moduletest::Peak(out, 24000)), requestedDb, 0.5);
  }
  EXPECT_EQ(rack.container.GetLatency(), 0);
  EXPECT_EQ(rack.module->GetTail(), 0);
}

TEST(ZAutoLevelRack, AnImpulseArrivesWithoutDelayAndTheStateRoundTrips) {
  ModuleRack rack("AutoLevel", &ZAutoLevel::Create);
  EXPECT_EQ(rack.MeasuredLatency(), rack.container.GetLatency());
  EXPECT_EQ(rack.MeasuredLatency(), 0);
  auto& level = static_cast<ZAutoLevel&>(*rack.module);
  level.SilenceDuringAnalysis.SetOn(true);
  rack.Run(moduletest::Noise(2048, 0.3f));
  const auto [first, second] = rack.RoundTrip("AutoLevel", &ZAutoLevel::Create);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("Output"), std::string::npos);
}

TEST(ZAutoLevelRack, SamplesThatAreNoAudioTeachNoLevel) {
  ModuleRack rack("AutoLevel", &ZAutoLevel::Create);
  auto& level = static_cast<ZAutoLevel&>(*rack.module);
  const double requestedDb = -12.0;
  level.RequestedLevel.GetValue().Set(std::pow(10.0, requestedDb / 20.0));
  level.RequestedLevel.ApplyNow();
  for (const float bad : {INFINITY, -INFINITY, NAN, 1e30f, -1e30f}) {
    SCOPED_TRACE(bad);
    level.Reset.SetNormalized(1.0);
    level.Reset.SetNormalized(0.0);
    Stereo in = moduletest::Noise(24000, 0.8f);
    // At the start, inside the first block, and later in either channel.
    const size_t places[] = {0, 100, 7000, 15999};
    for (size_t k = 0; k < 4; ++k) in[k % 2][places[k]] = bad;
    Stereo out = rack.Run(in);
    for (size_t k = 0; k < 4; ++k) out[k % 2][places[k]] = 0.0f;
    EXPECT_NEAR(AmplitudeDb(moduletest::Peak(out, 12000)), requestedDb, 0.5);
    EXPECT_TRUE(std::isfinite(level.Output.GetValue().Get()));
    EXPECT_GT(level.Output.GetValue().Get(), requestedDb - 3.0);
  }
}

TEST(ZAutoLevelRack, AStoredRequestedLevelOfNoUseTakesTheDefault) {
  ModuleRack rack("AutoLevel", &ZAutoLevel::Create);
  auto& level = static_cast<ZAutoLevel&>(*rack.module);
  // Stored away from its default, so that the document holds it.
  level.RequestedLevel.GetValue().Set(0.5);
  level.RequestedLevel.ApplyNow();
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(*rack.module, item);
  const ZXMLKey key("#ReqLevel");
  ASSERT_TRUE(item.HasAttribute(key));
  for (const char* text : {"abc", "nan", "", "-1", "0"}) {
    SCOPED_TRACE(text);
    level.RequestedLevel.GetValue().Set(0.5);
    level.RequestedLevel.ApplyNow();
    item.SetAttribute(key, ZVariant(ZString::FromCString(text)));
    storetest::LoadFrom(*rack.module, item);
    EXPECT_EQ(level.RequestedLevel.GetValue().Get(), 1.0);
    EXPECT_EQ(level.RequestedLevel.GetProcessing(), 1.0);
    EXPECT_GT(moduletest::Peak(rack.Run(moduletest::Noise(4096, 0.5f))), 0.1f);
    EXPECT_NE(containertest::PostedLoadReport(rack.container).find("ReqLevel"), std::string::npos);
  }
}

}  // namespace

TEST(ZAutoLevelRack, EveryParameterSettingKeepsTheOutputFinite) {
  ModuleRack rack("AutoLevel", &ZAutoLevel::Create);
  moduletest::SweepParameters(rack);
}
