#include "core/ZReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Runs f on another thread and returns its result.
bool OnOtherThread(const std::function<bool()>& f) {
  bool result = false;
  std::thread([&] { result = f(); }).join();
  return result;
}

TEST(ZReadWriteLock, TheOwnerTakesExclusiveAndSharedHoldsAgainAndReleasesThemSeparately) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, true, false));
  EXPECT_TRUE(lock.Lock(false, true, false));
  EXPECT_TRUE(lock.Lock(false, false, false));
  EXPECT_EQ(lock.ExclusiveDepth(), 2);
  EXPECT_EQ(lock.SharedHolds(), 1);
  lock.Unlock(true);
  EXPECT_NE(lock.Owner(), 0u);
  lock.Unlock(true);
  EXPECT_EQ(lock.Owner(), 0u);
  lock.Unlock(false);
  EXPECT_EQ(lock.ReaderCount(), 0);
}

TEST(ZReadWriteLock, ASoleSharedHolderMayTakeItExclusively) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, false, false));
  EXPECT_TRUE(lock.Lock(false, true, false));
  lock.Unlock(true);
  lock.Unlock(false);
}

TEST(ZReadWriteLock, ReleasingTheLastSharedHoldRemovesTheEntryAndAStrangerReleaseChangesNothing) {
  ZReadWriteLock lock;
  lock.Lock(true, false, false);
  lock.Lock(true, false, false);
  lock.Unlock(false);
  EXPECT_EQ(lock.ReaderCount(), 1);
  lock.Unlock(false);
  EXPECT_EQ(lock.ReaderCount(), 0);
  lock.Unlock(false);
  EXPECT_EQ(lock.ReaderCount(), 0);
}

TEST(ZReadWriteLockThreads, ASecondReaderMakesTheUpgradeFailOrWait) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, false, false));
  std::atomic<bool> otherHolds{false}, release{false};
  std::thread other([&] {
    lock.Lock(true, false, false);
    otherHolds = true;
    while (!release) std::this_thread::yield();
    lock.Unlock(false);
  });
  while (!otherHolds) std::this_thread::yield();
  EXPECT_FALSE(lock.Lock(false, true, false));
  EXPECT_EQ(lock.WaitingWriters(), 0);
  release = true;
  EXPECT_TRUE(lock.Lock(true, true, false));  // waits until the other reader has gone
  other.join();
  lock.Unlock(true);
  lock.Unlock(false);
}

TEST(ZReadWriteLockThreads, WaitingWritersStopNewReadersButNotThoseAlreadyInside) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, false, false));
  std::atomic<bool> writerDone{false};
  std::thread writer([&] {
    lock.Lock(true, true, false);
    writerDone = true;
    lock.Unlock(true);
  });
  while (lock.WaitingWriters() == 0) std::this_thread::yield();
  // A shared holder gets more at once; a thread that holds nothing is refused a try.
  EXPECT_TRUE(lock.Lock(false, false, false));
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, false, false); }));
  EXPECT_FALSE(writerDone);
  lock.Unlock(false);
  lock.Unlock(false);
  writer.join();
  EXPECT_TRUE(writerDone);
  EXPECT_EQ(lock.Owner(), 0u);
}

TEST(ZReadWriteLockThreads, ExcludesWritersFromEachOtherAndFromReadersUnderContention) {
  ZReadWriteLock lock;
  int64_t value = 0;  // guarded by the lock: TSan reports any unguarded access
  std::atomic<int32_t> readersInside{0};
  std::atomic<bool> violation{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const bool exclusive = (i + t) % 4 == 0;
        lock.Lock(true, exclusive, t % 2 == 0);
        if (exclusive) {
          if (readersInside.load() != 0) violation = true;
          ++value;
          // Re-entry keeps working under contention.
          lock.Lock(true, false, false);
          lock.Unlock(false);
        } else {
          ++readersInside;
          volatile int64_t seen = value;
          (void)seen;
          --readersInside;
        }
        lock.Unlock(exclusive);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(violation);
  EXPECT_EQ(value, 6 * 500);
  EXPECT_EQ(lock.ReaderCount(), 0);
  EXPECT_EQ(lock.Owner(), 0u);
}

}  // namespace
