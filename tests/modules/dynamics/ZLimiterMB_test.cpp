#include "modules/dynamics/ZLimiterMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/ZLockable.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZSaturator.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

namespace {

ZPluginCreationContext LimiterMBContext() {
  return {nullptr, ZString("ZLimiterMB"), ZString()};
}

// The position of a band's centre in the three decades 20 Hz .. 20 kHz, from its edge
// frequencies in Hz: the geometric mean's distance from 20 Hz, in decades, over 3.
double LimiterMBCentre(double lowHz, double highHz) {
  return std::log10(std::sqrt(lowHz * highHz) / 20.0) / 3.0;
}

// Six bands at fixed crossover frequencies, updated as the plug-in core does before a block.
class LimiterMBUnit : public ::testing::Test {
 protected:
  static constexpr double kEdges[] = {20.0, 100.0, 300.0, 1000.0, 3000.0, 8000.0, 20000.0};

  void SetUp() override {
    mb.Initialize();
    mb.SetBandCount(6);
    for (size_t i = 0; i < 5; ++i) {
      ZBandLimitParameter& limit = *mb.BandLimitParameters[i];
      limit.GetValue().Set(std::log10(kEdges[i + 1]));
      limit.ApplyNow();
    }
  }
  void TearDown() override { mb.Uninitialize(); }

  void SetSlope(double decibels) {
    mb.Slope.GetValue().Set(decibels);
    mb.Slope.ApplyNow();
  }
  void Update() { mb.UpdateModulatorBlockSize(512); }

  double Offset(int32_t band) const { return mb.Band(band).GetThresholdOffset(); }

  ZLimiterMB mb{LimiterMBContext()};
};

TEST(LimiterMBConstruction, NamesOptionsAndBandsMadeWithTheParameters) {
  ZLimiterMB mb(LimiterMBContext());
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZLimiterMB");
  EXPECT_EQ(mb.GetNameField(1).ToUtf8(), "ZMultiBandLimiter");
  EXPECT_EQ(mb.GetNameField(2).ToUtf8(), "ZMultiBandLimiter");
  EXPECT_EQ(mb.GetCategory().ToUtf8(), "Dynamics");
  EXPECT_EQ(mb.BandColour, 0xFF7F0000u);
  EXPECT_EQ(mb.MasterName.ToUtf8(), "Saturation");
  EXPECT_EQ(mb.MBFlags & ZAudioPluginMB::kHasDryWet, 0);
  EXPECT_NE(mb.MBFlags & ZAudioPluginMB::kHasTempGain, 0);
  EXPECT_EQ(mb.LFOCount, 4);
  EXPECT_EQ(mb.FullMultiParameterCount, 64);
  EXPECT_EQ(mb.GetBandSlotCount(), 0);
  EXPECT_DOUBLE_EQ(mb.ThresholdCompensation, 1.0);

  mb.Initialize();
  ASSERT_EQ(mb.GetBandSlotCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    ZLimiter& band = mb.Band(i);
    EXPECT_TRUE(ZMultiBandModule::IsBand(band));
    EXPECT_TRUE(band.IsModulationDisabled());
    EXPECT_EQ(band.Parent, &mb);
    EXPECT_TRUE(band.IsBand());
    EXPECT_TRUE(band.HasMultiBandParent());
    EXPECT_TRUE(band.IsParentClass(ZString("ZLimiterMB")));
    EXPECT_FALSE(band.IsParentClass(ZString("ZMultiBandLimiter")));
  }
  // The master stage is a saturator in its limiter context, its ceiling the answer.
  auto* master = dynamic_cast<ZSaturator*>(mb.Master.get());
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->GetContext().limiterParent);
  EXPECT_EQ(master->Parent, &mb);
  EXPECT_DOUBLE_EQ(mb.GetOutputCeiling(), master->GetOutputCeiling());
  EXPECT_GE(mb.GetOutputCeiling(), 0.0);
  mb.MasterEnabled = false;
  EXPECT_DOUBLE_EQ(mb.GetOutputCeiling(), -1.0);

