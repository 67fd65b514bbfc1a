#include "core/ZTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ZCountingTimer : public ZTimer {
 public:
  ~ZCountingTimer() override { Stop(); }
  std::atomic<int> ticks{0};
  std::atomic<bool> stopInTick{false};

 protected:
  void OnTimer() override {
    ++ticks;
    if (stopInTick.load()) Stop();
  }
};

bool WaitForTicks(const ZCountingTimer& timer, int count) {
  for (int i = 0; i < 1000 && timer.ticks.load() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return timer.ticks.load() >= count;
}

TEST(ZTimerThreads, TicksUntilStoppedAndNeverAfter) {
  ZCountingTimer a;
  ZCountingTimer b;
  a.Start(2);
  b.Start(3);
  EXPECT_TRUE(a.IsRunning());
  ASSERT_TRUE(WaitForTicks(a, 3));
  ASSERT_TRUE(WaitForTicks(b, 3));
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  const int stoppedAt = a.ticks.load();
  ASSERT_TRUE(WaitForTicks(b, b.ticks.load() + 3));
  EXPECT_EQ(a.ticks.load(), stoppedAt);
  b.Stop();
  // The thread went with the last timer; a new start brings it back.
  a.Start(2);
  EXPECT_TRUE(WaitForTicks(a, stoppedAt + 2));
}

TEST(ZTimerThreads, ATickMayStopItsOwnTimer) {
  ZCountingTimer timer;
  timer.stopInTick.store(true);
  timer.Start(1);
  ASSERT_TRUE(WaitForTicks(timer, 1));
  for (int i = 0; i < 100 && timer.IsRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.ticks.load(), 1);
}

}  // namespace
