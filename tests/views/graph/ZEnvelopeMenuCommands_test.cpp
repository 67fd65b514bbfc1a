#include "views/graph/ZEnvelopeMenuCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZSharedRandom.h"
#include "tests/views/graph/ZWatchedLock.h"
#include "views/graph/ZEnvelopeGraph.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// A layer with an envelope of its own and no editor: the commands need neither window nor menu.
class ZEnvelopeMenuCommandsTest : public ::testing::Test {
 protected:
  void SetPoints(const Points& points, std::initializer_list<uint8_t> flags = {}) {
    Env().RemoveAllPoints();
    const uint8_t* f = flags.begin();
    for (const auto& [x, y] : points) {
      auto p = std::make_unique<ZControlPoint>(x, y, 0.0);
      if (f != flags.end()) p->flags |= *f++;
      Env().AppendPoint(std::move(p));
    }
    Env().Update();
  }
  ZEnvelope& Env() { return *graph.Envelope; }
  ZEnvelopeMenuCommands Commands(std::vector<int32_t> list) {
    return ZEnvelopeMenuCommands(graph, std::move(list));
  }
  ZEnvelopeMenuCommands AllPoints() {
    std::vector<int32_t> all;
    graph.GetWorkingPoints(all);
    return Commands(std::move(all));
  }
  Points Current() {
    Points out;
    for (int32_t i = 0; i < Env().GetPointCount(); ++i)
      out.emplace_back(Env().GetPoint(i).x, Env().GetPoint(i).y);
    return out;
  }
  static void ExpectPoints(const Points& actual, const Points& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << "point " << i;
      EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << "point " << i;
    }
  }

  ZEnvelopeGraph graph;
};

struct ZChangeListener : ZEventLinks {
  void OnChange(ZEnvelopeChange* change) {
    ++fired;
    sender = change->sender;
    index = change->pointIndex;
  }
  int32_t fired = 0;
  const void* sender = nullptr;
  int32_t index = 0;
};

constexpr uint8_t kFixedX = ZControlPoint::kXFixed;
constexpr uint8_t kFixedY = ZControlPoint::kYFixed;
constexpr uint8_t kFixedBoth = kFixedX | kFixedY;

TEST_F(ZEnvelopeMenuCommandsTest, DistributeEvensOutTheInnerListedPoints) {
  SetPoints({{0, 0.5}, {0.1, 0.2}, {0.2, 0.3}, {1, 0.9}});
  EXPECT_TRUE(AllPoints().Distribute());
  ExpectPoints(Current(), {{0, 0.5}, {1.0 / 3, 0.2}, {2.0 / 3, 0.3}, {1, 0.9}});

  // Three listed points out of four: only the middle one moves, to the midpoint of the other two.
  SetPoints({{0, 0}, {0.1, 0.1}, {0.2, 0.2}, {0.9, 0.3}});
  EXPECT_TRUE(Commands({1, 2, 3}).Distribute());
  ExpectPoints(Current(), {{0, 0}, {0.1, 0.1}, {0.5, 0.2}, {0.9, 0.3}});
}

TEST_F(ZEnvelopeMenuCommandsTest, MirrorXMapsTheRangeAndSwapsTheFixedEnds) {
  SetPoints({{0, 0.1}, {0.25, 0.4}, {1, 0.8}}, {kFixedX, 0, kFixedX});
  EXPECT_TRUE(AllPoints().MirrorX());
  ExpectPoints(Current(), {{0, 0.8}, {0.75, 0.4}, {1, 0.1}});

  // A single listed x-fixed point has nothing to swap with.
  SetPoints({{0, 0.1}, {0.5, 0.4}, {1, 0.8}}, {kFixedX, 0, kFixedX});
  EXPECT_TRUE(Commands({0}).MirrorX());
  ExpectPoints(Current(), {{0, 0.1}, {0.5, 0.4}, {1, 0.8}});

  // Other x ranges: x = MaxX - x + MinX.
  Env().MinX = 1.0;
  Env().MaxX = 3.0;
  SetPoints({{1.5, 0.2}, {2.9, 0.7}});
  EXPECT_TRUE(AllPoints().MirrorX());
  ExpectPoints(Current(), {{1.1, 0.7}, {2.5, 0.2}});
}

TEST_F(ZEnvelopeMenuCommandsTest, MirrorYLeavesFixedPointsAndTheOrder) {
  SetPoints({{0, 0.1}, {0.4, 0.3}, {0.6, 0.9}, {1, 0.2}}, {kFixedY, 0, 0, kFixedBoth});
  EXPECT_TRUE(AllPoints().MirrorY());
  ExpectPoints(Current(), {{0, 0.1}, {0.4, 0.7}, {0.6, 0.1}, {1, 0.2}});
}

