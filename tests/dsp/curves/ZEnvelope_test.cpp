#include "dsp/curves/ZEnvelope.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "core/ZException.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

void Add(ZEnvelope& envelope, double x, double y, uint8_t flags = ZControlPoint::kDefaultFlags) {
  auto point = std::make_unique<ZControlPoint>(x, y, 0.0);
  point->flags = flags;
  envelope.AppendPoint(std::move(point));
}

Points XY(const ZEnvelope& envelope) {
  Points points;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i)
    points.emplace_back(envelope.GetPoint(i).x, envelope.GetPoint(i).y);
  return points;
}

TEST(ZEnvelope, ANewEnvelopeHasItsDefaults) {
  ZEnvelope envelope;
  EXPECT_EQ(envelope.GetPointCount(), 0);
  EXPECT_EQ(envelope.MinX, 0.0);
  EXPECT_EQ(envelope.MaxX, 1.0);
  EXPECT_EQ(envelope.MinY, 0.0);
  EXPECT_EQ(envelope.MaxY, 1.0);
  EXPECT_TRUE(envelope.Assignable);
  EXPECT_EQ(envelope.GetFlags(), ZEnvelope::kCarriedFlag | ZEnvelope::kKeepCache);
  EXPECT_NE(envelope.GetRevision(), -1);
  const ZControlPoint point(0.25, 0.5, 0.1);
  EXPECT_EQ(point.flags, 0x8C);
  EXPECT_EQ(point.type, 1);
  EXPECT_EQ(point.smoothingType, 0);
}

TEST(ZEnvelope, RevisionBumpsWrapAndNeverHoldMinusOne) {
  const struct {
    int32_t from, to;
  } cases[] = {{-1, 0}, {INT_MAX, INT_MIN}, {INT_MIN, 0}, {-5, 0}, {0, 1}, {41, 42}};
  for (const auto& c : cases) EXPECT_EQ(ZEnvelope::NextRevision(c.from), c.to) << c.from;
}

TEST(ZEnvelope, SetLineMakesTwoFixedPointsAndBumpsTwice) {
  ZEnvelope envelope;
  envelope.SetRevision(10);
  envelope.SetLine(0.2, 0.8);
  EXPECT_EQ(XY(envelope), (Points{{0, 0.2}, {1, 0.8}}));
  EXPECT_EQ(envelope.GetPoint(0).flags, 0x8D);
  EXPECT_EQ(envelope.GetPoint(1).flags, 0x8D);
  EXPECT_EQ(envelope.GetPoint(1).type, 1);
  EXPECT_EQ(envelope.GetRevision(), 12);
  EXPECT_EQ(envelope.GetCachedPoint(1).y, 0.8);
}

TEST(ZEnvelope, PrepareClampsAndPullsMovablePointsLevel) {
  ZEnvelope level;
  Add(level, 0.5, 0.1);
  Add(level, 0.3, 2.0);
  Add(level, 0.7, -1.0);
  level.Prepare();
  EXPECT_EQ(XY(level), (Points{{0.5, 0.1}, {0.5, 1.0}, {0.7, 0.0}}));

  ZEnvelope held;
  Add(held, 0.6, 0.0);
  Add(held, 0.4, 0.0, ZControlPoint::kDefaultFlags | ZControlPoint::kXFixed);
  held.Prepare();
  EXPECT_DOUBLE_EQ(held.GetPoint(0).x, 0.4 - 1e-10);
  EXPECT_EQ(held.GetPoint(1).x, 0.4);

  // A held point out of order is sorted; the bound envelope's copies follow the moved x.
  ZEnvelope sorted;
  sorted.SetFlags(ZEnvelope::kBoundToParameters);
  Add(sorted, 0.8, 0.0, ZControlPoint::kLocked);
  Add(sorted, 0.2, 1.0, ZControlPoint::kLocked);
  Add(sorted, 1.5, 1.0);
  sorted.Prepare();
  EXPECT_EQ(XY(sorted), (Points{{0.2, 1.0}, {0.8, 0.0}, {1.0, 1.0}}));
  EXPECT_EQ(sorted.GetCachedPoint(2).x, 1.0);
}

