#include "modulation/ZEnvelopeParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "dsp/curves/ZEnvelope.h"
#include "plugin/base/ZEntryPositions.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "tests/core/ZBlockWhileHeld.h"

namespace {

class ZPointsPlugin : public ZAudioPluginBase {
 public:
  ZPointsPlugin() : ZAudioPluginBase({nullptr, "Points", "Tools"}) {}
};

// Three free points at x 0.2, 0.3 and 0.4 over y -1..1, the group attached to them.
class ZEnvelopeParametersTest : public ::testing::Test {
 protected:
  ZEnvelopeParametersTest() {
    envelope.MinY = -1.0;
    envelope.RemoveAllPoints();
    for (const double x : {0.2, 0.3, 0.4}) {
      envelope.AddPoint(x, 0.0, ZControlPoint::kMode1, 0.0);
      envelope.GetPoint(envelope.GetPointCount() - 1).flags = ZControlPoint::kDefaultFlags;
    }
    envelope.SetFlags(0);
    envelope.RefreshCachedPoints();
    points.Attach(&plugin, &envelope, ZString("Custom shape"), true);
  }

  ZPointsPlugin plugin;
  ZEnvelope envelope;
  ZEnvelopeParameters points;
};

TEST_F(ZEnvelopeParametersTest, IndicesAddressPointComponentsByName) {
  ASSERT_EQ(points.GetProxyCount(), 128);
  EXPECT_EQ(points.GetProxy(9).GetName(false), ZString("Point 3 Y"));
  EXPECT_EQ(points.GetProxy(0).GetName(false), ZString("Point 1 X"));
  EXPECT_EQ(points.GetProxy(127).GetName(false), ZString("Point 32 smoothness"));
  EXPECT_EQ(points.GetName(-1), ZString());
  EXPECT_EQ(points.GetValue(-1), 0.0);
  // The middle point: x 0.3 of 0..1, y 0 of -1..1.
  EXPECT_DOUBLE_EQ(points.GetProxy(4).GetNormalized(), 0.3);
  EXPECT_DOUBLE_EQ(points.GetProxy(5).GetNormalized(), 0.5);
  EXPECT_EQ(points.GetProxy(12).GetNormalized(), 0.0) << "no fourth point";
  EXPECT_FALSE(points.GetProxy(12).SetNormalized(0.5));
}

// X stays between the live neighbours; a point's flags hold the components they fix.
TEST_F(ZEnvelopeParametersTest, WritesKeepTheOrderAndRespectThePointsFlags) {
  EXPECT_TRUE(points.SetValue(4, 0.5));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, 0.4 - 1e-10);
  EXPECT_TRUE(points.SetValue(4, 0.0));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).x, 0.2 + 1e-10);
  struct Case {
    uint8_t flags;
    bool x, y, curvature, smoothness;  // which components move
  };
  for (const Case& c : {Case{ZControlPoint::kYFixed, true, false, true, true},
                        Case{ZControlPoint::kXFixed, false, true, true, true},
                        Case{ZControlPoint::kLocked, false, false, false, false}}) {
    ZControlPoint& point = envelope.GetPoint(1);
    point.flags = c.flags;
    point.x = 0.3;
    point.y = point.curvature = point.smoothX1 = point.smoothX2 = 0.0;
    for (int32_t component = 0; component < 4; ++component) points.SetValue(4 + component, 0.75);
    EXPECT_EQ(point.x != 0.3, c.x) << int(c.flags);
    EXPECT_EQ(point.y != 0.0, c.y) << int(c.flags);
    EXPECT_EQ(point.curvature != 0.0, c.curvature) << int(c.flags);
    EXPECT_EQ(point.smoothX1 != 0.0 && point.smoothX2 != 0.0, c.smoothness) << int(c.flags);
  }
}

// Processing writes move the cached copy that rendering reads; host writes move the live point
// and refresh the copies unless the envelope keeps its cache.
TEST_F(ZEnvelopeParametersTest, ProcessingMovesTheCacheAndHostEditsTheLivePoints) {
  const int32_t revision = envelope.GetRevision();
  points.GetProxy(5).Changed(1.0);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 1.0);
  EXPECT_EQ(envelope.GetPoint(1).y, 0.0);
  EXPECT_NE(envelope.GetRevision(), revision);
  EXPECT_DOUBLE_EQ(points.GetProxy(5).GetAppliedNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(points.GetProxy(5).GetNormalized(), 0.5);
  EXPECT_TRUE(points.GetProxy(5).SetNormalized(0.25));
  EXPECT_EQ(envelope.GetPoint(1).y, -0.5);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, -0.5);
  envelope.SetFlags(ZEnvelope::kKeepCache);
  points.SetValue(5, 1.0);
  EXPECT_EQ(envelope.GetPoint(1).y, 1.0);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, -0.5);
}