  // "Slope": -12 .. 12 dB at -3, keyed by its name, stored apart from the parameters.
  const ZDecibelValue& slope = mb.Slope.GetValue();
  EXPECT_DOUBLE_EQ(slope.GetMin(), -12.0);
  EXPECT_DOUBLE_EQ(slope.GetMax(), 12.0);
  EXPECT_DOUBLE_EQ(slope.Get(), -3.0);
  EXPECT_DOUBLE_EQ(slope.GetDefault(), -3.0);
  EXPECT_EQ(mb.Slope.GetKey().ToUtf8(), "Slope");
  EXPECT_EQ(mb.Slope.GetFlagsB() & ZParameterBase::kStored, 0);
  mb.Uninitialize();
}

TEST(LimiterMBConstruction, ModeValueNamesItsThreePositions) {
  ZLimiterModeValue mode(ZValueRef<int32_t>::Own(0));
  EXPECT_EQ(mode.NormalizedToDisplayText(0.0).ToUtf8(), "Manual");
  EXPECT_EQ(mode.NormalizedToDisplayText(0.5).ToUtf8(), "Automatic output gain compensation");
  EXPECT_EQ(mode.NormalizedToDisplayText(1.0).ToUtf8(), "Automatic threshold compensation");
  EXPECT_EQ(mode.IndexOfName(ZString("AUTOMATIC THRESHOLD COMPENSATION")), 2);
  EXPECT_EQ(mode.IndexOfName(ZString("")), 0);
  EXPECT_EQ(mode.IndexOfName(ZString("Loud")), 0);
}

TEST_F(LimiterMBUnit, OffsetsFollowTheBandCountAndTheSlope) {
  for (const double slope : {0.0, -3.0, 6.0, -12.0, 12.0}) {
    SCOPED_TRACE(slope);
    SetSlope(slope);
    Update();
    for (int32_t i = 0; i < 6; ++i) {
      const double centre = LimiterMBCentre(kEdges[i], kEdges[i + 1]);
      // A falling tilt lifts the low end by up to |slope|; a rising one lifts the high end.
      const double expected = slope < 0.0 ? -7.2 + (-slope) * (1.0 - centre)
                                          : -7.2 + slope * centre;
      EXPECT_NEAR(Offset(i), expected, 1e-9) << "band " << i;
      EXPECT_GE(Offset(i), -7.2 - 1e-12);
    }
  }
  // Fewer bands handled: a smaller base offset, the last band reaching up to 20 kHz.
  mb.LimiterBandCount = 2;
  SetSlope(0.0);
  Update();
  EXPECT_NEAR(Offset(0), -3.0, 1e-12);
  EXPECT_NEAR(Offset(1), -3.0, 1e-12);
}

