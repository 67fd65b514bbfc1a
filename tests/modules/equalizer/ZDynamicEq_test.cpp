#include "modules/equalizer/ZDynamicEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "io/ZXMLItem.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

// Offline: a growth that a block asks for runs before the next block, never from a tick that
// would race the test's blocks.
class DynamicEqRack : public ::testing::Test {
 protected:
  DynamicEqRack() { rack.RenderOffline(); }

  ZDynamicEq& Module() { return static_cast<ZDynamicEq&>(*rack.module); }

  // Band b on as a peak at hertz with gain dB; the next block rebuilds.
  void SetPeak(int32_t b, double hertz, double gain) {
    EqShape& band = Module().Equalizer.Band(b);
    band.Enabled = true;
    band.Type = kEqBandPeak;
    band.X = std::log10(hertz);
    band.Y = gain;
    band.CommitApplied();
    Module().Equalizer.UpdatePending = true;
  }

  // Switches a command as a host would; the change arrives deferred on the main thread.
  void Switch(ZDynamicEq::Command command, bool on) {
    Module().Commands[static_cast<size_t>(command)].SetNormalized(on ? 1.0 : 0.0);
    ZEventQueue::Global().ExecutePendingEvents();
  }

  static Stereo Sine(double hertz, size_t length, float amplitude = 0.25f) {
    Stereo s(2, std::vector<float>(length));
    for (size_t i = 0; i < length; ++i)
      s[0][i] = s[1][i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hertz * i / 48000.0));
    return s;
  }

  // Runs one block of main and side-chain channels straight into the module.
  void RunBlock(Stereo& main, Stereo& side, Stereo& out) {
    float* inputs[4] = {main[0].data(), main[1].data(), side[0].data(), side[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    Module().PrepareBlock();
    Module().ProcessBasicPlugin(inputs, outputs, static_cast<int32_t>(out[0].size()));
  }

  ModuleRack rack{"Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2};
};

TEST(DynamicEqFactories, BothEntriesMakeTheAutomaticDynamicEqualiser) {
  ModuleRack plain("Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2);
  ModuleRack full("Dyn Eq Ex", &ZDynamicEq::CreateDynamicEqEx, 512, 2);
  EXPECT_TRUE(plain.module->IsModulationDisabled());
  EXPECT_FALSE(full.module->IsModulationDisabled());
  EXPECT_EQ(full.module->MultiParameterCount, 64);
  EXPECT_EQ(full.module->LFOCount, 4);
  for (ModuleRack* rack : {&plain, &full}) {
    auto& m = static_cast<ZDynamicEq&>(*rack->module);
    EXPECT_EQ(m.GetHostName().ToUtf8(), "ZAutoDynamicEq");
    EXPECT_EQ(m.GetCategory().ToUtf8(), "EQ");
    EXPECT_EQ(m.GetNameField(0).ToUtf8(), "ZAutoDynamicEq");
    EXPECT_EQ(m.GetNameField(1).ToUtf8(), "ZDynamicEq");
    EXPECT_EQ(m.GetNameField(2).ToUtf8(), "ZAutoDynamicEq");
    EXPECT_TRUE(m.AutoEqualization);
    EXPECT_EQ(m.Equalizer.BandCount(), 7);
    EXPECT_EQ(m.Analysis.MaxAdaptionBars.GetMax(), 7);
    EXPECT_EQ(m.Analysis.MaxAdaptionBars.Get(), 4);
    EXPECT_TRUE(m.Analysis.DisablePassNotch);
    EXPECT_EQ(m.BandsPanelCollapsed, 1);
    EXPECT_EQ(m.AnalysisPanelCollapsed, 1);
    EXPECT_EQ(rack->MeasuredLatency(), 0);
  }
}

TEST_F(DynamicEqRack, ParametersFollowTheBandsInTheirOrder) {
  const char* const names[] = {"Dry/Wet",         "Shift",       "Input gain",
                               "Output gain",     "Soft saturation", "Analog",
                               "Smoothness",      "Nonlinear gain",  "High-pass",
                               "High-pass type",  "Low-pass",        "Low-pass type",
                               "Perform analyse source", "Perform analyse source from sidechain",
                               "Perform analyse target", "Perform equalize"};
  const auto& parameters = Module().GetRegisteredParameters();
  size_t first = 0;
  while (first < parameters.size() && parameters[first]->GetDisplayName().ToUtf8() != "Dry/Wet")
    ++first;
  ASSERT_EQ(first + std::size(names), parameters.size());
  for (size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(parameters[first + i]->GetDisplayName().ToUtf8(), names[i]) << i;

  ZEmbeddedEqualizer& eq = Module().Equalizer;
  EXPECT_EQ(eq.InputGain.GetKey().ToUtf8(), "Gain");
  EXPECT_EQ(eq.OutputGain.GetKey().ToUtf8(), "GainOut");
  EXPECT_EQ(eq.SoftSaturation.GetKey().ToUtf8(), "SoftSaturation");
  EXPECT_EQ(eq.NonlinearGain.GetKey().ToUtf8(), "NonlinearGain");
  EXPECT_EQ(eq.InputGain.GetName(true).ToUtf8(), "Input");
  EXPECT_EQ(eq.OutputGain.GetName(true).ToUtf8(), "Output");
  EXPECT_EQ(eq.SoftSaturation.GetName(true).ToUtf8(), "Saturation");
  for (ZDecibelParameter* gain : {&eq.InputGain, &eq.OutputGain}) {
    EXPECT_DOUBLE_EQ(gain->GetValue().Get(), 0.0);
    EXPECT_DOUBLE_EQ(gain->GetValue().GetMin(), -24.0);
    EXPECT_DOUBLE_EQ(gain->GetValue().GetMax(), 24.0);
  }
  EXPECT_DOUBLE_EQ(eq.SoftSaturation.GetValue().Get(), 0.0);
  EXPECT_DOUBLE_EQ(eq.NonlinearGain.GetValue().Get(), 0.0);
  // The commands are never stored.
  for (const ZOnOffParameter& command : Module().Commands) {
    EXPECT_FALSE(command.IsOn());
    EXPECT_EQ(command.GetFlagsB() & ZParameterBase::kStored, 0);
  }
}

TEST_F(DynamicEqRack, GainChangesRebuildTheBandsAndSaturationDoesNot) {
  ZEmbeddedEqualizer& eq = Module().Equalizer;
  const struct {
    ZParameter* parameter;
    bool rebuilds;
  } cases[] = {{&eq.InputGain, true},
               {&eq.OutputGain, true},
               {&eq.NonlinearGain, true},
               {&eq.SoftSaturation, false}};
  for (const auto& c : cases) {
    Module().PrepareBlock();
    ASSERT_FALSE(eq.UpdatePending.load());
    c.parameter->SetNormalized(0.75);
    c.parameter->Changed(0.75);
    EXPECT_EQ(eq.UpdatePending.load(), c.rebuilds) << c.parameter->GetKey().ToUtf8();
  }
}

TEST_F(DynamicEqRack, TheEqualiserFiltersWithItsGainsAndTheTailCountsActiveFilters) {
  const Stereo sine = Sine(1000.0, 48000);
  Module().PrepareBlock();
  EXPECT_EQ(Module().GetTail(), 1024);
  EXPECT_EQ(rack.Run(sine), sine);

  // A peak band gives its gain at its centre; +6 dB of input gain doubles on top.
  SetPeak(0, 1000.0, 12.0);
  Stereo out = rack.Run(sine);
  EXPECT_NEAR(moduletest::Peak(out, 24000), 0.25f * std::pow(10.0f, 12.0f / 20.0f), 0.01f);
  Module().Equalizer.InputGain.SetNormalized(0.625);
  Module().Equalizer.InputGain.Changed(0.625);
  out = rack.Run(sine);
  EXPECT_NEAR(moduletest::Peak(out, 24000), 0.5f * std::pow(10.0f, 12.0f / 20.0f), 0.02f);

  SetPeak(1, 200.0, -6.0);
  SetPeak(2, 5000.0, 3.0);
  Module().PrepareBlock();
  EXPECT_EQ(Module().GetTail(), 4096);
}

// A block's own update may not allocate the detectors' room; the work before the next block
// does, once, and no later block asks again.
TEST_F(DynamicEqRack, AnOfflineRenderServesTheGrowthABlockAskedFor) {
  SetPeak(0, 1000.0, 12.0);
  SetPeak(1, 200.0, -6.0);
  rack.Run(Sine(1000.0, 2048));
  EXPECT_FALSE(Module().Equalizer.GrowthWanted.load());
}

TEST_F(DynamicEqRack, AProcessStateFollowsEveryRebuildOfTheBands) {
  ZDynamicEq& m = Module();
  EXPECT_EQ(m.CreateProcessState(nullptr), sizeof(ZDynamicEq::ProcessState));
  const ZProcessStateRecord record(m);
  auto* state = static_cast<ZDynamicEq::ProcessState*>(record.Get());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->rebuildCount, -1);
  ASSERT_TRUE(m.SetupProcessState(*state));

  for (const double gain : {9.0, -9.0}) {
    SetPeak(0, 3000.0, gain);
    m.PrepareBlock();
    Stereo noise = moduletest::Noise(512, 0.5f);
    Stereo side = noise, own(2, std::vector<float>(512)), instance = own;
    float* inputs[4] = {noise[0].data(), noise[1].data(), side[0].data(), side[1].data()};
    float* ownOut[2] = {own[0].data(), own[1].data()};
    float* instanceOut[2] = {instance[0].data(), instance[1].data()};
    m.ProcessBasicPlugin(inputs, ownOut, 512);
    EXPECT_EQ(m.ProcessWithState(nullptr, *state, inputs, instanceOut, 512), 0);
    EXPECT_EQ(state->rebuildCount, m.Equalizer.Revision.load());
    EXPECT_EQ(instance, own) << gain;
    EXPECT_NE(instance, noise);
  }
}

TEST_F(DynamicEqRack, StoredEditorStateWritesOnlyWhatDiffersFromAMissingAttribute) {
  ZDynamicEq& m = Module();
  m.AnalysisPanelCollapsed = 0;
  const std::string plain = rack.StoredState();
  for (const char* key : {"CollapsedBandsPanel", "CollapsedAutoEqPanel", "BandsShapeGraphEnabled"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
  EXPECT_NE(plain.find("Analyzer13"), std::string::npos);
  EXPECT_NE(plain.find("AutoEqualizer"), std::string::npos);

  // Without the attributes: bands collapsed, shapes on, analysis expanded (a new one is collapsed).
  ModuleRack other("Dyn Eq", &ZDynamicEq::CreateDynamicEq, 512, 2);
  auto& loaded = static_cast<ZDynamicEq&>(*other.module);
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(m, item);
  loaded.BandsPanelCollapsed = 0;
  loaded.BandsShapeGraphEnabled = 0;
  storetest::LoadFrom(loaded, item);
  EXPECT_EQ(loaded.BandsPanelCollapsed, 1);
  EXPECT_EQ(loaded.BandsShapeGraphEnabled, 1);
  EXPECT_EQ(loaded.AnalysisPanelCollapsed, 0);

  SetPeak(3, 440.0, -4.5);
  m.BandsPanelCollapsed = 0;
  m.AnalysisPanelCollapsed = 1;
  m.BandsShapeGraphEnabled = 0;
  m.Analysis.TargetDefined = true;
  m.Analysis.Target.fill(-20.0f);
  m.Analysis.MaxAdaptionBars.Set(6);
  const auto [first, second] = rack.RoundTrip("Dyn Eq", &ZDynamicEq::CreateDynamicEq);
  EXPECT_EQ(first, second);
  for (const char* key : {"CollapsedBandsPanel", "CollapsedAutoEqPanel", "BandsShapeGraphEnabled",
                          "TargetAnalysis", "MaxAdaptionBars"})
    EXPECT_NE(first.find(key), std::string::npos) << key;
}

TEST_F(DynamicEqRack, CommandsActOnlyWhenTheirSwitchChanges) {
  ZDynamicEq& m = Module();
  Switch(ZDynamicEq::kAnalyseSource, true);
  ASSERT_TRUE(m.Analysis.Capturing.load());
  // The source commands fill the spectrum stored as "TargetAnalysis".
  EXPECT_TRUE(m.Analysis.CapturingTarget);
  EXPECT_FALSE(m.Analysis.BandShapesShown);
  // No editor is open: the processing path feeds the capture all the same.
  rack.Run(moduletest::Noise(48000, 0.5f));
  // The same value again is no command: the capture is not restarted.
  m.Commands[ZDynamicEq::kAnalyseSource].SetOn(true);
  m.OnCommand(ZDynamicEq::kAnalyseSource);
  Switch(ZDynamicEq::kAnalyseSource, false);
  EXPECT_FALSE(m.Analysis.Capturing.load());
  EXPECT_TRUE(m.Analysis.TargetDefined);
  EXPECT_FALSE(m.Analysis.SourceDefined);
  EXPECT_TRUE(m.Analysis.BandShapesShown);
  EXPECT_TRUE(m.Analysis.Status.IsEmpty());
  // Flat noise reads flat.
  EXPECT_NEAR(m.Analysis.Target[300], m.Analysis.Target[800], 3.0f);

  Switch(ZDynamicEq::kAnalyseTarget, true);
  EXPECT_FALSE(m.Analysis.CapturingTarget);
  Switch(ZDynamicEq::kAnalyseTarget, false);
  // Nothing was heard: the spectrum stays undefined, the module says so, and equalising does
  // nothing.
  EXPECT_FALSE(m.Analysis.SourceDefined);
  EXPECT_FALSE(m.Analysis.Status.IsEmpty());
  const double before = m.Equalizer.Band(0).X;
  Switch(ZDynamicEq::kEqualize, true);
  EXPECT_EQ(m.Equalizer.Band(0).X, before);
}

TEST_F(DynamicEqRack, ASourceAnalysisFromTheSidechainHearsTheSidechain) {
  ZDynamicEq& m = Module();
  Stereo quiet = Sine(1000.0, 512, 1e-4f), loud = moduletest::Noise(512, 0.5f);
  Stereo out(2, std::vector<float>(512));
  for (const bool fromSideChain : {false, true}) {
    const auto command = fromSideChain ? ZDynamicEq::kAnalyseSourceFromSidechain
                                       : ZDynamicEq::kAnalyseSource;
    Switch(command, true);
    for (int k = 0; k < 60; ++k) RunBlock(quiet, loud, out);
    Switch(command, false);
    ASSERT_TRUE(m.Analysis.TargetDefined);
    // The noise reads tens of dB above the faint sine away from 1 kHz.
    if (fromSideChain) {
      EXPECT_GT(m.Analysis.Target[900], -60.0f);
    } else {
      EXPECT_LT(m.Analysis.Target[900], -100.0f);
    }
  }
}

TEST_F(DynamicEqRack, AProcessStateFeedsNoAnalysisWithoutAnEditor) {
  ZDynamicEq& m = Module();
  ZDynamicEq::ProcessState state;
  ASSERT_TRUE(m.SetupProcessState(state));
  Switch(ZDynamicEq::kAnalyseTarget, true);
  Stereo noise = moduletest::Noise(512, 0.5f), out(2, std::vector<float>(512));
  float* inputs[4] = {noise[0].data(), noise[1].data(), noise[0].data(), noise[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (int k = 0; k < 60; ++k) m.ProcessWithState(nullptr, state, inputs, outputs, 512);
  Switch(ZDynamicEq::kAnalyseTarget, false);
  EXPECT_FALSE(m.Analysis.SourceDefined);
}

TEST_F(DynamicEqRack, EveryParameterSettingKeepsTheOutputFinite) {
  SetPeak(0, 800.0, 12.0);
  SetPeak(1, 9000.0, -9.0);
  moduletest::SweepParameters(rack);
}

}  // namespace