TEST(ZEnvelope, SortingKeepsOrderWithinTheToleranceButFixedPointsGoFirst) {
  ZEnvelope envelope;
  Add(envelope, 0.5, 1.0);
  Add(envelope, 0.5 + 5e-11, 2.0, ZControlPoint::kXFixed | ZControlPoint::kYFixed);
  Add(envelope, 0.5, 3.0);
  Add(envelope, 0.1, 4.0);
  envelope.SortPoints();
  EXPECT_EQ(envelope.GetPoint(0).y, 4.0);
  EXPECT_EQ(envelope.GetPoint(1).y, 2.0);
  EXPECT_EQ(envelope.GetPoint(2).y, 1.0);
  EXPECT_EQ(envelope.GetPoint(3).y, 3.0);
}

TEST(ZEnvelope, RemovingPoints) {
  ZEnvelope duplicates;
  for (const auto& [x, y] : Points{{0, 0}, {0, 0}, {0, 0}, {1, 1}}) Add(duplicates, x, y);
  duplicates.RemoveDuplicatePoints();
  EXPECT_EQ(XY(duplicates), (Points{{0, 0}, {1, 1}}));

  ZEnvelope selected;
  Add(selected, 0.1, 0, ZControlPoint::kSelected | ZControlPoint::kXFixed);
  Add(selected, 0.2, 0, ZControlPoint::kSelected | ZControlPoint::kLocked);
  Add(selected, 0.3, 0, ZControlPoint::kSelected);
  Add(selected, 0.4, 0, 0);
  EXPECT_EQ(selected.CountSelected(), 3);
  selected.RemoveSelected();
  EXPECT_EQ(XY(selected), (Points{{0.1, 0}, {0.4, 0}}));
  selected.SelectAll();
  EXPECT_EQ(selected.CountSelected(), 2);
  selected.DeselectAll();
  EXPECT_EQ(selected.CountSelected(), 0);

  const int32_t revision = selected.GetRevision();
  EXPECT_THROW(selected.RemovePoint(2, true), ZException);
  EXPECT_THROW(selected.RemovePoint(-1, true), ZException);
  std::unique_ptr<ZControlPoint> kept = selected.RemovePoint(0, true);
  EXPECT_EQ(kept->x, 0.1);
  EXPECT_EQ(selected.GetPointCount(), 1);
  EXPECT_EQ(selected.GetCapacity(), 1);
  EXPECT_EQ(selected.GetRevision(), revision);
}

TEST(ZEnvelope, ShrinkingKeepsTheCountUpToEightThenPowersOfTwo) {
  ZEnvelope envelope;
  for (int i = 0; i < 12; ++i) Add(envelope, i / 12.0, 0);
  envelope.RemovePoint(0, true);
  EXPECT_EQ(envelope.GetCapacity(), 16);
  for (int i = 0; i < 3; ++i) envelope.RemovePoint(0, true);
  EXPECT_EQ(envelope.GetCapacity(), 8);
  envelope.RemovePoint(0, true);
  EXPECT_EQ(envelope.GetCapacity(), 7);
}

TEST(ZEnvelope, FindSegment) {
  ZEnvelope envelope;
  EXPECT_EQ(envelope.FindSegment(0.3), 0);
  for (const double x : {0.0, 0.5, 1.0}) Add(envelope, x, 0);
  const struct {
    double x;
    int32_t segment;
  } cases[] = {{-0.1, -1}, {0.0, 0}, {0.25, 0}, {0.5, 1}, {0.99, 1}, {1.0, 3}, {7.0, 3}};
  for (const auto& c : cases) EXPECT_EQ(envelope.FindSegment(c.x), c.segment) << c.x;
}

