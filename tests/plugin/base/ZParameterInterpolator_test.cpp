// Scheduling automation points and cutting blocks at them: the value each parameter is set to
// before every sub-block, checked against the ramps written out by hand.

#include "plugin/base/ZParameterInterpolator.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/ZException.h"

namespace {

struct Applied {
  int32_t parameter;
  double value;
};

class RecordingSink : public ZAutomationSink {
 public:
  void ApplyAutomationValue(int32_t parameter, double value) override {
    if (throwZ) throw ZException(ZString(), ZString("no parameter"), 0);
    log.push_back({parameter, value});
    last[parameter] = value;
  }
  std::vector<Applied> log;
  std::map<int32_t, double> last;
  bool throwZ = false;
};

class Interpolation : public ::testing::Test {
 protected:
  ZAutomationEventList events;
  RecordingSink sink;
  ZParameterInterpolator interpolator{events, sink};
};

TEST_F(Interpolation, AnEventInsideTheBlockRampsAcrossTheFirstSubBlock) {
  events.Schedule(7, 128, 0.6, 0.2, false);
  int32_t m = 512;
  EXPECT_EQ(interpolator.Prepare(512, m, 32), 128);
  EXPECT_EQ(sink.last[7], 0.2);
  EXPECT_EQ(events.GetRemainder(), 512);
  EXPECT_EQ(interpolator.Process(128, m), 512);
  EXPECT_EQ(sink.last[7], 0.6);
  EXPECT_EQ(events.GetCount(), 0);
  EXPECT_EQ(events.GetFreeCount(), 1);
  EXPECT_EQ(interpolator.Process(384, m), 512);
  interpolator.Finish();
  EXPECT_EQ(events.GetRemainder(), 0);
}

TEST_F(Interpolation, ABlockLimitedParameterKeepsSubBlocksShort) {
  events.Schedule(1, 128, 0.6, 0.2, true);
  int32_t m = 512;
  EXPECT_EQ(interpolator.Prepare(512, m, 32), 32);
  EXPECT_EQ(m, 32);
  int32_t done = 0;
  int32_t next = 32;
  while (events.GetCount() > 0) {
    ASSERT_LE(next, 32);
    const int32_t h = next;
    next = interpolator.Process(h, m);
    done += h;
    EXPECT_NEAR(sink.last[1], 0.2 + 0.4 * std::min(done, 128) / 128.0, 1e-12);
  }
  EXPECT_EQ(done, 128);
}

TEST_F(Interpolation, AnUnpositionedChangeTakesEffectAtTheBlocksEnd) {
  events.Schedule(3, ZAutomationEventList::kUnpositioned, 1.0, 0.0, false);
  EXPECT_TRUE(events.HasUnpositioned());
  int32_t m = 1024;
  EXPECT_EQ(interpolator.Prepare(256, m, 32), 256);
  EXPECT_FALSE(events.HasUnpositioned());
  EXPECT_EQ(sink.last[3], 0.0);
  interpolator.Process(256, m);
  EXPECT_EQ(sink.last[3], 1.0);
  EXPECT_EQ(events.GetCount(), 0);
}

TEST_F(Interpolation, PointsBeyondTheBlockCarryIntoTheNextOne) {
  events.Schedule(2, 100, 0.5, 0.0, false);
  events.Schedule(2, 300, 1.0, 0.0, false);
  int32_t m = 4096;
  ASSERT_EQ(interpolator.Prepare(256, m, 32), 100);
  EXPECT_EQ(interpolator.Process(100, m), 200);
  EXPECT_EQ(sink.last[2], 0.5);
  const ZAutomationEvent* event = events.Find(2);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->pointCount, 2);
  EXPECT_EQ(event->points[1].position, 200);
  // The chain cuts the block's end short of the next point.
  interpolator.Process(156, m);
  interpolator.Finish();
  ASSERT_EQ(events.GetCount(), 1);
  EXPECT_EQ(event->points[1].position, 44);
  EXPECT_NEAR(sink.last[2], 0.5 + 0.5 * 156 / 200.0, 1e-12);
}

TEST_F(Interpolation, LaterChangesReplaceThoseAfterThem) {
  events.Schedule(4, 100, 0.3, 0.1, false);
  events.Schedule(4, 50, 0.4, 0.1, false);
  events.Schedule(4, 300, 0.5, 0.1, false);
  const ZAutomationEvent* event = events.Find(4);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(event->pointCount, 3);
  const ZAutomationPoint expected[] = {{0, 0.1}, {50, 0.4}, {300, 0.5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(event->points[i].position, expected[i].position);
    EXPECT_EQ(event->points[i].value, expected[i].value);
  }
}

TEST_F(Interpolation, AValueAlreadyAppliedStartsNoRecordAndRecordsAreRecycled) {
  events.Schedule(5, 10, 0.25, 0.25 + 1e-9, false);
  EXPECT_EQ(events.GetCount(), 0);
  events.Schedule(5, 10, 0.5, 0.25, false);
  ZAutomationEvent* first = events.Find(5);
  events.Discard(5);
  events.Schedule(6, 10, 0.5, 0.25, false);
  EXPECT_EQ(events.Find(6), first);
  EXPECT_EQ(events.GetFreeCount(), 0);
}

TEST_F(Interpolation, AJumpRequestAppliesFinalValuesWithoutCuttingTheBlock) {
  events.Schedule(1, 100, 0.4, 0.0, false);
  events.Schedule(1, 200, 0.9, 0.0, false);
  events.Schedule(2, 50, 0.7, 0.0, true);
  interpolator.RequestJump();
  int32_t m = 512;
  EXPECT_EQ(interpolator.Prepare(256, m, 32), 256);
  EXPECT_EQ(m, 512);
  EXPECT_EQ(sink.last[1], 0.9);
  EXPECT_EQ(sink.last[2], 0.7);
  EXPECT_EQ(events.GetCount(), 0);
  EXPECT_FALSE(interpolator.IsJumpRequested());
}

TEST_F(Interpolation, AJumpRequestedWithNothingScheduledIsSpentOnTheNextBlock) {
  interpolator.RequestJump();
  int32_t m = 512;
  EXPECT_EQ(interpolator.Prepare(256, m, 32), 256);
  EXPECT_FALSE(interpolator.IsJumpRequested());
  interpolator.Finish();
  // The block after it ramps again.
  events.Schedule(7, 128, 0.6, 0.2, false);
  EXPECT_EQ(interpolator.Prepare(512, m, 32), 128);
  EXPECT_EQ(sink.last[7], 0.2);
}

TEST_F(Interpolation, AFailingParameterEndsTheOperations) {
  events.Schedule(1, 100, 0.4, 0.0, false);
  sink.throwZ = true;
  int32_t m = 512;
  EXPECT_EQ(interpolator.Prepare(256, m, 32), ZParameterInterpolator::kNoLimit);
  EXPECT_EQ(events.GetRemainder(), 0);
  EXPECT_EQ(interpolator.Process(64, 77), 77);
  interpolator.Finish();
}

TEST(AutomationEvent, HoldsAtMostSixtyFourPoints) {
  ZAutomationEventList events;
  for (int32_t p = 1; p <= 70; ++p) events.Schedule(0, p, p / 100.0, 0.0, false);
  const ZAutomationEvent* event = events.Find(0);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->pointCount, 64);
  EXPECT_EQ(event->points[63].position, 70);
  EXPECT_EQ(event->points[62].position, 62);
}

}  // namespace
