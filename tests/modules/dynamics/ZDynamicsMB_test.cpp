#include "modules/dynamics/ZDynamicsMB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "modules/dynamics/ZDynamics.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

ZPluginCreationContext MultiBandContext(const char* name) {
  return {nullptr, ZString::FromCString(name), ZString()};
}

TEST(ZDynamicsMB, ConstructionCreatesSixLinkedModuleBands) {
  ZDynamicsMB mb(MultiBandContext("ZDynamicsMB"));
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZDynamicsMB");
  EXPECT_EQ(mb.GetDisplayName().ToUtf8(), "ZDynamicsMB");
  EXPECT_EQ(mb.GetNameField(1).ToUtf8(), "ZMultiBandDynamics");
  EXPECT_EQ(mb.GetCategory().ToUtf8(), "Dynamics");
  ASSERT_EQ(mb.GetBandSlotCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    ZDynamics& band = mb.Band(i);
    EXPECT_TRUE(band.IsModulationDisabled());
    EXPECT_TRUE(ZMultiBandModule::IsBand(band));
    EXPECT_EQ(band.Parent, &mb);
    EXPECT_EQ(band.GetCreationName().ToUtf8(), "ZDynamicsMB");
    EXPECT_TRUE(band.IsParentClass(ZString("ZDynamicsMB")));
    EXPECT_FALSE(band.IsParentClass(ZString("ZMultiBandDynamics")));
    EXPECT_FALSE(band.IsParentClass(ZString("ZDynamicsMBLarge")));
    EXPECT_FALSE(band.IsParentClass(ZString("zdynamicsmb")));
  }

  EXPECT_EQ(ZDynamicsMB(MultiBandContext("ZDynamicsMBLarge")).GetDisplayName().ToUtf8(),
            "ZDynamicsMBLarge");
  EXPECT_EQ(ZDynamicsMB(MultiBandContext("ZDYNAMICSMBLARGE")).GetDisplayName().ToUtf8(),
            "ZDynamicsMB");
}

TEST(ZDynamicsMB, BandsDropTheSideChainBusAndItsParameters) {
  // Under the container's own name the bands lose the whole side-chain panel; under another
  // name only the side-chain input's two parameters. Either way a band has one input bus and
  // the container keeps one.
  struct Case {
    const char* name;
    size_t parameters;
    bool secondStageOption;
  };
  for (const Case& c : {Case{"ZDynamicsMB", 32, true}, Case{"DynamicsMB", 36, false}}) {
    ZDynamicsMB mb(MultiBandContext(c.name));
    mb.Initialize();
    EXPECT_EQ(mb.GetInputBusCount(), 1) << c.name;
    for (int32_t i = 0; i < mb.GetBandSlotCount(); ++i) {
      ZDynamics& band = mb.Band(i);
      EXPECT_EQ(band.GetInputBusCount(), 1) << c.name;
      EXPECT_EQ(band.GetRegisteredParameters().size(), c.parameters) << c.name;
      EXPECT_EQ((band.Stages[1].Ratio.GetOptions() & 0x01) != 0, c.secondStageOption);
      EXPECT_EQ((band.Stages[0].Ratio.GetOptions() & 0x01) != 0, false);
    }
    mb.Uninitialize();
  }
}

TEST(ZDynamicsMB, TempGainReversalFollowsTheBandsFirstStageRatios) {
  ZDynamicsMB mb(MultiBandContext("ZDynamicsMB"));
  mb.Initialize();
  mb.SetBandCount(6);
  struct Case {
    std::array<double, 6> ratios;
    std::array<bool, 6> on;
    double temp;
    double factor;
  };
  const Case cases[] = {
      {{2, 2, 4, 4, 1, 1}, {true, true, true, true, true, true}, 6.0, 6.0 / 14.0},
      {{2, 2, 4, 4, 1, 1}, {}, 6.0, 1.0},
      {{2, 2, 4, 4, 1, 1}, {true, true, true, true, true, true}, -6.0, 1.0},
      {{-1, 0.5, 1, 1, 1, 1}, {true, true, true, true, true, true}, 6.0, 1.0},
      {{20, 4, 1, 1, 1, 1}, {true, true, false, false, false, false}, 0.0, 1.0 / 12.0},
  };
  for (const Case& c : cases) {
    for (int32_t i = 0; i < 6; ++i) {
      ZDynamics::Stage& stage = mb.Band(i).Stages[0];
      stage.Panel.SetOn(c.on[static_cast<size_t>(i)]);
      stage.Ratio.GetValue().Set(c.ratios[static_cast<size_t>(i)]);
      stage.Ratio.ApplyNow();
    }
    mb.TempGainParameter.GetValue().Set(c.temp);
    mb.TempGainParameter.ApplyNow();
    mb.UpdateModulatorBlockSize(512);
    EXPECT_NEAR(mb.TempGainOutputFactor, c.factor, 1e-12) << c.temp;
  }
  // Bands beyond the bands in use do not count.
  for (int32_t i = 2; i < 6; ++i) mb.Band(i).Stages[0].Panel.SetOn(true);
  mb.SetBandCount(2);
  mb.UpdateModulatorBlockSize(512);
  EXPECT_NEAR(mb.TempGainOutputFactor, 1.0 / 12.0, 1e-12);
  mb.Uninitialize();
}

