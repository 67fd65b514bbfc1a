#include "plugin/containers/ZModuleRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;


// The container's host parameters of its modules ("Amp 1 - ...") whose names end with name.
int32_t CountModuleEntries(ZAudioPluginModular& container, const std::string& name) {
  const std::string suffix = " - " + name;
  int32_t n = 0;
  for (int32_t i = 0; i < container.GetParameterEntryCount(); ++i) {
    const std::string full = container.GetHostParameterName(i, true).ToUtf8();
    if (full.rfind("Amp ", 0) == 0 && full.size() >= suffix.size() &&
        full.compare(full.size() - suffix.size(), suffix.size(), suffix) == 0)
      ++n;
  }
  return n;
}

class ZModuleRecordTest : public ModularFixture {
 protected:
  void RebuildHostList() {
    container.ClearParameters();
    container.RebuildParameters(true);
  }
  // One block of count samples at level on two channels into the input meters.
  void MeasureIn(ZModuleRecord& record, float level, int32_t count) {
    std::vector<float> left(static_cast<size_t>(count), level);
    std::vector<float> right(static_cast<size_t>(count), -level / 2);
    const float* channels[2] = {left.data(), right.data()};
    record.MeasureInput(channels, count, 2);
  }
};

TEST_F(ZModuleRecordTest, MetersStartAtTheirFloorsWithTheirNames) {
  ZModuleRecord& record = Create(0, 0);
  EXPECT_EQ(record.MeterIn.GetDisplayName(), ZString("Meters - In"));
  EXPECT_EQ(record.MeterGainReduction.GetDisplayName(), ZString("Meters - Gain reduction"));
  EXPECT_EQ(record.MeterInDb.GetValue().GetMin(), -80.0);
  EXPECT_EQ(record.MeterInDb.GetValue().Get(), -80.0);
  EXPECT_EQ(record.MeterOutDb.GetValue().Get(), -80.0);
  EXPECT_EQ(record.MeterGainReduction.GetValue().GetMin(), -40.0);
  EXPECT_EQ(record.MeterGainReduction.GetValue().Get(), 0.0);
  EXPECT_EQ(record.MeterIn.GetValue().GetInc(), 0.00025);
  EXPECT_EQ(record.MeterIn.GetValue().GetMaxInc(), 0.0025);
}

TEST_F(ZModuleRecordTest, InputMetersRiseToAPeakAndFallAtTheMeterRate) {
  SetUpProcessing();
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  ZModuleRecord& record = Create(0, 0);
  MeasureIn(record, 0.25f, 64);
  EXPECT_DOUBLE_EQ(record.MeterIn.GetValue().Get(), 0.5);
  EXPECT_NEAR(record.MeterInDb.GetValue().Get(), 20.0 * std::log10(0.25), 1e-9);

  // Silence: the level falls 40 dB a second and rests at the floor; the peak decays by
  // e^-1 a second.
  MeasureIn(record, 0.0f, 24000);
  EXPECT_NEAR(record.MeterInDb.GetValue().Get(), 20.0 * std::log10(0.25) - 20.0, 1e-6);
  EXPECT_NEAR(record.MeterIn.GetValue().Get(), 0.5 * std::exp(-0.5), 1e-9);
  MeasureIn(record, 0.0f, 96000);
  EXPECT_EQ(record.MeterInDb.GetValue().Get(), -80.0);
  EXPECT_EQ(record.MeterOutDb.GetValue().Get(), -80.0) << "the output meters were not fed";
}

TEST_F(ZModuleRecordTest, TheInputPeakIsTheLargestMagnitudeOfAnyChannelWithNaNsLeftOut) {
  SetUpProcessing();
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int32_t count;
    float left;
    float right;
    // One sample of the left (channel 0) or right (1) channel set to value.
    int32_t channel;
    int32_t index;
    float value;
    double peak;
  };
  const Case cases[] = {
      {"negative, last of an odd count", 37, 0.1f, 0.2f, 0, 36, -0.6f, 0.6},
      {"on the right", 40, 0.1f, -0.05f, 1, 5, -0.9f, 0.9},
      {"NaNs around it", 19, nan, -0.125f, 0, 3, 0.25f, 0.25},
      {"only NaNs and negative zeros", 33, nan, -0.0f, 0, 0, nan, 0.0},
      {"infinity", 8, 0.5f, 0.5f, 1, 7, -inf, inf},
      {"in a short piece", 3, nan, 0.125f, 0, 2, -0.75f, 0.75},
      {"a single sample", 1, 0.0f, nan, 1, 0, -0.375f, 0.375},
  };
  int32_t stage = 0;
  for (const Case& c : cases) {
    ZModuleRecord& record = Create(0, stage++);
    std::vector<float> left(static_cast<size_t>(c.count), c.left);
    std::vector<float> right(static_cast<size_t>(c.count), c.right);
    (c.channel == 0 ? left : right)[static_cast<size_t>(c.index)] = c.value;
    const float* channels[2] = {left.data(), right.data()};
    record.MeasureInput(channels, c.count, 2);
    EXPECT_NEAR(record.MeterIn.GetValue().Get(), std::min(std::sqrt(c.peak), 1.0), 1e-7)
        << c.what;
    EXPECT_NEAR(record.MeterInDb.GetValue().Get(),
                std::clamp(20.0 * std::log10(std::max(c.peak, 1e-10)), -80.0, 24.0), 1e-6)
        << c.what;
  }
}

