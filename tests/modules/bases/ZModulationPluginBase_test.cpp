#include "modules/bases/ZModulationPluginBaseT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/bases/ZModulePattern.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/parameters/ZFixedModulation.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

// The smallest modulation module: its LFO, advanced per block, is its output on every channel.
class LFOProbe : public ZModulationPluginBaseT {
 public:
  explicit LFOProbe(const ZPluginCreationContext& context) : ZModulationPluginBaseT(context) {
    MultiParameterCount = 0;
    LFOCount = 0;
  }
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context) {
    return ZCreateModule<LFOProbe>(context);
  }
  void CreateParameters() override {
    ZAudioPlugin::CreateParameters();
    CreateRateParameter(100.0, 0.01, 1.0);
    CreateVoicePhaseParameter();
    CreateLFOOverrideParameter();
    RegisterMIDIProcessor();
  }
  ZLFOState& GetMainLFOState() override { return state; }
  void ProcessBasicPlugin(float** /*inputs*/, float** outputs, int32_t count) override {
    UpdateLFORate(state, count);
    LFOOverride.PrepareRamp(count);
    ComputeLFO(state, 0, state.phase, state.increment, nullptr, count, nullptr, &lfo);
    state.phase += state.increment * count;
    for (int32_t c = 0; c < ProcessChannelCount; ++c)
      std::copy(lfo.Data(), lfo.Data() + count, outputs[c]);
  }

  ZLFOState state;
  ZAlignedBuffer lfo;
};

class LFOUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    probe.Initialize();
    probe.LFOShape.Update();
    probe.state.voices.SetCount(1, 4.0);
  }
  void TearDown() override { probe.Uninitialize(); }

  float Table(double position) const {
    return static_cast<float>(probe.LFOShape.Lookup(position));
  }

  LFOProbe probe{containertest::Context("LFOProbe")};
};

TEST_F(LFOUnit, TheOscillatorReadsTheShapeFromThePhaseAndLeavesThePhase) {
  struct Case {
    double phase;
    double increment;
  };
  for (const Case c : {Case{0.75, 0.25}, Case{-0.25, 0.25}, Case{0.1, 0.125}}) {
    probe.state.voices.SetCount(1, 4.0);
    std::vector<float> out(8);
    double phase = c.phase;
    probe.ComputeLFO(probe.state, 1, phase, c.increment, out.data(), 8);
    EXPECT_EQ(phase, c.phase);
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(out[i], Table(c.phase + i * c.increment), 1e-4) << c.phase << " " << i;
    // Only voice 0 shows its position: the oscillator's final phase, in 32-bit steps.
    probe.LFOShape.HighlightPosition.store(-5.0);
    probe.ComputeLFO(probe.state, 1, phase, c.increment, out.data(), 8);
    EXPECT_EQ(probe.LFOShape.HighlightPosition.load(), -5.0);
    probe.ComputeLFO(probe.state, 0, phase, c.increment, out.data(), 8);
    const double expected = c.phase + 8 * c.increment;
    EXPECT_NEAR(probe.LFOShape.HighlightPosition.load(), expected - std::floor(expected), 1e-8);
  }
}

TEST_F(LFOUnit, TheVariableRateFollowsEachSamplesRateOnlyWhenTheRateCanMove) {
  constexpr int32_t kCount = 300;  // more than one scratch piece
  std::vector<double> rates(kCount);
  for (int i = 0; i < kCount; ++i) rates[i] = 100.0 + 40.0 * i;
  probe.SetSampleRate(48000.0);
  probe.Setup();
  const double inverse = probe.GetInverseSampleRate();
  ASSERT_GT(inverse, 0.0);
  std::vector<float> out(kCount);

  // No modulation settings: the first rate serves the block.
  double phase = 0.3;
  probe.ComputeLFOVarRate(probe.state, 1, phase, rates.data(), out.data(), kCount);
  EXPECT_NEAR(phase, std::fmod(0.3 + kCount * rates[0] * inverse, 1.0), 1e-6);
  EXPECT_NEAR(out[kCount - 1], Table(0.3 + (kCount - 1) * rates[0] * inverse), 1e-4);

  // A modulated rate: per-sample positions.
  ZFixedModulation::Attach(probe.Rate);
  probe.Rate.SetModulationHeld(false);
  phase = 0.3;
  probe.ComputeLFOVarRate(probe.state, 1, phase, rates.data(), out.data(), kCount);
  double p = 0.3;
  for (int i = 0; i < kCount; ++i) {
    EXPECT_NEAR(out[i], Table(p), 1e-4) << i;
    p += rates[i] * inverse;
    p -= std::floor(p);
  }
  EXPECT_NEAR(phase, p, 1e-9);
}

