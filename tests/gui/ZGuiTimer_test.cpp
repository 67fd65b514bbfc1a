#include "gui/ZGuiTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ZException.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"

namespace {

// Notes the fake clock at each tick; may destroy a timer from inside the tick.
class ZTickLog : public ZEventLinks {
 public:
  explicit ZTickLog(ZFakeWindowServices& clock) : clock_(clock) {}
  void OnTick(ZGuiTimerPayload*) {
    ticks.push_back(clock_.NowMs());
    victim.reset();
  }
  std::vector<uint64_t> ticks;
  std::unique_ptr<ZGuiTimer> victim;

 private:
  ZFakeWindowServices& clock_;
};

class ZGuiTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.Initialize();
    fake.SetNow(0);
  }
  void RunFor(uint64_t ms) {
    for (uint64_t i = 0; i < ms; ++i) {
      fake.Advance(1);
      system.Timers().RunDue(fake.NowMs());
    }
  }
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZTickLog log{fake};
};

TEST_F(ZGuiTimerTest, StartRestartsWithTheNewPeriodAndKeepsOneRegistration) {
  ZGuiTimer timer(&system);
  timer.Tick().AddListener(&log, &ZTickLog::OnTick);
  timer.Start(100);
  RunFor(50);
  timer.Start(30);  // the 100 ms registration goes
  RunFor(100);
  EXPECT_EQ(log.ticks, (std::vector<uint64_t>{80, 110, 140}));
  // SetPeriod restarts a running timer; a stopped one keeps the period for its next start.
  timer.SetPeriod(20);
  RunFor(40);
  EXPECT_EQ(log.ticks.back(), 190u);
  timer.Stop();
  timer.SetPeriod(70);
  RunFor(100);
  EXPECT_EQ(log.ticks.size(), 5u);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.Period(), 70);
  EXPECT_TRUE(system.Timers().Empty());
}

TEST_F(ZGuiTimerTest, ATimerDestroyedInItsOwnTickTicksNoMore) {
  log.victim = std::make_unique<ZGuiTimer>(&system);
  log.victim->Tick().AddListener(&log, &ZTickLog::OnTick);
  log.victim->Start(10);
  RunFor(50);
  EXPECT_EQ(log.ticks, std::vector<uint64_t>{10});
  EXPECT_EQ(log.victim, nullptr);
  EXPECT_TRUE(system.Timers().Empty());
}

TEST_F(ZGuiTimerTest, ARefusedRegistrationIsReportedAndALaterStopIsHarmless) {
  ZFakeWindowServices other;
  ZWindowSystem uninitialised(other);
  ZGuiTimer refused(&uninitialised);
  EXPECT_THROW(refused.Start(10), ZException);
  EXPECT_FALSE(refused.IsRunning());
  refused.Stop();
  // Without a window system of its own and no GUI object there is no service at all.
  ZGuiTimer orphan;
  EXPECT_THROW(orphan.Start(10), ZException);
  orphan.Stop();
}

}  // namespace
