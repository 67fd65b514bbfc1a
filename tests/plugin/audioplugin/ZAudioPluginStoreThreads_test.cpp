#include <gtest/gtest.h>

#include <atomic>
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
  plugin.gain.OnAutomationRefresh.AddListener(&probe, &Probe::OnRefresh);
  LoadFrom(plugin, state);
  ASSERT_EQ(probe.lockFree.size(), 1u);
  EXPECT_TRUE(probe.lockFree[0]);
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
