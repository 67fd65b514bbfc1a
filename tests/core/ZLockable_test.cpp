#include "core/ZLockable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZSpinWait.h"

namespace {

// Records the calls that reach it.
class RecordingLock final : public ZLockable {
 public:
  bool Lock(bool wait, bool exclusive, bool spin) override {
    ++locks;
    lastWait = wait;
    lastExclusive = exclusive;
    lastSpin = spin;
    return grant;
  }
  void Unlock(bool exclusive) override {
    ++unlocks;
    lastExclusive = exclusive;
  }
  bool grant = true;
  int locks = 0, unlocks = 0;
  bool lastWait = false, lastExclusive = false, lastSpin = true;
};

TEST(ZLockGuard, LocksWithoutSpinAndUnlocksWithTheRecordedKind) {
  RecordingLock lock;
  {
    ZLockGuard guard(lock, true, false);
    EXPECT_EQ(lock.locks, 1);
    EXPECT_TRUE(lock.lastWait);
    EXPECT_FALSE(lock.lastSpin);
    lock.lastExclusive = true;
  }
  EXPECT_EQ(lock.unlocks, 1);
  EXPECT_FALSE(lock.lastExclusive);
}

TEST(ZLockGuard, AFailedLockThrowsAndReleasesNothing) {
  RecordingLock lock;
  lock.grant = false;
  try {
    ZLockGuard guard(lock, false, true);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Could not acquire lock."));
    EXPECT_EQ(e.GetContext(), ZString());
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(lock.unlocks, 0);
}

TEST(ZLockGuard, FromANullPointerNeitherLocksNorUnlocks) {
  { ZLockGuard guard = ZLockGuard::FromPointer(nullptr, true, true); }
  RecordingLock lock;
  { ZLockGuard guard = ZLockGuard::FromPointer(&lock, true, true); }
  EXPECT_EQ(lock.locks, 1);
  EXPECT_EQ(lock.unlocks, 1);
}

// Waiting takes the lock or throws; trying takes it or reports it busy and releases nothing; a
// null lock counts as held.
TEST(ZWaitOrTryLockGuard, WaitsOrOnlyTriesAsAsked) {
  struct Case {
    bool wait, grant, held;
  };
  const Case cases[] = {{true, true, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    RecordingLock lock;
    lock.grant = c.grant;
    {
      const ZWaitOrTryLockGuard guard(&lock, c.wait, false);
      EXPECT_EQ(guard.Held(), c.held) << c.wait << c.grant;
      EXPECT_EQ(lock.lastWait, c.wait);
      EXPECT_FALSE(lock.lastExclusive);
    }
    EXPECT_EQ(lock.unlocks, c.held ? 1 : 0) << c.wait << c.grant;
  }
  RecordingLock refusing;
  refusing.grant = false;
  EXPECT_THROW(ZWaitOrTryLockGuard(&refusing, true, true), ZException);
  EXPECT_EQ(refusing.unlocks, 0);
  EXPECT_TRUE(ZWaitOrTryLockGuard(nullptr, false, true).Held());
}

TEST(ZCriticalSection, IsReentrantForItsHolder) {
  ZCriticalSection section;
  ASSERT_TRUE(section.Lock(true, true, false));
  EXPECT_TRUE(section.Lock(false, true, false));
  EXPECT_TRUE(section.Lock(true, false, true));
  section.Unlock(true);
  section.Unlock(false);
  section.Unlock(true);
  // Free again: a later try takes it afresh.
  EXPECT_TRUE(section.Lock(false, true, false));
  section.Unlock(true);
}

TEST(ZCountingSemaphore, CountsFreeUnitsAndFailsATryWhenNoneIsFree) {
  ZCountingSemaphore semaphore(65535);
  EXPECT_FALSE(semaphore.Lock(false, true, false));
  EXPECT_EQ(semaphore.Count(), 0);
  semaphore.Unlock(true);
  semaphore.Unlock(true);
  EXPECT_EQ(semaphore.Count(), 2);
  EXPECT_TRUE(semaphore.Lock(true, true, false));
  EXPECT_TRUE(semaphore.Lock(false, true, false));
  EXPECT_EQ(semaphore.Count(), 0);
}

TEST(SpinWaitForChange, ReturnsAtOnceWhenTheValuesDiffer) {
  std::atomic<int32_t> watched{1}, expected{2};
  SpinWaitForChange(&watched, &expected, true);
  EXPECT_EQ(watched.load(), 1);
}

TEST(ZLockGuardThreads, ATryOnABusySectionThrowsAndAWaitBlocksUntilItIsFree) {
  ZCriticalSection section;
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    section.Lock(true, true, false);
    held = true;
    while (!release) std::this_thread::yield();
    section.Unlock(true);
  });
  while (!held) std::this_thread::yield();
  EXPECT_THROW(ZLockGuard(section, false, true), ZException);
  release = true;
  { ZLockGuard guard(section, true, true); }
  holder.join();
}

// Another thread's tries fail for as long as any of the holder's entries is left.
TEST(ZCriticalSectionThreads, ATryFailsUntilTheHoldersLastEntryIsLeft) {
  ZCriticalSection section;
  std::atomic<int> step{0};
  std::thread holder([&] {
    section.Lock(true, true, false);
    section.Lock(false, true, false);
    step = 1;
    while (step != 2) std::this_thread::yield();
    section.Unlock(true);
    step = 3;
    while (step != 4) std::this_thread::yield();
    section.Unlock(true);
    step = 5;
  });
  while (step != 1) std::this_thread::yield();
  EXPECT_FALSE(section.Lock(false, true, false));
  step = 2;
  while (step != 3) std::this_thread::yield();
  EXPECT_FALSE(section.Lock(false, true, false));
  step = 4;
  while (step != 5) std::this_thread::yield();
  EXPECT_TRUE(section.Lock(false, true, false));
  section.Unlock(true);
  holder.join();
}

// Waiting and trying threads, each entering again while it holds the section, update a plain
// counter: no update may be lost, and each holder is alone inside (the thread sanitizer checks
// that every hold is ordered after the last one).
TEST(ZCriticalSectionThreads, HoldersAreAloneAndOrderedOneAfterAnother) {
  ZCriticalSection section;
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  int64_t counter = 0;
  std::atomic<int> inside{0}, overlaps{0}, taken{0};
  auto hold = [&] {
    if (inside.fetch_add(1) != 0) ++overlaps;
    section.Lock(true, true, false);
    ++counter;
    section.Unlock(true);
    inside.fetch_sub(1);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const bool waits = (i + t) % 2 == 0;
        if (!section.Lock(waits, true, false)) continue;
        ++taken;
        hold();
        section.Unlock(true);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(counter, taken);
  EXPECT_GE(taken, kThreads * kRounds / 2);
  EXPECT_TRUE(section.Lock(false, true, false));
  section.Unlock(true);
}

TEST(ZCountingSemaphoreThreads, WakesOneSleeperPerUnit) {
  ZCountingSemaphore semaphore(65535);
  std::atomic<int> woken{0};
  std::thread sleepers[3];
  for (auto& sleeper : sleepers)
    sleeper = std::thread([&] {
      semaphore.Lock(true, true, false);
      ++woken;
    });
  for (int i = 0; i < 3; ++i) semaphore.Unlock(true);
  for (auto& sleeper : sleepers) sleeper.join();
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(semaphore.Count(), 0);
}

// Units released in bursts and one by one while waiters come and go: each wake left to a
// sleeper on its way reaches a waiter, so every unit is taken and no waiter stays asleep.
TEST(ZCountingSemaphoreThreads, EveryUnitReachesAWaiterThroughTheWakeChain) {
  constexpr int kWaiters = 6;
  constexpr int kUnitsEach = 1500;
  ZCountingSemaphore semaphore(65535);
  std::atomic<int> taken{0};
  std::vector<std::thread> waiters;
  for (int w = 0; w < kWaiters; ++w)
    waiters.emplace_back([&] {
      for (int i = 0; i < kUnitsEach; ++i) {
        semaphore.Lock(true, true, false);
        taken.fetch_add(1, std::memory_order_relaxed);
      }
    });
  for (int released = 0; released < kWaiters * kUnitsEach; ++released) {
    semaphore.Unlock(true);
    if (released % 7 == 0) std::this_thread::yield();
  }
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(taken.load(), kWaiters * kUnitsEach);
  EXPECT_EQ(semaphore.Count(), 0);
}

}  // namespace
