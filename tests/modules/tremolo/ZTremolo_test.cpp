#include "modules/tremolo/ZTremolo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "modules/tremolo/ZTremoloMB.h"
#include "tests/modules/ZModulationUnit.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::Channels;
using moduletest::Move;
using moduletest::SetStill;
using TremoloUnit = moduletest::ModulationUnit<ZTremolo>;

std::string TremoloText(const ZString& text) { return text.ToUtf8(); }

TEST(Tremolo, RegistersItsParametersAndOffersNoOversampling) {
  TremoloUnit unit(2);
  ZTremolo& m = unit.module;
  const char* const keys[] = {"depth", "rate", "phasediff", "LFOOverride", "invert"};
  const auto& parameters = m.GetRegisteredParameters();
  ASSERT_GT(parameters.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(TremoloText(parameters[i]->GetKey()), keys[i]) << i;
  EXPECT_EQ(TremoloText(m.InvertPhase.GetDisplayName()), "Invert tremolo phase");
  EXPECT_EQ(TremoloText(m.PhaseDifference.GetSecondName()), "Width");
  EXPECT_DOUBLE_EQ(m.Depth.GetProcessing(), 0.5);
  EXPECT_DOUBLE_EQ(m.Rate.GetProcessing(), 4.0);
  EXPECT_DOUBLE_EQ(m.Rate.GetValue().GetMax(), 100.0);
  EXPECT_DOUBLE_EQ(m.PhaseDifference.GetValue().GetMin(), -1.0);
  EXPECT_DOUBLE_EQ(m.PhaseDifference.GetValue().GetOrigin(), 0.5);
  EXPECT_EQ(m.Depth.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(m.InvertPhase.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_NE(m.PhaseDifference.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(m.OptionFlagsJ & ZAudioPlugin::kOffersOversampling, 0);
  EXPECT_EQ(m.GetTail(), 0);
  EXPECT_EQ(m.GetLatency(), 0);
  // A plain module outside a fast container keeps the slow range; the phase range stays -1..1.
  TremoloUnit plain(2, 48000.0, true, ZAudioPlugin::kPhaseSyncFromParent);
  EXPECT_DOUBLE_EQ(plain.module.Rate.GetValue().GetMax(), 20.0);
  EXPECT_DOUBLE_EQ(plain.module.PhaseDifference.GetValue().GetMin(), -1.0);
}

TEST(Tremolo, GainFollowsTheLFOBetweenOneAndOneLessDepth) {
  // u = (x + 1) / 2 from the LFO value x; a moving depth glides from the last block's value.
  const struct {
    bool invert;
    double lfo, depthFrom, depthTo;
  } cases[] = {
      {false, 1.0, 1.0, 1.0}, {false, -1.0, 1.0, 1.0}, {true, 1.0, 1.0, 1.0},
      {true, -1.0, 1.0, 1.0}, {false, 0.3, 0.5, 0.5},  {true, -0.4, 0.25, 0.25},
      {false, 0.3, 0.2, 0.9}, {true, 0.3, 0.2, 0.9},   {true, -1.0, 1.0, 0.0},
      {false, 0.6, 0.0, 0.7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "invert " << c.invert << ", LFO " << c.lfo << ", depth "
                                    << c.depthFrom << " -> " << c.depthTo);
    TremoloUnit unit(2);
    ZTremolo& m = unit.module;
    m.InvertPhase.SetOn(c.invert);
    unit.HoldLFO(c.lfo);
    SetStill(m.Depth, c.depthFrom);
    Move(m.Depth, c.depthTo);
    const int n = 300;
    const Channels out = unit.Process({std::vector<float>(n, 1.0f), std::vector<float>(n, -2.0f)});
    const double u = (c.lfo + 1.0) * 0.5;
    const double step = (c.depthTo - c.depthFrom) / n;
    for (int j = 0; j < n; ++j) {
      const double gain = c.invert ? 1.0 - u * (c.depthFrom + (j + 1) * step)
                                   : 1.0 + (u - 1.0) * (c.depthFrom + j * step);
      ASSERT_NEAR(out[0][size_t(j)], gain, 1e-6) << j;
      ASSERT_NEAR(out[1][size_t(j)], -2.0 * gain, 2e-6) << j;
    }
  }
}

TEST(Tremolo, ZeroDepthCopiesTheInputWhileTheLFOMovesOn) {
  TremoloUnit unit(2);
  ZTremolo& m = unit.module;
  SetStill(m.Depth, 0.0);
  const Channels in = moduletest::Noise(480, 0.5f, 9);
  const double phase = m.Processor.Main.phase;
  EXPECT_EQ(unit.Process(in), in);
  EXPECT_NEAR(m.Processor.Main.phase, phase + 480 * 4.0 / 48000.0, 1e-12);
}

TEST(Tremolo, ChannelOffsetsAreRunningSumsOfThePhaseDifference) {
  const struct {
    double difference;
    int32_t channels;
    std::vector<double> offsets;
  } rows[] = {{0.5, 3, {0.0, 0.5, 1.0}},
              {-0.25, 3, {0.0, 0.75, 0.5}},
              {-1.0, 2, {0.0, 0.0}},
              {0.3, 1, {0.0}},
              {0.0, 4, {0.0, 0.0, 0.0, 0.0}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.difference << " x " << row.channels);
    TremoloUnit unit(row.channels);
    SetStill(unit.module.PhaseDifference, row.difference);
    unit.module.ResetProcessing();
    ASSERT_EQ(unit.module.ChannelOffsets.Count(), row.channels);
    for (int32_t k = 0; k < row.channels; ++k)
      EXPECT_NEAR(unit.module.ChannelOffsets[k], row.offsets[size_t(k)], 1e-12) << k;
  }
  // A half turn with three channels: the third moves with the first, the second against it.
  TremoloUnit unit(3);
  SetStill(unit.module.PhaseDifference, 0.5);
  SetStill(unit.module.Depth, 1.0);
  unit.module.ResetProcessing();
  const std::vector<float> ones(12000, 1.0f);
  const Channels out = unit.Process({ones, ones, ones});
  float third = 0.0f, second = 0.0f;
  for (size_t i = 0; i < ones.size(); ++i) {
    third = std::max(third, std::fabs(out[2][i] - out[0][i]));
    second = std::max(second, std::fabs(out[1][i] - out[0][i]));
  }
  EXPECT_LT(third, 1e-5f);
  EXPECT_GT(second, 0.5f);
}

TEST(Tremolo, ASingleShotLFOStopsAtTheEndOfItsCycle) {
  for (const bool resetToOne : {false, true}) {
    TremoloUnit unit(2);
    ZTremolo& m = unit.module;
    m.MIDIReset.Enabled = true;
    m.MIDIReset.SingleShot = true;
    m.MIDIReset.SingleShotReset = resetToOne;
    const std::vector<float> ones(512, 1.0f);
    // Four cycles at 4 Hz.
    for (int block = 0; block < 94; ++block) unit.Process({ones, ones});
    EXPECT_EQ(m.Processor.Main.phase, resetToOne ? 1.0 : 1.0 - 1.0 / 8192.0);
  }
}

TEST(Tremolo, StoresNoInvertAndLoadsOlderStatesInverted) {
  moduletest::ModuleRack rack("Tremolo", &ZTremolo::Create);
  auto& m = static_cast<ZTremolo&>(*rack.module);
  EXPECT_NE(rack.StoredState().find("noinvert"), std::string::npos) << rack.StoredState();
  moduletest::SetKnob(m.Depth, 0.8);
  const auto [stored, reloaded] = rack.RoundTrip("Tremolo", &ZTremolo::Create);
  EXPECT_EQ(stored, reloaded);

  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(m, item);
  storetest::LoadFrom(m, item);
  EXPECT_FALSE(m.InvertPhase.IsOn());
  ZXMLItem older(ZString("Module"));
  storetest::LoadFrom(m, older);
  EXPECT_TRUE(m.InvertPhase.IsOn());
}

TEST(Tremolo, InARackItStaysFiniteAndReportsItsLatency) {
  moduletest::ModuleRack rack("Tremolo", &ZTremolo::Create);
  EXPECT_EQ(rack.MeasuredLatency(), rack.module->GetLatency());
  moduletest::SweepParameters(rack);
}

TEST(TremoloMB, SixTremoloBandsWithoutOversampling) {
  moduletest::ModuleRack rack("TremoloMB", &ZTremoloMB::Create);
  auto& mb = static_cast<ZTremoloMB&>(*rack.module);
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZTremoloMB");
  EXPECT_EQ(mb.OptionFlagsJ & ZAudioPlugin::kOffersOversampling, 0);
  ASSERT_EQ(mb.Bands.size(), 6u);
  for (const auto& band : mb.Bands) ASSERT_NE(dynamic_cast<const ZTremolo*>(band.get()), nullptr);
  moduletest::SetKnob(static_cast<ZTremolo&>(*mb.Bands[0]).InvertPhase, 1.0);
  const auto [stored, reloaded] = rack.RoundTrip("TremoloMB", &ZTremoloMB::Create);
  EXPECT_EQ(stored, reloaded);
  // Bands without depth leave only the split's own delay.
  for (const auto& band : mb.Bands) moduletest::SetKnob(static_cast<ZTremolo&>(*band).Depth, 0.0);
  // The depth glides to 0 over one block first.
  rack.Run(moduletest::Stereo(2, std::vector<float>(512)));
  EXPECT_EQ(rack.MeasuredLatency(), mb.GetLatency());
}

}  // namespace
