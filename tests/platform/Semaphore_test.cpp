#include "platform/Semaphore.h"

#include <gtest/gtest.h>

#include <thread>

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

}  // namespace