TEST_F(LFOUnit, AnActiveOverrideReplacesTheLFOAndHidesThePosition) {
  EXPECT_EQ(probe.LFOOverride.GetValueText().ToUtf8(), "Off");
  EXPECT_EQ(probe.LFOOverride.NormalizedToText(0.0).ToUtf8(), "Off");
  EXPECT_NE(probe.LFOOverride.NormalizedToText(0.1 / 2.1).ToUtf8(), "Off");  // -1: active
  EXPECT_EQ(probe.LFOOverride.GetVersion(), 805);

  std::vector<float> out(4);
  probe.LFOOverride.PrepareRamp(4);
  probe.ComputeLFO(probe.state, 0, 0.25, 0.0, out.data(), 4);
  EXPECT_FALSE(probe.LFOOverride.Active);
  EXPECT_NEAR(out[0], Table(0.25), 1e-4);

  // Off -> 0.5 starts at 0.5; 0.5 -> -0.5 ramps across the next block.
  probe.LFOOverride.SetProcessing(0.5);
  probe.LFOOverride.PrepareRamp(4);
  probe.ComputeLFO(probe.state, 0, 0.25, 0.0, out.data(), 4);
  EXPECT_EQ(out, std::vector<float>(4, 0.5f));
  EXPECT_EQ(probe.LFOShape.HighlightPosition.load(), -1.0);
  probe.LFOOverride.SetProcessing(-0.5);
  probe.LFOOverride.PrepareRamp(4);
  probe.ComputeLFO(probe.state, 0, 0.25, 0.0, out.data(), 4);
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.25f, 0.0f, -0.25f}));
}

TEST_F(LFOUnit, SingleShotHoldsAtTheEndPhase) {
  probe.MIDIReset.Enabled = true;
  probe.MIDIReset.SingleShot = true;
  const float* points = probe.LFOShape.ReadTable().Points();
  std::vector<float> out(16);
  for (const bool reset : {false, true}) {
    probe.MIDIReset.SingleShotReset = reset;
    probe.ComputeLFO(probe.state, 0, 0.9, 0.05, out.data(), 16);
    EXPECT_EQ(probe.LFOShape.HighlightPosition.load(), reset ? 1.0 : 0.9998779296875);
    EXPECT_NEAR(out[15], reset ? points[0] : points[8191], 1e-6) << reset;
  }
}

