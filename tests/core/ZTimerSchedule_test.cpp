#include "core/ZTimerSchedule.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/ZTimer.h"

namespace {

using Clock = ZTimerSchedule::Clock;
using std::chrono::milliseconds;

// The schedule only compares addresses.
ZTimer* Fake(int index) { return reinterpret_cast<ZTimer*>(0x1000 + 0x100 * index); }

const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);

// Many timers on request and none asked: nothing is due, so the thread sleeps without a
// time-out however much time passes.
TEST(ZTimerSchedule, TimersOnRequestThatNoOneAskedAreNeverDue) {
  ZTimerSchedule schedule;
  for (int i = 0; i < 130; ++i)
    schedule.Add(Fake(i), milliseconds(50), ZTimerSchedule::Kind::kOnRequest, kStart);
  EXPECT_EQ(schedule.NextDue(), ZTimerSchedule::kNever);
  EXPECT_EQ(schedule.TakeDue(kStart + std::chrono::hours(24)), nullptr);
}

// A request is served a period after it; requests before that tick join it (a burst is one
// tick), and a request after the tick waits its own period.
TEST(ZTimerSchedule, ARequestIsServedAPeriodAfterItAndABurstIsOneTick) {
  ZTimerSchedule schedule;
  schedule.Add(Fake(0), milliseconds(50), ZTimerSchedule::Kind::kOnRequest, kStart);
  schedule.Add(Fake(1), milliseconds(50), ZTimerSchedule::Kind::kOnRequest, kStart);
  const Clock::time_point asked = kStart + milliseconds(700);
  for (const int after : {0, 1, 10, 49}) schedule.Request(Fake(0), asked + milliseconds(after));
  EXPECT_EQ(schedule.NextDue(), asked + milliseconds(50));
  EXPECT_EQ(schedule.TakeDue(asked + milliseconds(49)), nullptr);
  EXPECT_EQ(schedule.TakeDue(asked + milliseconds(50)), Fake(0));
  EXPECT_EQ(schedule.TakeDue(asked + milliseconds(51)), nullptr);
  EXPECT_EQ(schedule.NextDue(), ZTimerSchedule::kNever);

  schedule.Request(Fake(0), asked + milliseconds(60));
  EXPECT_EQ(schedule.NextDue(), asked + milliseconds(110));
  EXPECT_EQ(schedule.TakeDue(asked + milliseconds(110)), Fake(0));
  EXPECT_EQ(schedule.NextDue(), ZTimerSchedule::kNever);
}

// Periodic timers keep ticking on their grid; a late thread drops what it missed rather than
// ticking back to back. A request changes nothing for them, and a removed timer is never due.
TEST(ZTimerSchedule, PeriodicTimersTickOnTheirGridWhetherAskedOrNot) {
  ZTimerSchedule schedule;
  schedule.Add(Fake(0), milliseconds(100), ZTimerSchedule::Kind::kPeriodic, kStart);
  schedule.Add(Fake(1), milliseconds(50), ZTimerSchedule::Kind::kOnRequest, kStart);
  schedule.Request(Fake(0), kStart);
  EXPECT_EQ(schedule.NextDue(), kStart + milliseconds(100));
  EXPECT_EQ(schedule.TakeDue(kStart + milliseconds(100)), Fake(0));
  EXPECT_EQ(schedule.NextDue(), kStart + milliseconds(200));
  EXPECT_EQ(schedule.TakeDue(kStart + milliseconds(450)), Fake(0));
  EXPECT_EQ(schedule.NextDue(), kStart + milliseconds(450));

  schedule.Request(Fake(1), kStart + milliseconds(420));
  schedule.Remove(Fake(0));
  EXPECT_FALSE(schedule.Contains(Fake(0)));
  EXPECT_EQ(schedule.NextDue(), kStart + milliseconds(470));
  EXPECT_EQ(schedule.TakeDue(kStart + milliseconds(470)), Fake(1));
  EXPECT_EQ(schedule.NextDue(), ZTimerSchedule::kNever);
}

}  // namespace
