// The audio path allocates nothing and never waits for the processing lock: blocks with MIDI,
// automation, sub-blocks, sleep and waking, counted through the allocation hooks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZTempHome.h"

namespace {

constexpr int32_t kRealtimeBlock = 512;

// Scales its input by its gain parameter.
class GainPlugin : public ZAudioPlugin {
 public:
  GainPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Gain"), ZString()}) {
    ZParameter::SetupSimple(gain, this, ZString("Gain"), {}, {});
    Initialize();
    SetSampleRate(48000.0);
    HostMaxBlockSize = kRealtimeBlock;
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
    plugin.ProcessBlock(inputs, outputs, kRealtimeBlock, info);
    return counter.Count();
  }

  GainPlugin plugin;
  std::vector<float> left = std::vector<float>(kRealtimeBlock),
                     right = std::vector<float>(kRealtimeBlock);
  std::vector<float> outLeft = std::vector<float>(kRealtimeBlock),
                     outRight = std::vector<float>(kRealtimeBlock);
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
  EXPECT_EQ(outLeft[kRealtimeBlock - 1], 0.25f);
  int silent = 0;
  while (!plugin.IsSleeping() && silent < 400) {
    ASSERT_EQ(Process(0.0f), 0) << "silent block " << silent;
    ++silent;
  }
  ASSERT_TRUE(plugin.IsSleeping());
  EXPECT_EQ(Process(0.0f), 0) << "asleep";
  EXPECT_EQ(Process(0.5f), 0) << "waking";
  EXPECT_FALSE(plugin.IsSleeping());
  EXPECT_NE(outLeft[kRealtimeBlock - 1], 0.0f);
}

// The paths around the plug-in's own processing: oversampling with and without the HQ filter,
// the output limiter, and the bypass crossfade while it fades and while it holds.
struct PathCase {
  const char* name;
  int32_t factor;
  bool hq;
  bool limiter;
};

class RealtimePaths : public Realtime, public ::testing::WithParamInterface<PathCase> {};

void HostEvents(GainPlugin& p) {
  p.ScheduleMIDIEvent(64, 0x00403C90);
  p.SetParameterFromHost(128, 0, 0.5);
}

TEST_P(RealtimePaths, NoBlockAllocates) {
  const PathCase& c = GetParam();
  plugin.HQOversampling.SetNormalized(c.hq ? 1.0 : 0.0);
  plugin.SetOversamplingFactor(c.factor);
  plugin.Limiter = c.limiter ? 1 : 0;
  plugin.Setup();
  ASSERT_EQ(plugin.OversamplingFactor, c.factor);
  for (int block = 0; block < 40; ++block) {
    // The editor's switch, between blocks: fading out, holding, fading back in.
    if (block == 5 || block == 20) plugin.SetBypass(block == 5);
    const float level = block % 8 == 7 ? 0.0f : 0.5f;
    ASSERT_EQ(Process(level, block % 3 == 0 ? &HostEvents : nullptr), 0)
        << c.name << " block " << block;
  }
  EXPECT_GT(plugin.calls, 40);
}

INSTANTIATE_TEST_SUITE_P(Configurations, RealtimePaths,
                         ::testing::Values(PathCase{"plain", 1, false, false},
                                           PathCase{"x2 HQ", 2, true, false},
                                           PathCase{"x4 limited", 4, false, true},
                                           PathCase{"x8 HQ limited", 8, true, true}),
                         [](const auto& info) {
                           return (info.param.factor == 1
                                       ? std::string("Plain")
                                       : "X" + std::to_string(info.param.factor)) +
                                  (info.param.hq ? "HQ" : "") +
                                  (info.param.limiter ? "Limited" : "");
                         });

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
  EXPECT_EQ(outRight[kRealtimeBlock - 1], 0.25f);
}

}  // namespace