TEST_F(LimiterMBUnit, ModesCompensateTheSummedBandLevels) {
  SetSlope(0.0);
  const double each = std::pow(10.0, -7.2 / 20.0);
  const double sum = 6.0 * each;
  ASSERT_NEAR(sum, 2.6190, 1e-4);
  struct Case {
    int32_t mode;
    double threshold;
    float output;
  };
  const Case cases[] = {
      {ZLimiterModeValue::kOutputCompensation, 1.0, static_cast<float>(1.0 / sum)},
      {ZLimiterModeValue::kThresholdCompensation, 1.0 / sum, 1.0f},
      {ZLimiterModeValue::kManual, 1.0, 1.0f},
      {ZLimiterModeValue::kOutputCompensation, 1.0, 0.3818f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mb.Mode.SetIndex(c.mode);
    Update();
    EXPECT_NEAR(mb.ThresholdCompensation, c.threshold, 1e-12);
    EXPECT_NEAR(mb.OutputGainFactor, c.output, 1e-4f);
  }
  // A band's own relative threshold counts in the sum.
  mb.Mode.SetIndex(ZLimiterModeValue::kThresholdCompensation);
  mb.Band(0).Threshold.GetValue().Set(6.0);
  mb.Band(0).Threshold.ApplyNow();
  Update();
  EXPECT_NEAR(mb.ThresholdCompensation, 1.0 / (5.0 * each + std::pow(10.0, -1.2 / 20.0)), 1e-12);
}

TEST(LimiterMBRack, BandsLimitAtTheCompensatedLevelAfterTheirReSetup) {
  moduletest::ModuleRack rack("LimiterMB", &ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*rack.module);
  mb.SetBandCount(6);
  mb.Slope.GetValue().Set(0.0);
  mb.Slope.ApplyNow();
  mb.Mode.SetIndex(ZLimiterModeValue::kThresholdCompensation);
  rack.Run(moduletest::Noise(1024, 0.5f));
  // Each band's limit level is its share of full scale: the six add up to 1.
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(mb.Band(i).GetLimitLevel(), 1.0 / 6.0, 1e-9) << i;

  // Back to manual: the next re-setup gives each band its plain offset level.
  mb.Mode.SetIndex(ZLimiterModeValue::kManual);
  rack.Run(moduletest::Noise(1024, 0.5f));
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_NEAR(mb.Band(i).GetLimitLevel(), std::pow(10.0, -7.2 / 20.0), 1e-9) << i;

  // The master saturator's "Ceiling" is the container's output ceiling.
  auto& master = static_cast<ZSaturator&>(*mb.Master);
  master.OutputGain.GetValue().Set(-6.0);
  master.OutputGain.ApplyNow();
  rack.Run(moduletest::Noise(512, 0.5f));
  EXPECT_NEAR(mb.GetOutputCeiling(), std::pow(10.0, -6.0 / 20.0), 1e-9);
}

TEST(LimiterMBRack, TheBandRecordsCarryEachBandsGainReduction) {
  moduletest::ModuleRack rack("LimiterMB", &ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*rack.module);
  mb.SetBandCount(2);
  mb.BandLimitParameters[0]->GetValue().Set(std::log10(1000.0));
  mb.BandLimitParameters[0]->ApplyNow();
  mb.ReInitializeCrossover(false);
  // A steady 100 Hz tone: the low band holds it at its limit level (a hold longer than the
  // tone's period, no knee), the high band sees almost nothing and leaves it alone.
  ZLimiter& band = mb.Band(0);
  const auto set = [](auto& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  };
  set(band.KneeSize, 0.0);
  set(band.PeakHold, 0.02);
  set(band.Release, 0.5);
  band.RequestReset();
  constexpr float kAmplitude = 0.9f;
  moduletest::Stereo tone(2, std::vector<float>(512 * 47));
  for (size_t i = 0; i < tone[0].size(); ++i)
    tone[0][i] = tone[1][i] =
        kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 100.0 * i / 48000.0));
  rack.Run(tone);
  const double limit = mb.Band(0).GetLimitLevel();
  ASSERT_LT(limit, 0.8 * kAmplitude);
  const double expected = 20.0 * std::log10(limit / kAmplitude);
  const ZSignalChannels& low = mb.BandGainSignals[0];
  ASSERT_EQ(low.GetLength(), 512);
  ASSERT_EQ(low.GetChannelCount(), 2);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < low.GetLength(); ++i)
      ASSERT_NEAR(20.0 * std::log10(low.GetChannel(c)[i]), expected, 0.1) << c << " " << i;
  const ZSignalChannels& high = mb.BandGainSignals[1];
  for (int32_t i = 0; i < high.GetLength(); ++i) ASSERT_NEAR(high.GetChannel(0)[i], 1.0f, 1e-3);
  EXPECT_EQ(mb.BandGainSignals[2].GetLength(), 0) << "an inactive band sends nothing";
  // The rack's record of the container shows the deepest reduction.
  const auto& record = static_cast<ZModuleRecord&>(*rack.container.Modules[0]);
  EXPECT_NEAR(record.MeterGainReduction.GetValue().Get(), expected, 0.1);

  if (ZAllocationCounter::Available()) {
    std::vector<float> left(512, 0.5f), right(512, 0.5f), outLeft(512), outRight(512);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    const ZAllocationCounter counter;
    rack.container.ProcessBlock(in, out, 512, ZTransportInfo());
    EXPECT_EQ(counter.Count(), 0) << "a block that passes gain signals on allocates nothing";
  }

  // Without the metering switch nothing is sent.
  ZAudioPlugin::SetMeteringEnabled(false);
  rack.Run(moduletest::Noise(512, 0.1f));
  ZAudioPlugin::SetMeteringEnabled(true);
  EXPECT_EQ(low.GetLength(), 0);
}

