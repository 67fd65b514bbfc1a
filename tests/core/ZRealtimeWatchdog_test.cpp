// The watchdog that the real-time tests stand on: what it must see inside an audio block, what
// it must leave alone outside one, and the stack it keeps of the first offence.

#include "tests/core/ZRealtimeWatchdog.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZReadWriteLock.h"
#include "core/ZSpinWait.h"

namespace {

using Offence = ZRealtimeWatchdog::Offence;

// Two offences: the allocation and its release, both inside the block.
void AllocateInsideBlock() {
  const ZAudioThreadScope block;
  auto made = std::make_unique<int>(7);
  EXPECT_EQ(*made, 7);
}

class ZRealtimeWatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ZRealtimeWatchdog::Available())
      GTEST_SKIP() << "watching the heap needs a sanitizer runtime";
  }
};

TEST_F(ZRealtimeWatchdogTest, CountsWhatABlockMustNotDoAndNothingOutsideOne) {
  ZRealtimeWatchdog watchdog;
  ZCriticalSection section;
  ZReadWriteLock shared;
  {
    auto outside = std::make_unique<int>(1);
    const ZLockGuard waited(section, true, true);
    const ZLockGuard read(shared, true, false);
  }
  EXPECT_EQ(watchdog.Total(), 0);
  EXPECT_EQ(watchdog.Report(), "");

  AllocateInsideBlock();
  {
    const ZAudioThreadScope block;
    // Tried forms are what a block may do.
    { const ZTryLockGuard tried(section, true); }
    { const ZTryLockGuard tried(shared, false); }
    EXPECT_EQ(watchdog.Count(Offence::kBlockingWait), 0);
    { const ZLockGuard waited(section, true, true); }
    { const ZLockGuard read(shared, true, false); }
    // A wait that outlasts its back-off pass.
    EXPECT_FALSE(ZBackoffPass(false, [] { return false; }));
  }
  EXPECT_EQ(watchdog.Count(Offence::kAllocation), 2);
  EXPECT_EQ(watchdog.Count(Offence::kBlockingWait), 2);
  EXPECT_EQ(watchdog.Count(Offence::kLongWait), 1);
  const std::string report = watchdog.Report();
  EXPECT_NE(report.find("first: allocations"), std::string::npos) << report;
  EXPECT_NE(report.find("ZRealtimeWatchdog_test.cpp:"), std::string::npos) << report;

  watchdog.Reset();
  EXPECT_EQ(watchdog.Total(), 0);
  EXPECT_EQ(watchdog.Report(), "");
}

// Entering a section that the thread holds can never wait, whether the hold began inside the
// block or before it.
TEST_F(ZRealtimeWatchdogTest, EnteringAHeldSectionAgainIsNoWait) {
  ZRealtimeWatchdog watchdog;
  ZCriticalSection before, inside;
  const ZLockGuard outer(before, true, true);
  {
    const ZAudioThreadScope block;
    const ZTryLockGuard tried(inside, true);
    ASSERT_TRUE(tried.Held());
    { const ZLockGuard again(inside, true, true); }
    { const ZLockGuard again(before, true, true); }
  }
  EXPECT_EQ(watchdog.Count(Offence::kBlockingWait), 0);
}

TEST_F(ZRealtimeWatchdogTest, SeesABlockOnAnyThread) {
  ZRealtimeWatchdog watchdog;
  std::thread audio([] { AllocateInsideBlock(); });
  audio.join();
  EXPECT_EQ(watchdog.Count(Offence::kAllocation), 2);
}

}  // namespace