TEST(ZEnvelope, CurvatureTexts) {
  const struct {
    int32_t type;
    double c, cx;
    bool integral;
    const char* text;
  } cases[] = {{8, 0.25, 0, true, "4 stairs"},  {8, 0.1, 0, true, "1 stair"},
               {9, 0.5, 0, true, "16 pulses"},  {10, 1.0, 0, false, "64 teeth"},
               {10, 0.1, 0, false, "1 tooth"},  {11, -0.3, 0, false, "6 triangles"},
               {12, 0.0, 0, true, "1 wave"},    {0, 0.35, 0, true, "35%"},
               {5, -0.5, 0, true, "-50%"},      {3, 0.25, -0.5, true, "-50% x 25%"},
               {6, 0.7, 0, true, ""},           {40, 0.7, 0, true, ""}};
  for (const auto& c : cases) {
    ZControlPoint point(0, 0, c.c);
    point.type = c.type;
    point.curvatureX = c.cx;
    point.flags = c.integral ? ZControlPoint::kDefaultFlags : 0;
    EXPECT_EQ(point.GetCurvatureText(), ZString::FromCString(c.text)) << c.text;
  }
  EXPECT_EQ(ZString::FromCString(ZControlPoint::TypeName(ZControlPoint::kSines)), ZString("Sines"));
  EXPECT_EQ(ZControlPoint::Capabilities(ZControlPoint::kFree1), 3);
  EXPECT_EQ(ZControlPoint::Capabilities(13), 0);
}

TEST(ZEnvelope, CopyStyleTakesTypeSmoothingAndStyleFlags) {
  ZControlPoint style(0, 0, 0);
  style.type = 9;
  style.smoothingType = 1;
  style.flags = ZControlPoint::kProportional | ZControlPoint::kSelected;
  ZControlPoint point(1, 2, 0.5);
  point.flags = ZControlPoint::kXFixed | ZControlPoint::kLockSides;
  point.CopyStyle(style);
  EXPECT_EQ(point.type, 9);
  EXPECT_EQ(point.smoothingType, 1);
  EXPECT_EQ(point.flags, ZControlPoint::kXFixed | ZControlPoint::kProportional);
  EXPECT_EQ(point.curvature, 0.5);
}

TEST(ZEnvelope, DefaultPointsKeepTheirPlaceFixedAndSelectionBits) {
  ZControlPoint point(0.25, 0.5, 0.75);
  point.flags = 0xFF;
  point.curvatureX = -0.5;
  point.smoothX1 = 0.125;
  point.type = ZControlPoint::kSines;
  point.SetDefault();
  EXPECT_EQ(point.flags, 0xBF);
  EXPECT_EQ(point.curvature, 0.0);
  EXPECT_EQ(point.curvatureX, 0.0);
  EXPECT_EQ(point.x, 0.25);
  EXPECT_EQ(point.y, 0.5);
  EXPECT_EQ(point.smoothX1, 0.125);
  point.flags = 0x00;
  point.SetDefault();
  EXPECT_EQ(point.flags, ZControlPoint::kDefaultFlags);

  ZEnvelope envelope;
  for (int32_t i = 0; i < ZEnvelope::kCachedPointCount; ++i) {
    ZControlPoint& cached = envelope.GetCachedPoint(i);
    EXPECT_EQ(cached.flags, ZControlPoint::kDefaultFlags) << i;
    cached.flags = ZControlPoint::kSelected | ZControlPoint::kLocked;
    cached.curvature = 0.5;
  }
  envelope.InitInline();
  for (int32_t i = 0; i < ZEnvelope::kCachedPointCount; ++i) {
    EXPECT_EQ(envelope.GetCachedPoint(i).flags, ZControlPoint::kSelected | ZControlPoint::kDefaultFlags)
        << i;
    EXPECT_EQ(envelope.GetCachedPoint(i).curvature, 0.0) << i;
  }
}