// An edit announced for one point refreshes that point's four parameters (and through them its
// cached copy); with the keep-cache bit the other copies stay as they were.
TEST_F(ZEnvelopeParametersTest, AnnouncedEditsRefreshTheNamedPointsParameters) {
  envelope.SetFlags(ZEnvelope::kKeepCache);
  envelope.GetPoint(0).y = 0.5;
  envelope.GetPoint(1).y = 0.5;
  ZEnvelopeChange change{nullptr, nullptr, 1};
  envelope.OnChange.ExecuteImmediately(&change);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.5);
  EXPECT_EQ(envelope.GetCachedPoint(0).y, 0.0);
  change.pointIndex = -1;
  envelope.OnChange.ExecuteImmediately(&change);
  EXPECT_EQ(envelope.GetCachedPoint(0).y, 0.5);
}

TEST_F(ZEnvelopeParametersTest, TextsArePercentages) {
  const auto read = [&](int32_t index, const char* text) {
    double normalized = -1.0;
    return points.ReadValueText(index, ZString::FromCString(text), normalized) ? normalized : -1.0;
  };
  EXPECT_DOUBLE_EQ(read(6, "50"), 0.75);  // curvature
  EXPECT_DOUBLE_EQ(read(7, "50"), 0.5);   // smoothness
  EXPECT_DOUBLE_EQ(read(4, "30"), 0.3);   // X
  EXPECT_EQ(read(4, "loud"), -1.0);       // no value: not taken
  EXPECT_EQ(points.ValueToText(6, 0.25), ZString("-50.0%"));
  EXPECT_EQ(points.ValueToText(7, 0.005), ZString("0.50%"));
  envelope.GetPoint(1).curvature = -0.5;
  EXPECT_EQ(points.GetProxy(6).GetValueText(), ZString("-50.0%"));
  EXPECT_EQ(points.GetProxy(5).GetValueText(), ZString("50.0%"));
  // A point the envelope does not have shows the text of its position, as the host sees it.
  EXPECT_EQ(points.GetProxy(12).GetValueText(),
            points.GetProxy(12).NormalizedToText(points.GetProxy(12).GetNormalized()));
}

TEST_F(ZEnvelopeParametersTest, TheHostTableTakesTheProxiesWithTheFrontPointsFirst) {
  envelope.AddPoint(0.9, 0.0, ZControlPoint::kMode1, 0.0);  // more than 32 points stay unreached
  for (int32_t i = 0; i < 36; ++i) envelope.AddPoint(0.95, 0.0, ZControlPoint::kMode1, 0.0);
  ZEnvelopeParameters front;
  front.FrontOption = true;
  front.Version = 150000;
  ZEnvelope other;
  front.Attach(&plugin, &other, ZString("Second"), true);
  plugin.Initialize();
  ASSERT_EQ(plugin.GetParameterEntryCount(), 256);
  EXPECT_EQ(plugin.GetHostParameterCount(), 20);
  EXPECT_STREQ(plugin.GetParameterEntry(0).GetHostName(), "Second - Point 1 X");
  EXPECT_EQ(plugin.GetParameterEntry(0).GetParameter()->GetVersion(), 150000);
  EXPECT_TRUE(envelope.HasFlag(ZEnvelope::kBoundToParameters));
  EXPECT_EQ(points.GetProxyCount(), 128);
  EXPECT_FALSE(points.SetValue(128, 0.5));
}

// Read in runs, the list's positions are what each entry reads alone, also where a run meets
// another source or its length limit.
TEST_F(ZEnvelopeParametersTest, PositionsReadInRunsAreWhatEachEntryReadsAlone) {
  for (int32_t i = 0; i < 12; ++i)
    envelope.AddPoint(0.5 + 0.04 * i, 0.0, ZControlPoint::kMode1, 0.0);
  ZEnvelope other;
  other.AddPoint(0.5, 0.25, ZControlPoint::kMode1, 0.0);
  // The host table puts its first points' proxies first; the entry list keeps them after the
  // other source's, in the order the groups were attached.
  ZEnvelopeParameters second;
  second.FrontOption = true;
  second.Attach(&plugin, &other, ZString("Second"), true);
  plugin.Initialize();
  ASSERT_EQ(plugin.GetParameterEntryCount(), 256);
  ASSERT_EQ(plugin.GetParameterEntry(20).GetParameter(), &points.GetProxy(20));
  ASSERT_EQ(plugin.GetParameterEntry(148).GetParameter(), &second.GetProxy(20));
  for (int32_t point = 0; point < envelope.GetPointCount(); ++point) {
    envelope.GetPoint(point).y = 0.05 * point - 0.5;
    envelope.GetPoint(point).curvature = 0.5;
  }
  // From entry 0 the runs end at their length limit, at the sources' border; from entry 16 a
  // run meets the other source part way.
  for (const int32_t start : {0, 16}) {
    ZEntryPositions positions(plugin);
    for (int32_t i = start; i < plugin.GetParameterEntryCount(); ++i)
      EXPECT_EQ(positions.At(i), plugin.GetParameterEntry(i).GetParameter()->GetNormalized())
          << start << " " << i;
  }
}