TEST(ZDynamicsMB, TheBandRecordsCarryTheBandsGainSignalsWeightedByTheMix) {
  moduletest::ModuleRack rack("DynamicsMB", &ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*rack.module);
  ZDynamics& band = mb.Band(0);
  band.Stages[0].Panel.SetOn(true);
  band.Stages[0].Ratio.GetValue().Set(8.0);
  band.Stages[0].Ratio.ApplyNow();
  band.Stages[0].Threshold.GetValue().Set(0.1);  // -20 dB
  band.Stages[0].Threshold.ApplyNow();
  band.RequestReset();
  for (const double wet : {1.0, 0.5, 0.0}) {
    mb.DryWetParameter.GetValue().Set(wet);
    mb.DryWetParameter.ApplyNow();
    rack.Run(moduletest::Noise(2048, 0.9f));
    const ZSignalChannels& record = mb.BandGainSignals[0];
    ASSERT_EQ(record.GetLength(), 512) << wet;
    const ZDynamicsChannel& sent = band.GetChannelState(0);
    float deepest = 1.0f;
    for (int32_t i = 0; i < record.GetLength(); ++i) {
      deepest = std::min(deepest, sent.GainCopy[i]);
      ASSERT_NEAR(record.GetChannel(0)[i], wet * sent.GainCopy[i] + (1.0 - wet), 1e-6) << wet;
    }
    EXPECT_LT(deepest, 0.9f) << "the band reduces";
  }
}

TEST(ZDynamicsMB, ProcessesFiniteOutputInARack) {
  moduletest::ModuleRack rack("DynamicsMB", &ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*rack.module);
  for (int32_t i = 0; i < mb.GetBandSlotCount(); ++i) {
    mb.Band(i).Stages[0].Ratio.GetValue().Set(4.0);
    mb.Band(i).Stages[0].Ratio.ApplyNow();
    mb.Band(i).RequestReset();
  }
  const moduletest::Stereo out = rack.Run(moduletest::Noise(4096, 0.9f));
  EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
  EXPECT_GT(moduletest::Peak(out, 2048), 0.05f);
  // Every parameter of a band at both ends of its range.
  const moduletest::Stereo noise = moduletest::Noise(512, 0.9f, 7);
  for (ZParameter* parameter : mb.Band(0).GetRegisteredParameters()) {
    for (const double position : {0.0, 1.0}) {
      moduletest::SetKnob(*parameter, position);
      EXPECT_EQ(moduletest::FirstNonFinite(rack.Run(noise)), -1)
          << moduletest::SweepLabel(*parameter) << " at " << position;
    }
  }
}

TEST(ZDynamicsMB, StateRoundTripsAndItsLatencyIsMeasured) {
  moduletest::ModuleRack rack("DynamicsMB", &ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*rack.module);
  mb.SetBandCount(5);
  mb.Band(0).Stages[0].Ratio.GetValue().Set(4.0);
  mb.Band(0).Stages[0].Ratio.ApplyNow();
  mb.Band(3).Stages[1].Panel.SetOn(true);
  mb.TempGainParameter.GetValue().Set(3.0);
  mb.TempGainParameter.ApplyNow();
  const auto [stored, reloaded] = rack.RoundTrip("DynamicsMB", &ZDynamicsMB::Create);
  EXPECT_EQ(stored, reloaded);

  moduletest::ExpectSplitLatenciesMeasured(rack, mb);
}

}  // namespace
