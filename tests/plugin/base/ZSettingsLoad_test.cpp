#include "plugin/base/ZSettingsLoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "tests/plugin/base/ZTestPlugin.h"

namespace {

// Counts the hooks and notes whether the plug-in's locks were free when they ran.
class ZLoadedPlugin : public ZTestPlugin {
 public:
  void OnSettingsLoaded() override {
    ++settingsLoaded;
    hooksSawLocksFree = hooksSawLocksFree && !LockedElsewhere();
    ZTestPlugin::OnSettingsLoaded();
  }
  void RefreshEditorIfPending() override { ++refreshes; }

  // Whether another thread finds each of the load's locks taken.
  bool LockedElsewhere() {
    bool taken = true;
    std::thread other([&] {
      for (ZLockable* lock : {static_cast<ZLockable*>(&GetParameterListLock()), &GetProcessingLock(),
                              &GetAutomationLock()}) {
        if (!lock->Lock(false, true, false)) continue;
        lock->Unlock(true);
        taken = false;
      }
    });
    other.join();
    return taken;
  }

  int settingsLoaded = 0;
  int refreshes = 0;
  bool hooksSawLocksFree = true;
};

class ZSettingsLoadTest : public ::testing::Test {
 protected:
  ZSettingsLoadTest() {
    auto owned = std::make_unique<ZLoadedPlugin>();
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), "VST3");
    plugin->GetUndoHistory().SetLockCounter(0);  // what a top-level plug-in's start does
  }

  ZFakeHost host;
  ZLoadedPlugin* plugin = nullptr;
};

using ZSettingsLoadThreads = ZSettingsLoadTest;

TEST_F(ZSettingsLoadThreads, TheBodyRunsUnderTheLocksMutedAndTheHooksAfterThem) {
  const int32_t counter = plugin->LoadCounter().load();
  ZSettingsLoad load(*plugin, ZSettingsLoad::kUndoStep | ZSettingsLoad::kSettingsHooks);
  // The undo step is there before the caller keeps what its rollback needs.
  EXPECT_TRUE(plugin->GetUndoHistory().IsUndoAvailable());
  bool lockedInBody = false;
  load.Run(
      [&] {
        lockedInBody = plugin->LockedElsewhere();
        EXPECT_EQ(plugin->LoadCounter().load(), counter + 1);
        EXPECT_EQ(plugin->GetUndoHistory().GetLockCounter(), 1);
        plugin->gain.SetNormalized(0.5);
      },
      {});
  EXPECT_TRUE(lockedInBody);
  EXPECT_EQ(plugin->LoadCounter().load(), counter);
  EXPECT_EQ(plugin->GetUndoHistory().GetLockCounter(), 0);
  EXPECT_EQ(plugin->settingsLoaded, 1);
  EXPECT_EQ(plugin->refreshes, 1);
  EXPECT_TRUE(plugin->hooksSawLocksFree);
  EXPECT_FALSE(plugin->LockedElsewhere());
}

TEST_F(ZSettingsLoadTest, AFailedLoadIsPutBackUnderTheLocksAndItsErrorPassesOn) {
  ZSettingsLoad load(*plugin, ZSettingsLoad::kUndoStep | ZSettingsLoad::kSettingsHooks |
                                  ZSettingsLoad::kClearHistory);
  int rollbacks = 0;
  bool rollbackMuted = false;
  bool rollbackLocked = false;
  EXPECT_THROW(load.Run(
                   [&] {
                     plugin->gain.SetNormalized(0.75);
                     throw ZException(ZString(), ZString("Refused."), 0);
                   },
                   [&] {
                     ++rollbacks;
                     rollbackMuted = plugin->LoadCounter().load() > 0;
                     rollbackLocked = plugin->LockedElsewhere();
                     plugin->gain.SetNormalized(0.0);
                   }),
               ZException);
  EXPECT_EQ(rollbacks, 1);
  EXPECT_TRUE(rollbackMuted);
  EXPECT_TRUE(rollbackLocked);
  EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.0);
  // Neither the hooks nor the emptying of the history follow a failed load.
  EXPECT_EQ(plugin->settingsLoaded, 0);
  EXPECT_EQ(plugin->refreshes, 0);
  EXPECT_TRUE(plugin->GetUndoHistory().IsUndoAvailable());
  EXPECT_FALSE(plugin->LockedElsewhere());
}

}  // namespace
