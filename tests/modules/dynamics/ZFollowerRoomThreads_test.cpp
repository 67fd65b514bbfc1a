// A follower's deferred growth runs on the timer thread while the rack builds its module list:
// the growth asks the instance's memory budget, refuses what does not fit and names the setting
// in the load report, all without meeting the list half built.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "core/ZLockable.h"
#include "modules/dynamics/ZFollowerRoom.h"
#include "modules/dynamics/ZSurgePress.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

TEST(ZFollowerRoomThreads, DeferredGrowthAsksTheBudgetWhileTheRackBuildsItsModules) {
  moduletest::ModuleRack rack("SurgePress", &ZSurgePress::Create, 512, 2);
  ZAudioPluginModular& container = rack.container;
  auto& press = static_cast<ZSurgePress&>(*rack.module);
  const ZModuleTypeEntry& gain = container.AddModuleType(containertest::GainType());
  // The rest of the instance holds all but 2 MB, so that a delay of 10 s (two lines of about
  // 1.9 MB each at 48 kHz) cannot have its room: every growth asks the budget and is refused.
  ZMemoryBudgetShare others;
  container.ClaimMemoryBudget(
      others, detail::kOversamplingBudgetBytes - (int64_t{2} << 20) - container.MemoryBudgetUsed());
  ZSurgePressFollower& follower = press.Followers[0];
  follower.Panel.SetOn(true);
  follower.Delay.GetValue().Set(10.0);
  follower.Delay.ApplyNow();

  constexpr int32_t kEdits = 40;
  std::atomic<bool> edited{false};
  std::atomic<int32_t> tries{0};
  std::atomic<int32_t> grown{0};
  // The timer thread's runs of the module's deferred growth, on until the edits are done and a
  // run has found the locks free.
  std::thread timer([&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!edited.load() || grown.load() == 0) && std::chrono::steady_clock::now() < limit) {
      if (ZResetFollowersLocked(press)) grown.fetch_add(1);
      tries.fetch_add(1);
      std::this_thread::yield();
    }
  });
  // Meanwhile the rack's edits, under the locks a state load takes: a module created in each
  // cell of line 1 in turn, replacing the one there, and the rack routed again; between edits
  // the growth gets a try.
  for (int32_t edit = 0; edit < kEdits; ++edit) {
    {
      const ZLockGuard list(container.GetParameterListLock(), true, true);
      const ZLockGuard processing(container.GetProcessingLock(), true, true);
      const ZLockGuard automation(container.GetAutomationLock(), true, true);
      container.CreateModule({1, edit % 4}, gain);
      container.RebuildRoutingLocked();
    }
    const int32_t seen = tries.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (tries.load() < seen + 2 && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
  }
  edited.store(true);
  timer.join();
  EXPECT_GT(grown.load(), 0);

  // The delay runs at the longest that fits, and its refusal is told once.
  const int32_t length = press.FollowerDelay(0, 0).GetLength();
  EXPECT_GT(length, 0);
  EXPECT_LT(length, static_cast<int32_t>(10.0 * press.GetProcessingSampleRate()));
  EXPECT_LE(container.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  const std::string report = press.GetSharedSettings().LoadMessages.ToUtf8();
  const std::string told = "\"Delay\" of \"";
  ASSERT_NE(report.find(told), std::string::npos) << report;
  EXPECT_EQ(report.find(told, report.find(told) + 1), std::string::npos) << report;

  // Every module that goes gives its claim back: what stays is the rest of the instance's and
  // the routing lines' share.
  {
    const ZLockGuard list(container.GetParameterListLock(), true, true);
    const ZLockGuard processing(container.GetProcessingLock(), true, true);
    const ZLockGuard automation(container.GetAutomationLock(), true, true);
    container.RemoveAllModules();
  }
  EXPECT_EQ(container.MemoryBudgetUsed(), others.Bytes() + container.RoutingLinesShare());
}

}  // namespace
