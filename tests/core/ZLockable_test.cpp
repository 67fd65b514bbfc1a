#include "core/ZLockable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
  section.Unlock(true);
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

}  // namespace