TEST(ZEnvelope, CopyFromDropsTheBindingAndDrawsANewRevision) {
  ZEnvelope original;
  original.SetFlags(ZEnvelope::kBoundToParameters | ZEnvelope::kOwnRanges);
  original.Assignable = false;
  original.MinY = -2;
  original.SnapToGridY = true;
  original.SetLine(0.1, 0.9);
  original.GetCachedPoint(31).y = 0.75;
  ZEnvelope copy;
  copy.CopyFrom(original);
  EXPECT_EQ(XY(copy), XY(original));
  EXPECT_EQ(copy.GetFlags(), ZEnvelope::kOwnRanges);
  EXPECT_TRUE(copy.Assignable);
  EXPECT_EQ(copy.MinY, -2);
  EXPECT_TRUE(copy.SnapToGridY);
  EXPECT_EQ(copy.GetCachedPoint(31).y, 0.75);
  copy.GetPoint(0).y = 0.5;
  EXPECT_EQ(original.GetPoint(0).y, 0.1);
}

TEST(ZEnvelope, CopiedPointsAreWholeAtAnyChangeOfCountAndTakeNoNewRecords) {
  ZEnvelope copy;
  copy.ReservePoints(7);
  const int32_t reserved = copy.GetReservedPoints();
  // Longer, as long, shorter, empty, then longer again than the copy holds.
  const int32_t counts[] = {5, 5, 3, 0, 7};
  for (int32_t round = 0; round < 5; ++round) {
    const int32_t count = counts[round];
    SCOPED_TRACE(round);
    ZEnvelope source;
    for (int32_t i = 0; i < count; ++i) {
      Add(source, 0.1 * i, 0.05 * round + 0.01 * i, static_cast<uint8_t>(i + round));
      source.GetPoint(i).type = (i + round) % 13;
      source.GetPoint(i).curvature = 0.1 * round;
      source.GetPoint(i).smoothX1 = 0.01 * i;
    }
    const int32_t revision = copy.GetRevision();
    copy.CopyPointsFrom(source);
    ASSERT_EQ(copy.GetPointCount(), count);
    for (int32_t i = 0; i < count; ++i) {
      const ZControlPoint &p = copy.GetPoint(i), &q = source.GetPoint(i);
      EXPECT_EQ(std::tie(p.x, p.y, p.type, p.flags, p.curvature, p.smoothX1),
                std::tie(q.x, q.y, q.type, q.flags, q.curvature, q.smoothX1));
    }
    EXPECT_NE(copy.GetRevision(), revision);
    EXPECT_EQ(copy.GetReservedPoints(), reserved);
  }
}

TEST(ZEnvelope, FitScaleAndOffset) {
  ZEnvelope envelope;
  envelope.MinY = -1;
  envelope.MaxY = 1;
  for (const auto& [x, y] : Points{{0, 0.2}, {0.5, 0.6}, {1, 0.4}}) Add(envelope, x, y);
  envelope.FitToRange(false);
  EXPECT_NEAR(envelope.GetPoint(0).y, -1, 1e-12);
  EXPECT_NEAR(envelope.GetPoint(1).y, 1, 1e-12);
  EXPECT_NEAR(envelope.GetPoint(2).y, 0, 1e-12);
  const int32_t revision = envelope.GetRevision();
  envelope.ScaleX(2, true);
  EXPECT_EQ(envelope.MaxX, 2);
  EXPECT_EQ(envelope.GetPoint(2).x, 2);
  envelope.Offset(1, 0.5, false);
  EXPECT_EQ(envelope.GetPoint(0).x, 1);
  EXPECT_EQ(envelope.MinX, 0);
  EXPECT_EQ(envelope.GetCachedPoint(0).y, -0.5);
  EXPECT_EQ(envelope.GetRevision(), ZEnvelope::NextRevision(ZEnvelope::NextRevision(revision)));
  EXPECT_TRUE(ZEnvelope().IsConstant(3));
  EXPECT_FALSE(envelope.IsConstant(-0.5));
}

}  // namespace
