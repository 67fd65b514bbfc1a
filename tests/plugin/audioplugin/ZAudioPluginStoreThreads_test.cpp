#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

using namespace storetest;

namespace {

constexpr int32_t kStoreBlock = 64;

void SetUpForBlocks(StorePlugin& plugin) {
  plugin.Initialize();
  plugin.SetSampleRate(48000.0);
  plugin.HostMaxBlockSize = kStoreBlock;
  plugin.SetChannelCount(2);
  plugin.Setup();
}

// One block of 0.25 on both channels; returns the output samples.
std::vector<float> ProcessBlock(StorePlugin& plugin) {
  std::vector<float> left(kStoreBlock, 0.25f), right(kStoreBlock, 0.25f);
  std::vector<float> outLeft(kStoreBlock), outRight(kStoreBlock);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  plugin.ProcessBlock(inputs, outputs, kStoreBlock, ZTransportInfo());
  outLeft.insert(outLeft.end(), outRight.begin(), outRight.end());
  return outLeft;
}

TEST(ZAudioPluginStoreThreads, ABlockThatFindsTheLoadRunningPassesItsInputThrough) {
  StorePlugin plugin;
  SetUpForBlocks(plugin);
  for (float sample : ProcessBlock(plugin)) ASSERT_EQ(sample, 0.125f);  // gain 0.25 doubled

  std::vector<float> during;
  plugin.GetProcessingLock().Lock(true, true, false);
  std::thread audio([&] { during = ProcessBlock(plugin); });
  audio.join();
  plugin.GetProcessingLock().Unlock(true);
  ASSERT_EQ(during.size(), 2u * kStoreBlock);
  for (float sample : during) ASSERT_EQ(sample, 0.25f);
}

TEST(ZAudioPluginStoreThreads, StatesLoadWhileTheAudioThreadProcesses) {
  StorePlugin plugin(2);
  SetUpForBlocks(plugin);
  ZXMLItem states[2] = {ZXMLItem(ZString("Root")), ZXMLItem(ZString("Root"))};
  plugin.gain.SetNormalized(0.5);
  plugin.parts[0]->value = 0.5;
  StoreInto(plugin, states[0]);
  plugin.gain.SetNormalized(0.25);
  plugin.parts[0]->value = 0.0;
  StoreInto(plugin, states[1]);

  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread audio([&] {
    while (!done.load()) {
      // Processed at either gain, or passed through while a load holds the lock.
      for (float sample : ProcessBlock(plugin))
        if (sample != 0.25f && sample != 0.125f) ++wrong;
    }
  });
  for (int i = 0; i < 40; ++i) LoadFrom(plugin, states[i % 2]);
  done.store(true);
  audio.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(plugin.gain.GetNormalized(), 0.25);
  EXPECT_EQ(plugin.LoadCounter().load(), 0);
}

// The first save marks the settings established in the byte whose sleep bits every block reads.
TEST(ZAudioPluginStoreThreads, TheFirstSaveWhileTheAudioThreadProcesses) {
  StorePlugin plugin;
  SetUpForBlocks(plugin);
  ASSERT_TRUE(plugin.SleepOnSilenceApplies());
  ASSERT_EQ(plugin.OptionFlagsL & ZAudioPlugin::kSettingsEstablished, 0);
  std::atomic<bool> started{false}, done{false};
  std::thread audio([&] {
    while (!done.load()) {
      ProcessBlock(plugin);
      started.store(true);
    }
  });
  while (!started.load()) std::this_thread::yield();
  ZXMLItem state(ZString("Root"));
  StoreInto(plugin, state);
  done.store(true);
  audio.join();
  EXPECT_NE(plugin.OptionFlagsL & ZAudioPlugin::kSettingsEstablished, 0);
  EXPECT_TRUE(plugin.SleepOnSilenceApplies());
}

// A load writes the state it would put back before it takes the processing lock, so that the
// audio thread loses as few blocks as it can.
TEST(ZAudioPluginStoreThreads, ALoadKeepsTheLockOnlyForTheLoadItself) {
  StorePlugin plugin(1);
  SetUpForBlocks(plugin);
  plugin.parts[0]->value = 0.5;
  ZXMLItem state(ZString("Root"));
  StoreInto(plugin, state);
  std::vector<bool> lockFree;
  plugin.parts[0]->whileStoring = [&] {
    bool free = false;
    std::thread audio([&] {
      ZTryLockGuard processing(plugin.GetProcessingLock(), false);
      free = processing.Held();
    });
    audio.join();
    lockFree.push_back(free);
  };
  LoadFrom(plugin, state);
  ASSERT_FALSE(lockFree.empty());
  EXPECT_TRUE(lockFree.front()) << "the state to put back is written outside the lock";
}

// The host and the editor hear of a load once its locks are released: a host that calls back
// into the plug-in, or waits for its own audio thread, never meets a block held up by the load.
TEST(ZAudioPluginStoreThreads, ALoadIsAnnouncedOnceBlocksCanRunAgain) {
  StorePlugin plugin;
  SetUpForBlocks(plugin);
  ZXMLItem state(ZString("Root"));
  StoreInto(plugin, state);
  struct Probe : ZEventLinks {
    void OnRefresh(ZParameterEvent*) {
      bool free = false;
      std::thread audio([&] {
        const ZTryLockGuard processing(plugin->GetProcessingLock(), false);
        const ZTryLockGuard automation(plugin->GetAutomationLock(), false);
        free = processing.Held() && automation.Held();
      });
      audio.join();
      lockFree.push_back(free);
    }
    StorePlugin* plugin = nullptr;
    std::vector<bool> lockFree;
  } probe;
  probe.plugin = &plugin;
  plugin.gain.OnAutomationRefresh().AddListener(&probe, &Probe::OnRefresh);
  LoadFrom(plugin, state);
  ASSERT_EQ(probe.lockFree.size(), 1u);
  EXPECT_TRUE(probe.lockFree[0]);
}

// A plug-in class that makes stand-ins of itself; the plug-in's own load (not its stand-in's)
// runs whileLoading under the load's locks.
class StandInPlugin : public StorePlugin {
 public:
  StandInPlugin() { ++alive; }
  ~StandInPlugin() override { --alive; }
  std::unique_ptr<ZAudioPlugin> CreateStandIn() const override {
    ++made;
    return std::make_unique<StandInPlugin>();
  }
  void OnSettingsRead() override {
    if (!StandsIn && whileLoading) whileLoading();
    StorePlugin::OnSettingsRead();
  }