TEST(LimiterMBRack, OversampledOutputStaysUnderTheMastersCeiling) {
  // The core clips the downsampled output at the container's ceiling, which is the master's.
  moduletest::ModuleRack rack("LimiterMB", &ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*rack.module);
  auto& master = static_cast<ZSaturator&>(*mb.Master);
  master.OutputGain.GetValue().Set(-3.0);
  master.OutputGain.ApplyNow();
  mb.InputGainParameter.GetValue().Set(12.0);
  mb.InputGainParameter.ApplyNow();
  mb.SetOversamplingFactor(2);
  const float ceiling = static_cast<float>(std::pow(10.0, -3.0 / 20.0));
  const moduletest::Stereo out = rack.Run(moduletest::Noise(48000, 1.0f));
  EXPECT_LE(moduletest::Peak(out, 4096), ceiling);
  EXPECT_GT(moduletest::Peak(out, 4096), 0.9f * ceiling);
}

TEST(LimiterMBRack, LatencyStateAndFiniteOutput) {
  moduletest::ModuleRack rack("LimiterMB", &ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*rack.module);
  for (int32_t i = 0; i < mb.GetBandSlotCount(); ++i) {
    mb.Band(i).Attack.GetValue().Set(0.002);
    mb.Band(i).Attack.ApplyNow();
    mb.Band(i).RequestReset();
  }
  rack.Run(moduletest::Noise(512, 0.1f));
  EXPECT_GT(mb.GetLatency(), 0);
  EXPECT_EQ(rack.MeasuredLatency(), mb.GetLatency());

  mb.Mode.SetIndex(ZLimiterModeValue::kOutputCompensation);
  mb.Slope.GetValue().Set(4.5);
  mb.Slope.ApplyNow();
  const auto [stored, reloaded] = rack.RoundTrip("LimiterMB", &ZLimiterMB::Create);
  EXPECT_EQ(stored, reloaded);
  EXPECT_NE(stored.find("LimiterSlope=\"4.5"), std::string::npos);
  EXPECT_NE(stored.find("LimiterMode=\"Automatic output gain compensation\""), std::string::npos);

  // Every parameter of a band, of the master stage and "Slope" at both ends of its range.
  const moduletest::Stereo noise = moduletest::Noise(512, 0.9f, 7);
  std::vector<ZParameter*> parameters = mb.Band(0).GetRegisteredParameters();
  for (ZParameter* p : mb.Master->GetRegisteredParameters()) parameters.push_back(p);
  parameters.push_back(&mb.Slope);
  for (ZParameter* parameter : parameters) {
    for (const double position : {0.0, 1.0}) {
      moduletest::SetKnob(*parameter, position);
      EXPECT_EQ(moduletest::FirstNonFinite(rack.Run(noise)), -1)
          << moduletest::SweepLabel(*parameter) << " at " << position;
    }
  }
}

// Bands of different attacks look ahead by different times: the faster band is delayed to the
// slowest, whose latency the container reports.
TEST(LimiterMBRack, BandsOfDifferentLookAheadsLeaveAligned) {
  moduletest::ModuleRack rack("LimiterMB", &ZLimiterMB::Create);
  auto& mb = static_cast<ZLimiterMB&>(*rack.module);
  mb.SetBandCount(2);
  for (const auto& [band, attack] : {std::pair{0, 0.002}, std::pair{1, 0.01}}) {
    mb.Band(band).Attack.GetValue().Set(attack);
    mb.Band(band).Attack.ApplyNow();
    mb.Band(band).RequestReset();
  }
  // The block after the bands took their attacks finds the lines short.
  rack.Run(moduletest::Noise(1024, 0.1f));
  {
    // They grow off the audio thread, as the container's timer grows them.
    const ZLockGuard processing(mb.GetProcessingLock(), true, true);
    mb.ApplyDeferredChanges();
  }
  const int32_t fast = mb.Band(0).GetLatency();
  const int32_t slow = mb.Band(1).GetLatency();
  ASSERT_LT(fast, slow);
  EXPECT_EQ(mb.GetLatency(), slow);
  ASSERT_TRUE(mb.BandDelays.inUse);
  EXPECT_EQ(mb.BandDelays.Line(0, 0).GetLength(), slow - fast);
}

