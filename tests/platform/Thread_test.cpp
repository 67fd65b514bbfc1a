#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<uint64_t> routineThread{0};

int32_t Routine(void* argument) {
  routineThread = platform::CurrentThreadId();
  return *static_cast<int32_t*>(argument);
}

TEST(ThreadThreads, ACreatedThreadRunsOnlyAfterResumeAndReturnsItsResult) {
  int32_t result = 42;
  routineThread = 0;
  platform::Thread thread;
  ASSERT_TRUE(thread.CreateSuspended(&Routine, &result));
  EXPECT_TRUE(thread.SetPriority(-2));
  platform::SleepMs(2);
  EXPECT_EQ(routineThread, 0u);
  thread.Resume();
  thread.Join();
  EXPECT_EQ(thread.ExitCode(), 42);
  EXPECT_NE(routineThread, 0u);
  EXPECT_NE(routineThread, platform::CurrentThreadId());
  EXPECT_FALSE(thread.IsCreated());
  EXPECT_FALSE(thread.SetPriority(0));
}

TEST(Thread, IdsAreStablePerThreadAndHardwareConcurrencyIsPositive) {
  EXPECT_EQ(platform::CurrentThreadId(), platform::CurrentThreadId());
  EXPECT_NE(platform::CurrentThreadId(), 0u);
  EXPECT_GE(platform::HardwareConcurrency(), 1);
}

}  // namespace