TEST(ZLFOVoice, AShapeChangeIsFadedOutOverTheRampLength) {
  ZLFOVoiceArray voices;
  voices.SetCount(1, 4.0);
  ZLFOVoice& voice = voices[0];
  voice.previousButOne = 0.0f;
  voice.previous = 1.0f;
  voice.reset = true;
  // The straight continuation is 2; the new block starts at 0: D = 2 fades as D (1 - (i+1)/4).
  std::vector<float> out(6, 0.0f);
  voice.Declick(out.data(), 6);
  EXPECT_EQ(out, (std::vector<float>{1.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(voice.remaining, 0);
  // A block of one shifts the history by one.
  float one = 3.0f;
  voice.Declick(&one, 1);
  EXPECT_EQ(voice.previousButOne, 0.0f);
  EXPECT_EQ(voice.previous, 3.0f);
}

TEST_F(LFOUnit, TheShapeChangeMarkDeclicksOnlyWithInterpolationOn) {
  for (const bool interpolate : {true, false}) {
    probe.LFOShape.Settings.InterpolateShapeChanges = interpolate;
    probe.state.voices.SetCount(1, 4.0);
    probe.state.voices[0].previous = 5.0f;
    probe.ShapeChangedInBlock = 1;
    std::vector<float> out(4);
    probe.ComputeLFO(probe.state, 0, 0.0, 0.0, out.data(), 4);
    EXPECT_EQ(out[0] != Table(0.0), interpolate);
    EXPECT_EQ(out[3], Table(0.0));
  }
}

TEST(ZLFOVoiceArray, SetCountSizesAndResetsEveryRecord) {
  ZLFOVoiceArray voices;
  for (const auto& [n, capacity] : {std::pair{1, 1}, {2, 2}, {3, 4}, {5, 8}, {0, 0}, {-2, 0}}) {
    voices.SetCount(n, 48000.0);
    EXPECT_EQ(voices.Count(), std::max(n, 0));
    EXPECT_EQ(voices.Capacity(), capacity);
  }
  voices.SetCount(2, 100.0);
  voices[1].previous = 3.0f;
  voices[1].remaining = 7;
  voices.SetCount(2, 48000.5);
  EXPECT_EQ(voices[1].previous, 0.0f);
  EXPECT_EQ(voices[1].remaining, 0);
  EXPECT_EQ(voices[1].rampLength, 48000);
  EXPECT_DOUBLE_EQ(voices[1].stepFactor, 1.0 / 48000.5);
}

TEST_F(LFOUnit, TheRateKnobIsLogarithmicAndLoadsClampedToItsEnds) {
  probe.Rate.SetKnobPosition(0.5);
  EXPECT_NEAR(probe.Rate.GetProcessing(), 1.0, 1e-12);
  EXPECT_NEAR(probe.Rate.GetKnobPosition(), 0.5, 1e-12);
  EXPECT_EQ(probe.Rate.GetValue().GetMin(), 0.01);
  EXPECT_EQ(probe.Rate.GetValue().GetMax(), 100.0);
  for (const auto& [stored, expected] :
       {std::pair{std::log10(0.01 + 0.00005), 0.01}, {std::log10(100.0 - 0.00005), 100.0},
        {std::log10(2.0), 2.0}}) {
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(probe, item);
    item.SetAttribute(ZXMLKey("#rate"), ZVariant(stored));
    storetest::LoadFrom(probe, item);
    EXPECT_NEAR(probe.Rate.GetValue().Get(), expected, 1e-12) << stored;
  }
}

TEST_F(LFOUnit, TheBlockAnalysisOfTheRateNeedsModulationSettings) {
  probe.Rate.SetSmoothing(true);
  probe.Rate.SetProcessing(3.0);
  probe.PrepareBlock();
  EXPECT_TRUE(probe.Rate.IsMoved());  // untouched: no settings

  ZFixedModulation::Attach(probe.Rate);
  probe.PrepareBlock();  // from the last value to 3 Hz
  EXPECT_TRUE(probe.Rate.IsMoved());
  EXPECT_FALSE(probe.Rate.IsStatic());
  EXPECT_EQ(probe.Rate.GetRampEnd(), 3.0);
  probe.PrepareBlock();  // settings of another kind: never modulated
  EXPECT_FALSE(probe.Rate.IsMoved());
  EXPECT_FALSE(probe.Rate.IsModulated());
  EXPECT_TRUE(probe.Rate.IsIdle());
  EXPECT_TRUE(probe.Rate.IsStatic());
}

TEST_F(LFOUnit, AMIDIResetThatFindsTheLockBusyIsDoneByTheNextBlock) {
  probe.MIDIReset.Phase = 0.25;
  probe.state.phase = 0.9;
  probe.MIDIReset.Trigger();
  EXPECT_EQ(probe.state.phase, 0.25);

  probe.state.phase = 0.9;
  {
    const moduletest::BusyLock editor(probe.GetAutomationLock());
    probe.MIDIReset.Trigger();  // returns without waiting
    EXPECT_EQ(probe.state.phase, 0.9);
  }
  probe.PrepareBlock();
  EXPECT_EQ(probe.state.phase, 0.25);
}

TEST(ZLFOPluginBase, TheMIDIResetIsSwitchedByTheCreationName) {
  struct Case {
    const char* name;
    bool inForce;
  };
  for (const Case c : {Case{"Chorus", true}, Case{"my zPULSEkeeper 2", false}}) {
    LFOProbe probe(containertest::Context(c.name));
    probe.Initialize();
    EXPECT_EQ(probe.IsMIDIResetInForce(), c.inForce) << c.name;
    EXPECT_EQ(probe.GetChildCount(), c.inForce ? 1 : 0);
    probe.MIDIReset.Enabled = true;
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(probe, item);
    EXPECT_EQ(item.FindSubItem(ZString("MIDIReset")) != nullptr, c.inForce) << c.name;
    probe.Uninitialize();
  }
}

TEST(ZModulationPluginBaseRack, RunsFiniteRoundTripsAndHasNoLatency) {
  ModuleRack rack("LFOProbe", &LFOProbe::Create);
  auto& probe = static_cast<LFOProbe&>(*rack.module);
  const Stereo out = rack.Run(moduletest::Noise(4800, 0.5f));
  // 1 Hz: a tenth of a cycle in 4800 samples.
  EXPECT_NEAR(probe.state.phase, 0.1, 1e-9);
  EXPECT_NEAR(out[0][4799], probe.LFOShape.Lookup(4799 / 48000.0), 1e-4);
  moduletest::SweepParameters(rack);

  probe.MIDIReset.Enabled = true;
  probe.MIDIReset.Phase = 0.5;
  const auto [first, second] = rack.RoundTrip("LFOProbe", &LFOProbe::Create);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("MIDIReset"), std::string::npos);
  EXPECT_NE(first.find("<shape"), std::string::npos);
}

TEST_F(LFOUnit, AnOlderStateWithoutAShapeItemTakesItsShapeNumber) {
  ZXMLItem item(ZString("Module"));
  item.SetAttribute(ZXMLKey("shape"), ZVariant(2.0));
  storetest::LoadFrom(probe, item);
  EXPECT_EQ(probe.LFOShape.Settings.Shape.Shape, 2.0);
  EXPECT_EQ(item.FindSubItem(ZString("shape")), nullptr);
  EXPECT_EQ(item.FindSubItem(ZString("MIDIReset")), nullptr);
}

}  // namespace