TEST(LimiterMBStore, SlopeAndModeKeys) {
  ZLimiterMB mb(LimiterMBContext());
  mb.Initialize();
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(mb, item);
  const std::string text = storetest::ToText(item);
  // The default slope is not written; the mode always is.
  EXPECT_EQ(text.find("LimiterSlope"), std::string::npos);
  EXPECT_NE(text.find("LimiterMode=\"Manual\""), std::string::npos);

  struct Case {
    const char* slope;  // null: absent
    const char* mode;   // null: absent
    double expectedSlope;
    int32_t expectedMode;
  };
  const Case cases[] = {
      {nullptr, nullptr, -3.0, 1},
      {"40", "automatic THRESHOLD compensation", 12.0, 2},
      {"-30", "", -12.0, 0},
      {"2.5", "Brickwall", 2.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope != nullptr ? c.slope : "absent");
    item.RemoveAttribute(ZXMLKey("LimiterSlope"));
    item.RemoveAttribute(ZXMLKey("LimiterMode"));
    if (c.slope != nullptr)
      item.SetAttribute(ZXMLKey("LimiterSlope"), ZVariant(std::stod(c.slope)));
    if (c.mode != nullptr)
      item.SetAttribute(ZXMLKey("LimiterMode"), ZVariant(ZString::FromCString(c.mode)));
    mb.Slope.GetValue().Set(7.0);
    mb.Mode.SetIndex(1);
    storetest::LoadFrom(mb, item);
    EXPECT_DOUBLE_EQ(mb.Slope.GetValue().Get(), c.expectedSlope);
    EXPECT_EQ(mb.Mode.GetIndex(), c.expectedMode);
  }
  mb.Uninitialize();
}

// What a product's state carries beside the rack's parameters: the slope, kept apart from them,
// and the mode, which is no parameter.
TEST(LimiterMBStore, ItsDataAloneCarrySlopeAndModeIntoAnotherOne) {
  ZLimiterMB mb(LimiterMBContext());
  ZLimiterMB other(LimiterMBContext());
  mb.Initialize();
  other.Initialize();
  mb.Slope.GetValue().Set(6.0);
  mb.Mode.SetIndex(ZLimiterModeValue::kThresholdCompensation);
  ZXMLItem data(ZString("Module"));
  mb.StoreModuleData(ZStoreContext{ZStoreContext::kStoring, &data});
  other.StoreModuleData(ZStoreContext{0, &data});
  EXPECT_DOUBLE_EQ(other.Slope.GetValue().Get(), 6.0);
  EXPECT_EQ(other.Mode.GetIndex(), ZLimiterModeValue::kThresholdCompensation);
  mb.Uninitialize();
  other.Uninitialize();
}

TEST(LimiterMBStore, StoredThresholdReachesTheMasterSaturator) {
  ZLimiterMB mb(LimiterMBContext());
  mb.Initialize();
  ZString name("Threshold");
  ASSERT_TRUE(mb.ReplaceParameterName(name));
  EXPECT_EQ(name.ToUtf8(), "Saturation - Threshold");
  // The comparison keeps letter case.
  for (const char* other : {"threshold", "Slope", "Threshold2"}) {
    ZString kept = ZString::FromCString(other);
    EXPECT_FALSE(mb.ReplaceParameterName(kept)) << other;
  }
  const int32_t index = mb.FindParameterByName(ZString("Threshold"));
  ASSERT_GE(index, 0);
  EXPECT_EQ(mb.GetHostParameterName(index, true).ToUtf8(), "Saturation - Threshold");
  mb.Uninitialize();
}

}  // namespace