TEST_F(ZModuleRecordTest, WithMetersOffNothingIsMeasuredOrOfferedButTheSwitch) {
  SetUpProcessing();
  ZModuleRecord& record = Create(0, 0);
  MeasureIn(record, 0.25f, 64);
  EXPECT_EQ(record.MeterIn.GetValue().Get(), 0.0);
  const float* none[2] = {nullptr, nullptr};
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  record.MeasureOutput(none, 64, 2);
  EXPECT_EQ(record.MeterOutDb.GetValue().Get(), -80.0);

  container.ContainerFlags = 0;
  RebuildHostList();
  EXPECT_EQ(CountModuleEntries(container, "Meters - In"), 0);
  EXPECT_EQ(CountModuleEntries(container, "Enabled"), 1);
}

// The values each meter's posted notification carried, in order.
// Three halving modules in series on line 0: each input meter shows the peak of what the module
// read, also after a muted module (its zeros) and when the level rises in the next block.
TEST_F(ZModuleRecordTest, EachModuleOfAChainMetersTheLinesItRead) {
  SetUpProcessing(64);
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  ZAudioPluginModular::Processor* chain[] = {&Create(0, 0), &Create(0, 1), &Create(0, 2)};
  container.RebuildRoutingLocked();
  struct Case {
    const char* name;
    float level;
    bool muteMiddle;
    double in[3];
  };
  // The meters hold their peaks: levels that rise from block to block show as they are.
  const Case cases[] = {
      {"series", 0.25f, false, {0.25, 0.125, 0.0625}},
      {"muted middle", 0.5f, true, {0.5, 0.25, 0.0}},
      {"louder block", 0.9f, false, {0.9, 0.45, 0.225}},
  };
  for (const Case& test : cases) {
    chain[1]->Mute = test.muteMiddle;
    std::vector<float> left(64, test.level), right(64, -test.level);
    std::vector<float> outLeft(64), outRight(64);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // The meters fall by this block's decay first; zeros leave the muted module's successor
    // at its decayed earlier reading, which the meter rate sets.
    const double decay = container.GetMeters().GetDecay();
    const double before = chain[2]->MeterIn.GetValue().Get() * std::pow(decay, 64);
    container.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
    for (int k = 0; k < 3; ++k) {
      const double expected = test.in[k] > 0.0 ? std::sqrt(test.in[k]) : before;
      EXPECT_NEAR(chain[k]->MeterIn.GetValue().Get(), expected, 1e-6) << test.name << " " << k;
    }
  }
}

// Line 1's first module waits for line 0's delay in a stage delay, which its successor reads:
// an impulse still inside the delay is no input yet.
TEST_F(ZModuleRecordTest, AModuleAfterAStageDelayMetersTheDelayedLines) {
  constexpr int32_t kBlock = 32;
  static_assert(kBlock <= DelayModule::kLatency);
  SetUpProcessing(kBlock);
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  Create(0, 0, delay);
  ZAudioPluginModular::Processor& waiting = Create(1, 0);
  ZAudioPluginModular::Processor& after = Create(1, 1);
  container.RebuildRoutingLocked();
  std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f), outLeft(kBlock), outRight(kBlock);
  left[0] = right[0] = 1.0f;
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  container.ProcessBlock(inputs, outputs, kBlock, ZTransportInfo());
  EXPECT_NEAR(waiting.MeterOut.GetValue().Get(), std::sqrt(GainModule::kGain), 1e-6);
  EXPECT_EQ(after.MeterIn.GetValue().Get(), 0.0);
}

struct MeterPostRecorder : ZEventLinks {
  void OnPosted(ZParameterEvent* event) {
    posted.push_back(static_cast<ZNumberParameter*>(event->sender)->GetValue().Get());
  }
  std::vector<double> posted;
};

