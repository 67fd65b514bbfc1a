#include "core/ZEditSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Each hold taken on another thread while the edit lock is held here, and whether it was had.
TEST(ZEditSectionThreads, TheEditLockAloneKeepsExclusiveHoldsOutAndLetsSharedOnesIn) {
  ZEditSection section;
  ASSERT_TRUE(section.EditLock().Lock(false, true, false));
  bool shared = false, exclusive = true;
  std::thread other([&] {
    shared = section.Lock(false, false, false);
    if (shared) section.Unlock(false);
    exclusive = section.Lock(false, true, false);
    if (exclusive) section.Unlock(true);
  });
  other.join();
  EXPECT_TRUE(shared);
  EXPECT_FALSE(exclusive);
  section.EditLock().Unlock(true);

  // A missed exclusive try held nothing: another thread now has either hold at once.
  std::thread later([&] {
    exclusive = section.Lock(false, true, false);
    if (exclusive) section.Unlock(true);
  });
  later.join();
  EXPECT_TRUE(exclusive);
}

TEST(ZEditSectionThreads, AnExclusiveHoldKeepsOutTheEditLockAndSharedHoldsToo) {
  ZEditSection section;
  ASSERT_TRUE(section.Lock(true, true, false));
  // Re-entrant for the holder, in either kind.
  ASSERT_TRUE(section.Lock(false, false, false));
  section.Unlock(false);
  bool edits = true, shared = true;
  std::thread other([&] {
    edits = section.EditLock().Lock(false, true, false);
    if (edits) section.EditLock().Unlock(true);
    shared = section.Lock(false, false, false);
    if (shared) section.Unlock(false);
  });
  other.join();
  EXPECT_FALSE(edits);
  EXPECT_FALSE(shared);
  section.Unlock(true);
}

}  // namespace