  std::function<void()> whileLoading;
  static inline std::atomic<int> alive{0};
  static inline std::atomic<int> made{0};
};

// Gain 0.125 plays 0.25 as 0.0625; the state to load has gain 0.75 (0.375 out).
struct StandInCase {
  StandInCase() {
    SetUpForBlocks(plugin);
    plugin.gain.SetNormalized(0.75);
    StoreInto(plugin, next);
    plugin.gain.SetNormalized(0.125);
    plugin.whileLoading = [this] {
      std::thread audio([this] { during = ProcessBlock(plugin); });
      audio.join();
    };
  }

  StandInPlugin plugin;
  ZXMLItem next{ZString("Root")};
  std::vector<float> during;
};

void ExpectAll(const std::vector<float>& block, float sample) {
  ASSERT_EQ(block.size(), 2u * kStoreBlock);
  for (float s : block) ASSERT_EQ(s, sample);
}

// While audio runs, a block that meets the load plays the settings from before it instead of
// passing through; the blocks after play the loaded ones, and the stand-in is gone.
TEST(ZAudioPluginStoreThreads, BlocksDuringALoadPlayTheSettingsFromBeforeIt) {
  StandInCase test;
  ExpectAll(ProcessBlock(test.plugin), 0.0625f);
  const int64_t dry = test.plugin.GetDryBlockCount();
  const int made = StandInPlugin::made.load();
  LoadFrom(test.plugin, test.next);
  EXPECT_EQ(StandInPlugin::made.load(), made + 1);
  ExpectAll(test.during, 0.0625f);
  EXPECT_EQ(test.plugin.GetDryBlockCount(), dry);
  EXPECT_EQ(StandInPlugin::alive.load(), 1);
  ExpectAll(ProcessBlock(test.plugin), 0.375f);
}

// Before the first block (a project opening) a load makes no stand-in: blocks meeting it pass
// through as before.
TEST(ZAudioPluginStoreThreads, ALoadBeforeAnyBlockMakesNoStandIn) {
  StandInCase test;
  const int made = StandInPlugin::made.load();
  LoadFrom(test.plugin, test.next);
  EXPECT_EQ(StandInPlugin::made.load(), made);
  ExpectAll(test.during, 0.25f);
  ExpectAll(ProcessBlock(test.plugin), 0.375f);
}

// A load that fails part-way withdraws the stand-in too: the previous settings are back whole
// and the plug-in plays them.
TEST(ZAudioPluginStoreThreads, AFailedLoadHandsTheBlocksBackToThePreviousSettings) {
  StandInCase test;
  ExpectAll(ProcessBlock(test.plugin), 0.0625f);
  test.plugin.failAfterRead = true;
  EXPECT_THROW(LoadFrom(test.plugin, test.next), ZException);
  ExpectAll(test.during, 0.0625f);
  EXPECT_EQ(test.plugin.gain.GetNormalized(), 0.125);
  EXPECT_EQ(StandInPlugin::alive.load(), 1);
  ExpectAll(ProcessBlock(test.plugin), 0.0625f);
}

// The engine options are saved while the audio thread reads them for every block.
TEST(ZAudioPluginStoreThreads, SavesRunBesideTheAudioThread) {
  StorePlugin plugin;
  SetUpForBlocks(plugin);
  plugin.GetSharedSettings().MaxLFOBlockSize = 32;
  // The first store of all marks the settings as established in a flag byte that the audio
  // thread reads; that one-time write is not what this test is about.
  ZXMLItem first(ZString("Root"));
  StoreInto(plugin, first);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load()) ProcessBlock(plugin);
  });
  for (int i = 0; i < 40; ++i) {
    ZXMLItem document(ZString("Root"));
    StoreInto(plugin, document);
  }
  done.store(true);
  audio.join();
  EXPECT_EQ(plugin.GetSharedSettings().MaxLFOBlockSize.load(), 32);
}

}  // namespace