TEST_F(ZModuleRecordTest, AnAudioBlocksMetersPostTheirLastValuesWithTheNextDrain) {
  SetUpProcessing();
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  ZModuleRecord& record = Create(0, 0);
  ZNumberParameter* meters[] = {&record.MeterIn, &record.MeterInDb, &record.MeterOut,
                                &record.MeterOutDb};
  MeterPostRecorder recorders[4];
  for (int i = 0; i < 4; ++i)
    meters[i]->OnChangePosted.AddListener(&recorders[i], &MeterPostRecorder::OnPosted);
  std::vector<float> signal(32, 0.5f);
  const float* channels[2] = {signal.data(), signal.data()};
  for (const float level : {0.5f, 0.25f}) {
    std::fill(signal.begin(), signal.end(), level);
    const ZAudioThreadScope block;
    record.MeasureInput(channels, 32, 2);
    record.MeasureOutput(channels, 32, 2);
  }
  for (const MeterPostRecorder& recorder : recorders) EXPECT_TRUE(recorder.posted.empty());
  ZEventQueue::Global().ExecutePendingEvents();
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(recorders[i].posted.size(), 1u) << i;
    EXPECT_EQ(recorders[i].posted[0], meters[i]->GetValue().Get()) << i;
  }

  // A record that goes with its posts owed is left out of the drain.
  {
    const ZAudioThreadScope block;
    record.MeasureOutput(channels, 32, 2);
  }
  container.RemoveAllModules();
  ZEventQueue::Global().ExecutePendingEvents();
}

TEST_F(ZModuleRecordTest, TheHostSeesTheMetersTheModuleHas) {
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  Create(0, 0);
  Create(1, 0).GetModule().HasGainReductionMeter = true;
  RebuildHostList();
  for (const char* meter : {"Meters - In", "Meters - In dB", "Meters - Out", "Meters - Out dB"})
    EXPECT_EQ(CountModuleEntries(container, meter), 2) << meter;
  EXPECT_EQ(CountModuleEntries(container, "Meters - Gain reduction"), 1);
  EXPECT_EQ(CountModuleEntries(container, "Meters - Level detector"), 0);
  EXPECT_EQ(CountModuleEntries(container, "Enabled"), 2);
}

TEST_F(ZModuleRecordTest, TheContainersSignalHandlersFeedTheRecordOfTheSendingModule) {
  SetUpProcessing();
  ZModuleRecord& first = Create(0, 0);
  ZModuleRecord& second = Create(1, 0);
  container.Setup();
  std::vector<float> gain(32, 0.5f);
  const float* channels[1] = {gain.data()};
  container.UpdateGainReductionMeter(second.GetModule(), channels, 32, 1);
  EXPECT_NEAR(second.MeterGainReduction.GetValue().Get(), 20.0 * std::log10(0.5), 1e-9);
  EXPECT_EQ(first.MeterGainReduction.GetValue().Get(), 0.0);
  // The smallest gain of every channel, wherever it lies in the block; a NaN after the first
  // sample is passed over.
  for (const int32_t at : {0, 9, 26}) {
    std::vector<float> deeper(27, 0.9f);
    deeper[3] = std::numeric_limits<float>::quiet_NaN();
    deeper[static_cast<size_t>(at)] = 0.25f;
    const float* pair[2] = {gain.data(), deeper.data()};
    second.MeterGainReduction.GetValue().Set(0.0);
    container.UpdateGainReductionMeter(second.GetModule(), pair, 27, 2);
    EXPECT_NEAR(second.MeterGainReduction.GetValue().Get(), 20.0 * std::log10(0.25), 1e-9) << at;
  }
  container.UpdatePeakMeter(first.GetModule(), channels, 32, 1);
  EXPECT_EQ(first.MeterLevelDetector.GetValue().Get(), 0.5);
  // The largest magnitude of every channel, a NaN left out.
  std::vector<float> louder(32, 0.25f);
  louder[5] = std::numeric_limits<float>::quiet_NaN();
  louder[20] = -0.75f;
  const float* both[2] = {gain.data(), louder.data()};
  container.UpdatePeakMeter(first.GetModule(), both, 32, 2);
  EXPECT_EQ(first.MeterLevelDetector.GetValue().Get(), 0.75);
}

TEST_F(ZModuleRecordTest, ARenamedModuleIsMarked) {
  ZModuleRecord& record = Create(0, 0);
  ZPluginEvent payload{nullptr, &record.GetModule(), nullptr};
  record.GetModule().Renamed.ExecuteImmediately(&payload);
  EXPECT_TRUE(record.Renamed);
}

TEST_F(ZModuleRecordTest, AMIDIOnlyModuleIsNeverActive) {
  ZModuleRecord& record = Create(0, 0);
  EXPECT_TRUE(record.IsActive());
  record.GetModule().MIDIOnly = true;
  EXPECT_FALSE(record.IsActive());
}

}  // namespace