TEST_F(ZEnvelopeMenuCommandsTest, RandomizeDrawsOncePerFreePointAndStaysInRange) {
  // From state 0 the generator gives r = -1, -0.99802921106993, -0.91673799695371, ...
  Env().MinY = -1.0;
  Env().MaxY = 1.0;
  SetPoints({{0, -0.95}, {0.3, 0.5}, {0.6, 0.2}, {1, 0.0}}, {0, kFixedY, 0, 0});
  // Only the third point is listed: Randomize still moves every point without y fixed.
  ZEnvelopeMenuCommands commands = Commands({2});
  ZSharedRandom::Seed(0);
  EXPECT_TRUE(commands.Randomize());
  // -0.95 + 0.2 x -1 leaves the range and is held at MinY.
  ExpectPoints(Current(), {{0, -1.0},
                           {0.3, 0.5},
                           {0.6, 0.2 + 0.2 * -0.9980292110699297},
                           {1, 0.2 * -0.9167379969537114}});
  EXPECT_EQ(ZSharedRandom::GetState(), ZSharedRandom::Next(ZSharedRandom::Next(
                                           ZSharedRandom::Next(0))));

  Env().MinY = Env().MaxY = 0.5;
  SetPoints({{0, 0.5}, {1, 0.5}});
  EXPECT_TRUE(AllPoints().Randomize());
  ExpectPoints(Current(), {{0, 0.5}, {1, 0.5}});
}

TEST_F(ZEnvelopeMenuCommandsTest, StairsReplaceThePointsAndKeepTheFixedEnds) {
  SetPoints({{0, 0.5}, {0.5, 0.1}, {1, 0.5}}, {kFixedX, 0, kFixedX});
  double values[8];
  for (int32_t i = 0; i < 8; ++i) values[i] = 0.1 * i;
  ZEnvelopeMenuCommands commands = AllPoints();
  EXPECT_TRUE(commands.MakeStairs(8, values));
  ASSERT_EQ(Env().GetPointCount(), 9);
  for (int32_t k = 0; k < 9; ++k) {
    const ZControlPoint& p = Env().GetPoint(k);
    EXPECT_DOUBLE_EQ(p.x, k / 8.0);
    EXPECT_DOUBLE_EQ(p.y, values[k < 8 ? k : 7]);
    EXPECT_EQ(p.type, ZControlPoint::kStairs);
    EXPECT_EQ(p.Is(kFixedX), k == 0 || k == 8) << k;
  }
  EXPECT_EQ(commands.Points().size(), 9u);
  EXPECT_FALSE(commands.MakeStairs(0, values));
  EXPECT_FALSE(commands.MakeStairs(33, values));
}

TEST_F(ZEnvelopeMenuCommandsTest, ClearPointsKeepsFixedPoints) {
  SetPoints({{0, 0}, {0.3, 0.3}, {0.5, 0.2}, {0.7, 0.8}, {1, 1}},
            {kFixedX, 0, kFixedY, 0, kFixedX});
  ZEnvelopeMenuCommands commands = AllPoints();
  EXPECT_TRUE(commands.ClearPoints());
  ExpectPoints(Current(), {{0, 0}, {0.5, 0.2}, {1, 1}});
  EXPECT_EQ(commands.Points().size(), 3u);
}

TEST_F(ZEnvelopeMenuCommandsTest, PointPropertiesChangeOnlyTheListedPoints) {
  SetPoints({{0, 0}, {0.5, 0.5}, {1, 1}});
  for (int32_t i = 0; i < 3; ++i) {
    ZControlPoint& p = Env().GetPoint(i);
    p.curvature = p.curvatureX = 0.4;
    p.smoothX1 = p.smoothX2 = 0.3;
  }
  ZEnvelopeMenuCommands commands = Commands({0, 2});
  EXPECT_TRUE(commands.SetType(ZControlPoint::kSines));
  EXPECT_FALSE(commands.SetType(13));
  EXPECT_TRUE(commands.ClearCurvature());
  EXPECT_TRUE(commands.ClearSmoothing());
  EXPECT_TRUE(commands.SetFasterSmoothing(true));
  EXPECT_TRUE(commands.SetLocked(true));
  EXPECT_TRUE(commands.SetPointFlag(ZControlPoint::kLockSides, false));
  EXPECT_TRUE(commands.SetPointFlag(ZControlPoint::kProportional, false));
  EXPECT_TRUE(commands.SetPointFlag(ZControlPoint::kIntegralCurvature, false));
  for (const int32_t i : {0, 2}) {
    const ZControlPoint& p = Env().GetPoint(i);
    EXPECT_EQ(p.type, ZControlPoint::kSines);
    EXPECT_EQ(p.curvature + p.curvatureX + p.smoothX1 + p.smoothX2, 0.0);
    EXPECT_EQ(p.smoothingType, 1);
    EXPECT_EQ(p.flags, ZControlPoint::kLocked);
  }
  const ZControlPoint& untouched = Env().GetPoint(1);
  EXPECT_EQ(untouched.type, ZControlPoint::kMode2);
  EXPECT_EQ(untouched.curvature, 0.4);
  EXPECT_EQ(untouched.smoothX2, 0.3);
  EXPECT_EQ(untouched.flags, ZControlPoint::kDefaultFlags);
}

