#include "platform/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Semaphore, NeverExceedsItsMaximumAndATryNeverBlocks) {
  platform::Semaphore semaphore(0, 2);
  EXPECT_FALSE(semaphore.Wait(0));
  EXPECT_TRUE(semaphore.Release(2));
  EXPECT_FALSE(semaphore.Release(1));
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_TRUE(semaphore.Wait(platform::Semaphore::kInfinite));
  EXPECT_FALSE(semaphore.Wait(1));
}

TEST(Event, AutoResetReleasesOneWaitManualResetStaysSet) {
  platform::Event automatic(false, true);
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));
  platform::Event manual(true);
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.Wait(0));
}

TEST(SemaphoreThreads, AWaiterWakesWhenAnotherThreadReleases) {
  platform::Semaphore semaphore(0, 65535);
  std::thread releaser([&] { semaphore.Release(1); });
  EXPECT_TRUE(semaphore.Wait(platform::Semaphore::kInfinite));
  releaser.join();
}

// Waiters that sleep and waiters that find a unit free, releases of one and of several units:
// every unit is taken exactly once and no waiter is left asleep.
TEST(SemaphoreThreads, EveryReleasedUnitIsTakenOnce) {
  constexpr int kWaiters = 4;
  constexpr int kUnitsEach = 2000;
  platform::Semaphore semaphore(0, 65535);
  std::atomic<int> taken{0};
  std::vector<std::thread> waiters;
  for (int w = 0; w < kWaiters; ++w)
    waiters.emplace_back([&] {
      for (int i = 0; i < kUnitsEach; ++i) {
        EXPECT_TRUE(semaphore.Wait(platform::Semaphore::kInfinite));
        taken.fetch_add(1, std::memory_order_relaxed);
      }
    });
  constexpr int kUnits = kWaiters * kUnitsEach;
  for (int released = 0; released < kUnits;) {
    const int units = released % 3 == 0 || released == kUnits - 1 ? 1 : 2;
    if (semaphore.Release(units)) released += units;
  }
  for (std::thread& waiter : waiters) waiter.join();
  EXPECT_EQ(taken.load(), kUnits);
  EXPECT_FALSE(semaphore.Wait(0));
}

}  // namespace
