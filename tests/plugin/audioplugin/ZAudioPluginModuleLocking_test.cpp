#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZBlockWhileHeld.h"
#include "tests/core/ZTempHome.h"

namespace {

// A module whose direct path records what it saw and writes 1 to its outputs.
class DirectModule : public ZAudioPlugin {
 public:
  DirectModule() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Direct"), ZString()}) {
    SetBusConfiguration(2, 1, 2);
    SetChannelCount(2);
  }

  int32_t ProcessModuleDirect(void* a, void* b, float**, float** outputs, int32_t count,
                              bool shareLock) override {
    seenA = a;
    seenB = b;
    seenShare = shareLock;
    usersDuringCall = GetAutomationLockUsers().load();
    for (int32_t slot = 0; slot < 4; ++slot) {
      if (outputs[slot] != nullptr) std::fill(outputs[slot], outputs[slot] + count, 1.0f);
    }
    return 7;
  }

  void* seenA = nullptr;
  void* seenB = nullptr;
  bool seenShare = false;
  int32_t usersDuringCall = -1;
};

// Output buffers of two stereo buses; the fourth channel pointer is null.
struct Outputs {
  Outputs() : data(3, std::vector<float>(16, 0.5f)) {
    for (int i = 0; i < 3; ++i) pointers[i] = data[i].data();
  }
  std::vector<std::vector<float>> data;
  float* pointers[4] = {};
};

// Holds the module's processing lock on another thread, as a set-up does.
class ForeignHold {
 public:
  explicit ForeignHold(ZAudioPlugin& module) : module_(module) {
    thread_ = std::thread([this] {
      module_.GetProcessingLock().Lock(true, true, false);
      held_.store(true);
      while (!release_.load()) std::this_thread::yield();
      module_.GetProcessingLock().Unlock(true);
    });
    while (!held_.load()) std::this_thread::yield();
  }
  ~ForeignHold() {
    release_.store(true);
    thread_.join();
  }

 private:
  ZAudioPlugin& module_;
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

TEST(ZAudioPluginModuleLocking, TheBaseLeavesTheModuleToTheContainer) {
  ZAudioPlugin module(ZPluginCreationContext{nullptr, ZString("Plain"), ZString()});
  Outputs out;
  EXPECT_EQ(module.ProcessChildLocked(nullptr, nullptr, nullptr, out.pointers, 16, false),
            ZAudioPlugin::kNotHandled);
  EXPECT_EQ(out.data[0][0], 0.5f);
}

TEST(ZAudioPluginModuleLocking, AFreeModuleRunsItsDirectPathAndCountsSharedUsers) {
  DirectModule module;
  int a = 0, b = 0;
  for (const bool share : {false, true}) {
    Outputs out;
    EXPECT_EQ(module.ProcessChildLocked(&a, &b, nullptr, out.pointers, 16, share), 7);
    EXPECT_EQ(module.seenA, &a);
    EXPECT_EQ(module.seenB, &b);
    EXPECT_EQ(module.seenShare, share);
    EXPECT_EQ(module.usersDuringCall, share ? 1 : 0);
    EXPECT_EQ(module.GetAutomationLockUsers().load(), 0);
    EXPECT_EQ(out.data[2][15], 1.0f);
  }
}

TEST(ZAudioPluginModuleLockingThreads, ABusyModuleOutputsSilenceAndReturnsZero) {
  DirectModule module;
  Outputs out;
  {
    ForeignHold hold(module);
    EXPECT_EQ(module.ProcessChildLocked(nullptr, nullptr, nullptr, out.pointers, 16, true), 0);
  }
  for (const auto& channel : out.data) {
    for (float v : channel) ASSERT_EQ(v, 0.0f);
  }
  EXPECT_EQ(module.usersDuringCall, -1);
  EXPECT_EQ(module.GetAutomationLockUsers().load(), 0);
  // Free again: the direct path runs.
  EXPECT_EQ(module.ProcessChildLocked(nullptr, nullptr, nullptr, out.pointers, 16, true), 7);
}

TEST(ZAudioPluginModuleLockingThreads, WithoutLockingTheModuleRunsEvenWhileHeld) {
  DirectModule module;
  module.GetSharedSettings().NoLock = true;
  Outputs out;
  ForeignHold hold(module);
  EXPECT_EQ(module.ProcessChildLocked(nullptr, nullptr, nullptr, out.pointers, 16, true), 7);
  EXPECT_EQ(module.usersDuringCall, 1);
  EXPECT_EQ(out.data[0][0], 1.0f);
}

TEST(ZAudioPluginModuleLockingThreads, ABusyAutomationLockStillProcessesTheBlock) {
  DirectModule module;
  Outputs out;
  int32_t result = -1;
  EXPECT_TRUE(RunBlockWhileHeld(module.GetAutomationLock(), [&] {
    result = module.ProcessChildLocked(nullptr, nullptr, nullptr, out.pointers, 16, true);
  }));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(module.usersDuringCall, 1);
  EXPECT_EQ(module.GetAutomationLockUsers().load(), 0);
  EXPECT_EQ(out.data[0][0], 1.0f);
  EXPECT_EQ(out.data[2][15], 1.0f);
}

}  // namespace