TEST_F(ZEnvelopeMenuCommandsTest, EachCommandCountsOneRevisionAndFiresOneChange) {
  ZChangeListener listener;
  Env().OnChange.AddListener(&listener, &ZChangeListener::OnChange);
  int32_t& fired = listener.fired;
  const double values[2] = {0.2, 0.4};
  const std::vector<std::pair<const char*, std::function<bool(ZEnvelopeMenuCommands&)>>> cases = {
      {"distribute", [](auto& c) { return c.Distribute(); }},
      {"randomize", [](auto& c) { return c.Randomize(); }},
      {"mirror x", [](auto& c) { return c.MirrorX(); }},
      {"mirror y", [](auto& c) { return c.MirrorY(); }},
      {"type", [](auto& c) { return c.SetType(3); }},
      {"locked", [](auto& c) { return c.SetLocked(true); }},
      {"clear smoothing", [](auto& c) { return c.ClearSmoothing(); }},
      {"clear points", [](auto& c) { return c.ClearPoints(); }},
      {"stairs", [&](auto& c) { return c.MakeStairs(2, values); }},
  };
  for (const auto& [name, run] : cases) {
    SetPoints({{0, 0.1}, {0.3, 0.2}, {0.6, 0.3}, {1, 0.4}});
    ZEnvelopeMenuCommands commands = AllPoints();
    fired = 0;
    const int32_t revision = Env().GetRevision();
    EXPECT_TRUE(run(commands)) << name;
    EXPECT_EQ(fired, 1) << name;
    EXPECT_EQ(listener.sender, &graph) << name;
    EXPECT_EQ(listener.index, -1) << name;
    EXPECT_EQ(Env().GetRevision(), ZEnvelope::NextRevision(revision)) << name;
  }
  // Settings change single fields without an event.
  fired = 0;
  ZEnvelopeMenuCommands commands = AllPoints();
  commands.SetGlobal(true, true, false);
  EXPECT_TRUE(Env().DrawingMode && Env().SnapToGridX && !Env().SnapToGridY);
  EXPECT_EQ(fired, 0);
}

TEST_F(ZEnvelopeMenuCommandsTest, SnapUnitsFollowTheGridMenusAnswer) {
  ZEnvelopeMenuCommands commands = AllPoints();
  Env().OverrideUnitsX = 7;
  EXPECT_FALSE(commands.StoreSnapUnits(0, -1));  // closed without a choice
  EXPECT_EQ(Env().OverrideUnitsX, 7);
  EXPECT_TRUE(commands.StoreSnapUnits(0, 0));  // "Disable"
  EXPECT_EQ(Env().OverrideUnitsX, 0);
  EXPECT_TRUE(commands.StoreSnapUnits(1, 16));
  EXPECT_EQ(Env().OverrideUnitsY, 16);
  EXPECT_TRUE(commands.StoreSnapUnits(1, 2));
  EXPECT_EQ(Env().OverrideUnitsY, 0);
}

// A lock that is never free.
class ZBusyLock final : public ZLockable {
 public:
  bool Lock(bool, bool, bool) override { return false; }
  void Unlock(bool) override {}
};

TEST_F(ZEnvelopeMenuCommandsTest, ALockThatCannotBeHadChangesNothing) {
  SetPoints({{0, 0.1}, {0.3, 0.2}, {1, 0.4}});
  ZChangeListener listener;
  Env().OnChange.AddListener(&listener, &ZChangeListener::OnChange);
  ZBusyLock busy;
  Env().SetLock(&busy);
  const int32_t revision = Env().GetRevision();
  ZEnvelopeMenuCommands commands = AllPoints();
  EXPECT_FALSE(commands.MirrorY());
  EXPECT_FALSE(commands.ClearPoints());
  Env().SetLock(nullptr);
  ExpectPoints(Current(), {{0, 0.1}, {0.3, 0.2}, {1, 0.4}});
  EXPECT_EQ(listener.fired, 0);
  EXPECT_EQ(Env().GetRevision(), revision);
}

// Mirror Y flips every point between 0.2 and 0.8 at once: a renderer that saw a half-changed
// list would find two heights.
TEST_F(ZEnvelopeMenuCommandsTest, RenderingNeverWaitsAndSeesOnlyWholePointLists) {
  SetPoints({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}, {0.9, 0.2}});
  ZEnvelopeMenuCommands commands = AllPoints();
  int32_t edits = 0;
  const ZRenderWatch watch =
      WatchRendering(Env(), [&](int32_t) { edits += commands.MirrorY() ? 1 : 0; });
  EXPECT_FALSE(watch.waited);
  EXPECT_EQ(watch.torn, 0);
  EXPECT_GT(watch.built, 1);
  EXPECT_GT(edits, 1);
}

}  // namespace
