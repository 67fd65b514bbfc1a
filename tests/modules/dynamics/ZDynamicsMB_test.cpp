#include "modules/dynamics/ZDynamicsMB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "modules/dynamics/ZDynamics.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"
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

// The lines that align the container's other bands and its dry path with a band's look-ahead
// count as the look-ahead's own line does. With the routing lines' share full and the budget
// holding what the rest of the routing adds at the top of the look-ahead's range but only half
// of what the band and dry lines add, the look-ahead is refused and told once, runs at what
// fits, the lines claim what they grow by, and they delay by the latency the band reports.
TEST(ZDynamicsMB, ABandLookAheadWhoseAlignmentLinesWouldPassTheBudgetIsRefused) {
  constexpr double kRate = 48000.0;
  const auto inUse = static_cast<int32_t>(std::lround(0.1 * kRate));
  const auto top = static_cast<int32_t>(std::lround(kRate));
  ZDynamicsMB mb(MultiBandContext("DynamicsMB"));
  mb.MBFlags2 |= ZAudioPluginMB::kBandLatencyCompensation;
  mb.Initialize();
  mb.SetSampleRate(kRate);
  mb.SetChannelCount(2);
  mb.SetBandCount(2);
  ZDynamics& band = mb.Band(0);
  band.Stages[0].Panel.SetOn(true);
  band.LookAhead.GetValue().Set(0.1);
  band.LookAhead.ApplyNow();
  mb.Setup();
  // Every band's room holds its range whole: only the lines grow.
  ASSERT_GE(band.GetChannelState(0).LookAheadLine.GetStorageCapacity(), top);
  ASSERT_EQ(band.GetLatency(), inUse);
  // Counted from the lines: band 1's and band 0's dry lines delay by the latency.
  const auto alignedBytes = [&mb] {
    int64_t samples = 0;
    for (ZAudioPluginMB::BandDelayLines* delays : {&mb.BandDelays, &mb.DryDelays})
      for (int32_t b = 0; delays->inUse && b < delays->bands; ++b)
        for (int32_t k = 0; k < delays->linesPerBand; ++k)
          samples += delays->Line(b, k).GetLength();
    return samples * static_cast<int64_t>(sizeof(float));
  };
  const int64_t alignedBefore = alignedBytes();

  ZMemoryBudgetShare routing;
  mb.ClaimRoutingLines(routing, mb.RoutingLinesShare() - mb.RoutingLinesHeld());
  const int64_t routingBefore = mb.RoutingLinesHeld();
  mb.MBFlags2 &= static_cast<uint8_t>(~ZAudioPluginMB::kBandLatencyCompensation);
  const int64_t unaligned = band.RoutingGrowthFor(top - inUse);
  mb.MBFlags2 |= ZAudioPluginMB::kBandLatencyCompensation;
  const int64_t aligned = 2 * mb.ProcessChannelCount * (top - inUse) *
                          static_cast<int64_t>(sizeof(float));
  ZMemoryBudgetShare filler;
  mb.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - mb.MemoryBudgetUsed() -
                                   unaligned - aligned / 2);

  band.LookAhead.GetValue().Set(1.0);
  band.LookAhead.ApplyNow();
  mb.Setup();
  const int32_t latency = band.GetLatency();
  EXPECT_GT(latency, inUse);
  EXPECT_LT(latency, top);
  EXPECT_TRUE(RefusedOnce(mb.GetSharedSettings().LoadMessages.ToUtf8(), "\"Look-ahead\" of \""));
  EXPECT_GE(mb.RoutingLinesHeld() - routingBefore, alignedBytes() - alignedBefore);
  EXPECT_LE(mb.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  for (int32_t k = 0; k < mb.BandDelays.linesPerBand; ++k) {
    EXPECT_EQ(mb.BandDelays.Line(1, k).GetLength(), latency);
    EXPECT_EQ(mb.DryDelays.Line(0, k).GetLength(), latency);
  }
  mb.Uninitialize();
}


// A crossover type whose lag would grow the routing lines past the budget is refused before it
// is designed: the type in force stays, its switch goes back to it, the load report names it,
// and the rack goes on processing within the budget.
TEST(ZDynamicsMB, ACrossoverLagWhoseRoutingLinesWouldPassTheBudgetIsRefused) {
  moduletest::ModuleRack rack("DynamicsMB", &ZDynamicsMB::Create);
  auto& mb = static_cast<ZDynamicsMB&>(*rack.module);
  mb.SetBandCount(3);
  rack.container.RebuildRoutingLocked();
  ASSERT_EQ(mb.CrossoverType, ZAudioPluginMB::kAnalog);
  ZMemoryBudgetShare routing;
  mb.ClaimRoutingLines(routing, mb.RoutingLinesShare() - mb.RoutingLinesHeld());
  ZMemoryBudgetShare filler;
  mb.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - mb.MemoryBudgetUsed() - 1024);

  mb.CrossoverTypeParameter.GetValue().SetIndex(ZAudioPluginMB::kLinearPhase);
  mb.ReInitializeCrossover(false);
  EXPECT_EQ(mb.CrossoverType, ZAudioPluginMB::kAnalog);
  EXPECT_EQ(mb.CrossoverTypeParameter.GetValue().GetIndex(), ZAudioPluginMB::kAnalog);
  EXPECT_EQ(mb.CrossoverLatency, 0);
  EXPECT_TRUE(RefusedOnce(mb.GetSharedSettings().LoadMessages.ToUtf8(), "\"Crossover type\" of \"",
                          "its latency; it runs at "));
  EXPECT_EQ(moduletest::FirstNonFinite(rack.Run(moduletest::Noise(4096, 0.5f))), -1);
  EXPECT_LE(mb.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
}

}  // namespace
