#include "core/ZTimer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/ZAudioThreadScope.h"
#include "platform/RealtimeWatch.h"
#include "tests/ZBoundedWait.h"
#include "tests/core/ZCountingTimer.h"

namespace {

bool WaitForTicks(const ZCountingTimer& timer, int count) {
  return ZPollUntil([&timer, count] { return timer.ticks.load() >= count; });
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
  EXPECT_TRUE(ZPollUntil([&timer] { return !timer.IsRunning(); }));
  EXPECT_EQ(timer.ticks.load(), 1);
}

// Timers on request tick only when asked, once per request served: one asked from inside an
// audio block (where the request must not wait or report an offence) and one asked before it
// was started both tick; their silent neighbours never do.
TEST(ZTimerThreads, TimersOnRequestTickOnlyWhenAsked) {
  static std::atomic<int> offences{0};
  platform::realtime::SetObserver([](platform::realtime::Offence) { offences.fetch_add(1); });
  ZCountingTimer silent[8];
  for (ZCountingTimer& timer : silent) timer.StartOnRequest(1);
  ZCountingTimer asked;
  asked.StartOnRequest(1);
  {
    const ZAudioThreadScope block;
    asked.RequestTick();
  }
  ZCountingTimer early;
  early.RequestTick();
  early.StartOnRequest(1);
  ASSERT_TRUE(WaitForTicks(asked, 1));
  ASSERT_TRUE(WaitForTicks(early, 1));
  asked.RequestTick();
  ASSERT_TRUE(WaitForTicks(asked, 2));
  // Stopping waits out any tick under way, so the counts are final.
  asked.Stop();
  early.Stop();
  for (ZCountingTimer& timer : silent) timer.Stop();
  platform::realtime::SetObserver(nullptr);
  EXPECT_EQ(offences.load(), 0);
  EXPECT_EQ(asked.ticks.load(), 2);
  EXPECT_EQ(early.ticks.load(), 1);
  for (const ZCountingTimer& timer : silent) EXPECT_EQ(timer.ticks.load(), 0);
}

// A request stays marked until its tick; one made inside the tick asks for the next tick and is
// not lost with the mark.
TEST(ZTimerThreads, ARequestMadeInsideTheTickBringsTheNextTick) {
  ZCountingTimer timer;
  timer.askAgainInTicks.store(2);
  timer.StartOnRequest(1);
  timer.RequestTick();
  ASSERT_TRUE(WaitForTicks(timer, 3));
  timer.Stop();
  EXPECT_EQ(timer.ticks.load(), 3);
}

}  // namespace