// Counts the holds taken of it.
class ZCountingLock final : public ZLockable {
 public:
  bool Lock(bool wait, bool exclusive, bool spin) override {
    ++holds;
    return section_.Lock(wait, exclusive, spin);
  }
  void Unlock(bool exclusive) override { section_.Unlock(exclusive); }

  int32_t holds = 0;

 private:
  ZCriticalSection section_;
};

TEST_F(ZEnvelopeParametersTest, ARunOfValuesTakesTheEnvelopesLockOnce) {
  ZCountingLock counting;
  envelope.SetLock(&counting);
  const int32_t ys[] = {1, 5, 9};
  double values[3];
  points.GetValues(ys, 3, values);
  EXPECT_EQ(counting.holds, 1);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(values[k], points.GetValue(ys[k])) << k;
  envelope.SetLock(nullptr);
}

TEST_F(ZEnvelopeParametersTest, ProxiesLiveOnlyWhileTheEnvelopeIsAssignable) {
  envelope.Assignable = false;
  EXPECT_FALSE(points.IsModulated(plugin));
  EXPECT_TRUE(points.UpdateItems());
  EXPECT_EQ(points.GetProxyCount(), 0);
  EXPECT_FALSE(points.UpdateItems());
  // Without proxies an edit still reaches the cache.
  envelope.GetPoint(0).y = 0.75;
  ZEnvelopeChange change{nullptr, nullptr, -1};
  envelope.OnChange.ExecuteImmediately(&change);
  EXPECT_EQ(envelope.GetCachedPoint(0).y, 0.75);
  EXPECT_EQ(points.GetValue(1), 0.0);
  envelope.Assignable = true;
  EXPECT_TRUE(points.UpdateItems());
  EXPECT_EQ(points.GetProxyCount(), 128);
}

// A host delivering point changes on its audio thread while an editor holds the envelope's lock.
class ZEnvelopeParametersThreads : public ZEnvelopeParametersTest {
 protected:
  void SetUp() override {
    SetGlobalEventLockEnabled(true);
    envelope.SetLock(&lock);
  }
  void TearDown() override {
    envelope.SetLock(nullptr);
    SetGlobalEventLockEnabled(false);
  }
  double CachedY(int32_t point) const { return envelope.GetCachedPoint(point).y; }

  ZCriticalSection lock;
};

TEST_F(ZEnvelopeParametersThreads, BlockWritesThatFindTheLockBusyWaitAndKeepTheirOrder) {
  // Point 2's Y twice and point 3's Y: the latest value of each waits.
  EXPECT_TRUE(RunBlockWhileHeld(lock, [&] {
    points.SetProcessingValue(5, 0.75);
    points.SetProcessingValue(9, 0.25);
    points.SetProcessingValue(5, 1.0);
  }));
  EXPECT_EQ(CachedY(1), 0.0);
  EXPECT_EQ(CachedY(2), 0.0);
  // The next block's write lands after them, never under them.
  std::thread next([&] {
    const ZAudioThreadScope block;
    points.SetProcessingValue(9, 0.75);
  });
  next.join();
  EXPECT_EQ(CachedY(1), 1.0);
  EXPECT_EQ(CachedY(2), 0.5);

  // With no later write, the next drain of parked notifications applies what waits.
  EXPECT_TRUE(RunBlockWhileHeld(lock, [&] { points.SetProcessingValue(1, 0.25); }));
  EXPECT_EQ(CachedY(0), 0.0);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(CachedY(0), -0.5);
}

// A run read at once sees the points as one hold of the lock found them: an edit made under the
// lock is read whole or not at all.
TEST_F(ZEnvelopeParametersThreads, ARunReadAtOnceSeesAnEditWholeOrNotAtAll) {
  const int32_t ys[] = {1, 5, 9};
  std::atomic<bool> done{false};
  std::thread editor([&] {
    for (int32_t round = 0; round < 2000; ++round) {
      const ZLockGuard guard(lock, true, true);
      const double y = round % 2 == 0 ? 0.5 : -0.5;
      for (int32_t point = 0; point < 3; ++point) envelope.GetPoint(point).y = y;
    }
    done = true;
  });
  int32_t torn = 0;
  do {
    double values[3];
    points.GetValues(ys, 3, values);
    if (values[0] != values[1] || values[1] != values[2]) ++torn;
  } while (!done);
  editor.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
