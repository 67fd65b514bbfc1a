// The audio path allocates nothing and never waits for the processing lock: blocks with MIDI,
// automation, sub-blocks, sleep and waking, counted through the allocation hooks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZTempHome.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ZTempHome);

constexpr int32_t kBlock = 512;

// Scales its input by its gain parameter.
class GainPlugin : public ZAudioPlugin {
 public:
  GainPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Gain"), ZString()}) {
    ZParameter::SetupSimple(gain, this, ZString("Gain"), {}, {});
    Initialize();
    SetSampleRate(48000.0);
    HostMaxBlockSize = kBlock;
    SetChannelCount(2);
    Setup();
  }

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    ++calls;
    const auto g = static_cast<float>(gain.GetProcessing());
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = g * inputs[c][i];
  }

  ZNumberParameter gain{ZValueRef<double>::Own(1.0), 0.0, 1.0};
  int calls = 0;
};

class Realtime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZAllocationCounter::Available())
      GTEST_SKIP() << "counting allocations needs a sanitizer runtime";
  }

  // One host block of value in both inputs; the host's own calls on the audio thread (MIDI and
  // automation for the block) are made first, all under the counter.
  int64_t Process(float value, void (*events)(GainPlugin&) = nullptr) {
    std::fill(left.begin(), left.end(), value);
    std::fill(right.begin(), right.end(), value);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ZTransportInfo info;
    info.Tempo = 120.0;
    const ZAllocationCounter counter;
    if (events != nullptr) events(plugin);
    plugin.ProcessBlock(inputs, outputs, kBlock, info);
    return counter.Count();
  }

  GainPlugin plugin;
  std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
  std::vector<float> outLeft = std::vector<float>(kBlock),
                     outRight = std::vector<float>(kBlock);
};

TEST_F(Realtime, TheCounterSeesAllocationsOfThisThreadOnly) {
  std::atomic<int> step{0};
  std::thread other([&] {
    while (step.load() != 1) std::this_thread::yield();
    auto elsewhere = std::make_unique<int>(2);
    step.store(2);
  });
  {
    const ZAllocationCounter counter;
    auto owned = std::make_unique<int>(1);
    step.store(1);
    while (step.load() != 2) std::this_thread::yield();
    EXPECT_EQ(counter.Count(), 1);
  }
  other.join();
}

TEST_F(Realtime, NoBlockAllocatesWhateverItCarries) {
  EXPECT_EQ(Process(0.5f), 0) << "first block";
  EXPECT_EQ(Process(0.5f), 0) << "plain block";
  const int callsBefore = plugin.calls;
  EXPECT_EQ(Process(0.5f,
                    [](GainPlugin& p) {
                      p.ScheduleMIDIEvent(0, 0x00403C90);
                      p.ScheduleMIDIEvent(100, 0x00003C80);
                      p.ScheduleMIDIEvent(300, 0x000001C0);
                      p.SetParameterFromHost(200, 0, 0.25);
                      p.SetParameterFromHost(400, 0, 0.75);
                    }),
            0)
      << "MIDI and automation";
  EXPECT_GT(plugin.calls - callsBefore, 1) << "the block was cut into sub-blocks";
  EXPECT_EQ(Process(0.5f, [](GainPlugin& p) { p.SetParameterFromHost(-1, 0, 0.5); }), 0)
      << "automation without a position";
  EXPECT_EQ(outLeft[kBlock - 1], 0.25f);
  int silent = 0;
  while (!plugin.IsSleeping() && silent < 400) {
    ASSERT_EQ(Process(0.0f), 0) << "silent block " << silent;
    ++silent;
  }
  ASSERT_TRUE(plugin.IsSleeping());
  EXPECT_EQ(Process(0.0f), 0) << "asleep";
  EXPECT_EQ(Process(0.5f), 0) << "waking";
  EXPECT_FALSE(plugin.IsSleeping());
  EXPECT_NE(outLeft[kBlock - 1], 0.0f);
}

using RealtimeThreads = Realtime;

TEST_F(RealtimeThreads, ABusyPluginPassesItsInputThroughWithoutWaiting) {
  std::atomic<bool> held{false}, release{false};
  std::thread setUp([&] {
    plugin.GetProcessingLock().Lock(true, true, false);
    held.store(true);
    while (!release.load()) std::this_thread::yield();
    plugin.GetProcessingLock().Unlock(true);
  });
  while (!held.load()) std::this_thread::yield();
  const int callsBefore = plugin.calls;
  EXPECT_EQ(Process(0.25f), 0);
  release.store(true);
  setUp.join();
  EXPECT_EQ(plugin.calls, callsBefore);
  EXPECT_EQ(outLeft[0], 0.25f);
  EXPECT_EQ(outRight[kBlock - 1], 0.25f);
}

}  // namespace
