#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendRowsWide.h"
#include "draw/raster/ZCircle.h"
#include "draw/raster/ZCoverageStamp.h"
#include "tests/draw/ZDrawerFailures.h"
#include "tests/draw/ZShapeCoverage.h"

namespace M = ZBlendModes;

namespace {

// Adds (±a, ±b) and (±b, ±a) around (cx, cy) with coverage c.
void AddOctants(ZCoverageMap& map, int32_t cx, int32_t cy, int32_t a, int32_t b, int32_t c) {
  for (int32_t sx : {-1, 1})
    for (int32_t sy : {-1, 1}) {
      map[{cx + sx * a, cy + sy * b}] = c;
      map[{cx + sx * b, cy + sy * a}] = c;
    }
}

// Pixels that differ from each other in every byte.
void MixedBackground(ZBitmap& bitmap) {
  for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i)
    bitmap.Pixels()[i] = 0x40000000u + i * 2654435761u;
}

ZCoverageMap DrawnCircle(int32_t radius, ZRect clip = ZRect{0, 0, 40, 40}) {
  ZBitmap bitmap = ClearedBitmap(41, 41);
  ZDrawerToZBitmap drawer(&bitmap);
  drawer.SetClipRect(clip);
  drawer.Circle(ZPoint{20, 20}, radius, kShapeColor, M::Copy);
  return Coverages(bitmap);
}

ZCoverageMap DrawnDisc(int32_t radius, ZRect clip, int32_t centre = 20) {
  ZBitmap bitmap = ClearedBitmap(41, 41);
  ZDrawerToZBitmap drawer(&bitmap);
  drawer.SetClipRect(clip);
  drawer.FillCircle(ZPoint{centre, centre}, radius, kShapeColor, M::Copy);
  return Coverages(bitmap);
}

ZCoverageMap Inside(const ZCoverageMap& map, const ZRect& clip) {
  ZCoverageMap inside;
  for (const auto& [at, c] : map)
    if (at.first >= clip.x1 && at.first <= clip.x2 && at.second >= clip.y1 &&
        at.second <= clip.y2)
      inside[at] = c;
  return inside;
}

}  // namespace

TEST(ZCircle, OutlinePixelsAndCoveragesLeaveCoverageZeroPositionsUntouched) {
  // Each pixel as (a, b, coverage), standing for (±a, ±b) and (±b, ±a) around the centre.
  // Radius 1's diagonal neighbours, radius 5's (±3, ±5) and (±4, ±4) lie at coverage 0: the
  // outline leaves them as they were.
  const struct {
    int32_t radius;
    size_t pixels;
    std::vector<std::array<int32_t, 3>> octants;
  } cases[] = {
      {1, 4, {{0, 1, 255}}},
      {2, 16, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
      {3, 32, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
      {5, 44, {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 4, 255}}},
  };
  ZCoverageMap r5;
  for (const auto& c : cases) {
    ZCoverageMap expected;
    for (const auto& [a, b, coverage] : c.octants) AddOctants(expected, 20, 20, a, b, coverage);
    EXPECT_EQ(expected.size(), c.pixels);
    EXPECT_EQ(DrawnCircle(c.radius), expected) << c.radius;
    r5 = expected;
  }

  // Overlay on a transparent bitmap marks only written pixels too.
  ZBitmap bitmap = ClearedBitmap(41, 41);
  ZDrawerToZBitmap(&bitmap).Circle(ZPoint{20, 20}, 5, kShapeColor, M::Overlay);
  EXPECT_EQ(Coverages(bitmap), r5);
}

TEST(ZCircle, RadiusZeroChangesTheCentreOnceAndNegativeRadiiDrawNothing) {
  ZBitmap bitmap(ZSize{5, 5});
  bitmap.Fill(0xFF102030u);
  ZDrawerToZBitmap drawer(&bitmap);
  drawer.Circle(ZPoint{2, 2}, 0, 0xFF000000u, M::Invert);
  EXPECT_EQ(bitmap.Pixels()[12], 0xFFEFDFCFu);  // inverted once, not four times
  for (int32_t radius : {-1, -2, -46341, INT32_MIN}) {
    ZBitmap cleared = ClearedBitmap(9, 9);
    ZDrawerToZBitmap(&cleared).Circle(ZPoint{4, 4}, radius, kShapeColor, M::Copy);
    EXPECT_TRUE(Coverages(cleared).empty()) << radius;
  }
}

TEST(ZCircle, AClippedOutlineIsTheExactSubsetOfTheWholeOne) {
  const ZCoverageMap whole = DrawnCircle(17);
  for (const ZRect clip : {ZRect{0, 0, 20, 20}, ZRect{25, 3, 40, 30}, ZRect{20, 20, 20, 20},
                           ZRect{10, 36, 30, 37}, ZRect{0, 0, 40, 2}})
    EXPECT_EQ(DrawnCircle(17, clip), Inside(whole, clip));
}

TEST(ZCircle, EveryPixelIsVisitedOnce) {
  std::vector<int64_t> keys;
  auto check = [&keys](int32_t radius) {
    keys.clear();
    ZWalkCircleOutline(ZPoint{0, 0}, radius, [&](int64_t x, int64_t y, uint32_t) {
      keys.push_back(((x + 100000) << 20) | (y + 100000));
    });
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
  };
  for (int32_t radius = 0; radius <= 3000; ++radius) ASSERT_TRUE(check(radius)) << radius;
  // Single-precision rounding ends these walks past the diagonal.
  for (int32_t radius : {24765, 39610, 42973}) EXPECT_TRUE(check(radius)) << radius;
  // Beyond 46340 the products do not wrap: the walk stays within a pixel of the circle.
  int64_t axis = 0;
  ZWalkCircleOutline(ZPoint{0, 0}, 60000, [&](int64_t x, int64_t y, uint32_t) {
    if (x == 0 || y == 0) ++axis;
    EXPECT_LE(x * x + y * y, int64_t{60002} * 60002);
  });
  EXPECT_EQ(axis, 4);
}

TEST(ZFillCircle, DiscGridsAndHalfWidths) {
  const struct {
    int32_t radius;
    std::vector<std::vector<int32_t>> rows;  // -1: not written
  } cases[] = {
      {1, {{149, 255, 149}, {255, 255, 255}, {149, 255, 149}}},
      {2,
       {{-1, 195, 255, 195, -1},
        {195, 255, 255, 255, 195},
        {255, 255, 255, 255, 255},
        {195, 255, 255, 255, 195},
        {-1, 195, 255, 195, -1}}},
      {3,
       {{-1, 101, 214, 255, 214, 101, -1},
        {101, 255, 255, 255, 255, 255, 101},
        {214, 255, 255, 255, 255, 255, 214},
        {255, 255, 255, 255, 255, 255, 255},
        {214, 255, 255, 255, 255, 255, 214},
        {101, 255, 255, 255, 255, 255, 101},
        {-1, 101, 214, 255, 214, 101, -1}}},
  };
  for (const auto& c : cases) {
    ZCoverageMap expected;
    for (int32_t i = 0; i < 2 * c.radius + 1; ++i)
      for (int32_t j = 0; j < 2 * c.radius + 1; ++j)
        if (c.rows[i][j] >= 0) expected[{20 - c.radius + j, 20 - c.radius + i}] = c.rows[i][j];
    EXPECT_EQ(DrawnDisc(c.radius, ZRect{0, 0, 40, 40}), expected) << c.radius;
  }

  const std::vector<std::vector<int64_t>> halfWidths = {
      {1, 1, 1},       {1, 2, 2, 2, 1},          {2, 3, 3, 3, 3, 3, 2},
      {2, 3, 4, 4, 4, 4, 4, 3, 2}, {2, 4, 4, 5, 5, 5, 5, 5, 4, 4, 2},
      {2, 4, 5, 5, 6, 6, 6, 6, 6, 5, 5, 4, 2}};
  for (int64_t r = 1; r <= 6; ++r) {
    std::vector<int64_t> widths;
    for (int64_t i = -r; i <= r; ++i) widths.push_back(ZDiscHalfWidth(r, i));
    EXPECT_EQ(widths, halfWidths[r - 1]) << r;
  }

  // Rows ±7 of radius 8 are drawn as ends and span; the rows ±8 take their rim coverage.
  const ZCoverageMap r8 = DrawnDisc(8, ZRect{0, 0, 40, 40});
  EXPECT_EQ(r8.at({16, 13}), 255);
  EXPECT_EQ(r8.at({15, 13}), 101);
  for (int32_t r : {0, -1, -8}) EXPECT_TRUE(DrawnDisc(r, ZRect{0, 0, 40, 40}).empty()) << r;
}

TEST(ZFillCircle, APixelsCoverageDoesNotDependOnTheClip) {
  const ZCoverageMap whole = DrawnDisc(8, ZRect{0, 0, 40, 40}, 10);
  for (int32_t x1 = 0; x1 <= 20; x1 += 2)
    for (int32_t y1 = 0; y1 <= 20; ++y1)
      for (const ZSize size : {ZSize{1, 1}, ZSize{3, 2}, ZSize{7, 15}, ZSize{20, 1}}) {
        const ZRect clip{x1, y1, x1 + size.width - 1, y1 + size.height - 1};
        ASSERT_EQ(DrawnDisc(8, clip, 10), Inside(whole, clip))
            << clip.x1 << "," << clip.y1 << " " << clip.x2 << "," << clip.y2;
      }
  // A radius far beyond the clip fills the clip once at full coverage.
  ZCoverageMap full;
  for (int32_t y = 18; y <= 22; ++y)
    for (int32_t x = 18; x <= 22; ++x) full[{x, y}] = 255;
  EXPECT_EQ(DrawnDisc(100, ZRect{18, 18, 22, 22}), full);
  // Products in 64 bits: a radius whose square leaves 32 bits still covers the clip.
  ZBitmap bitmap = ClearedBitmap(8, 8);
  ZDrawerToZBitmap(&bitmap).FillCircle(ZPoint{50000, 4}, 50000, kShapeColor, M::Copy);
  EXPECT_EQ(Coverages(bitmap).size(), 64u);
}

TEST(ZShapeFrame, ModesOutside1To26DrawNothingAndFailuresAreLoggedUnderTheirNames) {
  std::vector<ZPoint> points{{0, 0}, {5, 0}, {5, 5}};
  std::vector<ZDoublePoint> doubles{{0, 0}, {5, 0}, {5, 5}};
  const struct {
    const char* name;
    std::function<void(ZDrawer&, ZBlendMode)> draw;
  } operations[] = {
      {"RoundRectangle",
       [](ZDrawer& d, ZBlendMode m) { d.RoundRectangle({0, 0, 7, 7}, 2, 0xFFFFFFFFu, m); }},
      {"FillRoundRectangle",
       [](ZDrawer& d, ZBlendMode m) { d.FillRoundRectangle({0, 0, 7, 7}, 2, 0xFFFFFFFFu, m); }},
      {"Circle", [](ZDrawer& d, ZBlendMode m) { d.Circle(ZPoint{4, 4}, 3, 0xFFFFFFFFu, m); }},
      {"FillCircle",
       [](ZDrawer& d, ZBlendMode m) { d.FillCircle(ZPoint{4, 4}, 3, 0xFFFFFFFFu, m); }},
      {"FillTriangle",
       [](ZDrawer& d, ZBlendMode m) {
         d.FillTriangle(ZPoint{0, 0}, ZPoint{7, 0}, ZPoint{0, 7}, 0xFFFFFFFFu, m);
       }},
      {"FillPolygon",
       [&](ZDrawer& d, ZBlendMode m) {
         d.FillPolygon(std::span<const ZPoint>(points), 0xFFFFFFFFu, m, ZPoint{});
       }},
      {"FillPolygon",
       [&](ZDrawer& d, ZBlendMode m) {
         d.FillPolygon(std::span<const ZDoublePoint>(doubles), 0xFFFFFFFFu, m, ZPoint{});
       }},
      {"PolyLine",
       [&](ZDrawer& d, ZBlendMode m) { d.PolyLine(points, ZPen{0xFFFFFFFFu, 1, m}, ZPoint{}); }},
      {"PolyLine",
       [&](ZDrawer& d, ZBlendMode m) { d.PolyLineF(doubles, ZPen{0xFFFFFFFFu, 1, m}, ZPoint{}); }},
  };
  ZBitmap bitmap(ZSize{8, 8});
  bitmap.Fill(0xFF102030u);
  LogWatch watch;
  FailingDrawer drawer(&bitmap);
  for (const auto& operation : operations) {
    Logged().clear();
    drawer.failure = FailingDrawer::Failure::None;
    for (ZBlendMode mode : {0, 27, -1, INT32_MIN}) operation.draw(drawer, mode);
    EXPECT_EQ(drawer.loops, 0) << operation.name;
    drawer.failure = FailingDrawer::Failure::Framework;
    operation.draw(drawer, M::Invert);
    EXPECT_TRUE(Logged().empty()) << operation.name;
    drawer.failure = FailingDrawer::Failure::Other;
    operation.draw(drawer, M::Invert);
    EXPECT_EQ(Logged(), std::vector<std::string>{std::string("SYSTEM EXCEPTION! ZDrawerToZBitmap::") +
                                                 operation.name});
    drawer.loops = 0;
  }
  EXPECT_EQ(Coverages(bitmap).size(), 64u);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0xFF102030u);
}

TEST(ZFillCircle, ADrawerKeepsTheRowsOfOneRadiusOnly) {
  // One drawer through radii that change, repeat and pass the largest kept one, whole and cut
  // by a clip through the disc, over pixels that differ; each disc equals the one computed
  // without kept rows.
  const auto background = [](ZBitmap& bitmap) {
    for (int32_t i = 0; i < 160 * 160; ++i) bitmap.Pixels()[i] = 0x40000000u + i * 2654435761u;
  };
  for (const ZRect clip : {ZRect{0, 0, 159, 159}, ZRect{78, 73, 159, 159}, ZRect{0, 0, 81, 76}}) {
    ZBitmap kept = ClearedBitmap(160, 160);
    ZDrawerToZBitmap drawer(&kept);
    drawer.SetClipRect(clip);
    for (const int32_t radius :
         {5, 5, 1, ZDiscRows::kMaxRadius, ZDiscRows::kMaxRadius + 1, 3, 2, 5}) {
      background(kept);
      drawer.FillCircle(ZPoint{80, 75}, radius, 0x80FFFFFFu, M::AlphaBlend);
      ZBitmap direct = ClearedBitmap(160, 160);
      background(direct);
      direct.SetClipRect(clip);
      ZDrawFilledCircle(direct, ZPoint{80, 75}, radius, ZShapeBlend<M::AlphaBlend>{0x80FFFFFFu});
      ASSERT_EQ(std::vector<uint32_t>(kept.Pixels(), kept.Pixels() + 160 * 160),
                std::vector<uint32_t>(direct.Pixels(), direct.Pixels() + 160 * 160))
          << radius << " clip " << clip.x1 << "," << clip.y1;
    }
  }
}

TEST(ZCoverageStamp, KeptDiscsAndOutlinesGiveTheBytesOfTheirLoops) {
  // One drawer through changing and repeated radii and colours (alpha 0, 1, 128, 254, 255),
  // whole inside the clip or its square just at the clip's edge (stamped), crossing the edge by
  // a pixel (the loops), over pixels that differ.
  const auto background = MixedBackground;
  struct Case {
    int32_t radius;
    uint32_t color;
    ZPoint centre;
  };
  const Case cases[] = {{3, 0xC81A2B3Cu, {50, 50}}, {3, 0xC81A2B3Cu, {40, 60}},
                        {3, 0xFF00FF00u, {50, 50}}, {4, 0x37FFFFFFu, {50, 50}},
                        {1, 0x01FFFFFFu, {50, 50}}, {3, 0x00ABCDEFu, {50, 50}},
                        {2, 0xC81A2B3Cu, {50, 50}}, {5, 0xC81A2B3Cu, {50, 50}},
                        {ZCoverageStamp::kMaxRadius, 0xFE804020u, {50, 50}},
                        {ZCoverageStamp::kMaxRadius + 1, 0x80808080u, {50, 50}},
                        {17, 0x80FFFFFFu, {17, 50}},  {3, 0xC81A2B3Cu, {50, 3}},
                        {17, 0x80FFFFFFu, {16, 50}},  {3, 0xC81A2B3Cu, {50, 2}},
                        {3, 0xC81A2B3Cu, {50, 50}}};
  ZBitmap kept = ClearedBitmap(100, 100);
  ZDrawerToZBitmap drawer(&kept);
  for (const bool outline : {false, true}) {
    for (const Case& c : cases) {
      background(kept);
      ZBitmap direct = ClearedBitmap(100, 100);
      background(direct);
      const ZShapeBlend<M::AlphaBlend> blend{c.color};
      if (outline) {
        drawer.Circle(c.centre, c.radius, c.color, M::AlphaBlend);
        ZDrawCircleOutline(direct, c.centre, c.radius, blend);
      } else {
        drawer.FillCircle(c.centre, c.radius, c.color, M::AlphaBlend);
        ZDrawFilledCircle(direct, c.centre, c.radius, blend);
      }
      ASSERT_EQ(std::vector<uint32_t>(kept.Pixels(), kept.Pixels() + 100 * 100),
                std::vector<uint32_t>(direct.Pixels(), direct.Pixels() + 100 * 100))
          << (outline ? "outline " : "disc ") << c.radius << " " << std::hex << c.color;
    }
  }
  // The last shape again into a target of another width: its kept blocks move with the rows.
  ZBitmap narrow = ClearedBitmap(72, 100);
  ZBitmap direct = ClearedBitmap(72, 100);
  background(narrow);
  background(direct);
  drawer.SetTarget(&narrow);
  drawer.Circle({50, 50}, 3, 0xC81A2B3Cu, M::AlphaBlend);
  ZDrawCircleOutline(direct, {50, 50}, 3, ZShapeBlend<M::AlphaBlend>{0xC81A2B3Cu});
  EXPECT_EQ(std::vector<uint32_t>(narrow.Pixels(), narrow.Pixels() + 72 * 100),
            std::vector<uint32_t>(direct.Pixels(), direct.Pixels() + 72 * 100));
}

TEST(ZCoverageStamp, BothLevelsGiveTheBytesOfTheLoops) {
  // Every stamped radius, discs and outlines (their block counts odd and even), a colour changed
  // on a kept radius, at the baseline level and at the widest one.
  const uint32_t colors[] = {0x00ABCDEFu, 0x01FFFFFFu, 0x80402010u, 0xFE10E0F0u, 0xFF00FF00u};
  for (const bool wide : {false, true}) {
    if (wide && !ZBlend::wide::Usable()) GTEST_SKIP() << "this processor does not run AVX2";
    for (const bool outline : {false, true}) {
      ZCoverageStamp stamp(wide);
      for (int32_t radius = ZCoverageStamp::kMinRadius; radius <= ZCoverageStamp::kMaxRadius;
           ++radius) {
        const auto record = [outline, radius](ZBitmap& square, ZPoint at, const auto& op) {
          if (outline)
            ZDrawCircleOutline(square, at, radius, op);
          else
            ZDrawFilledCircle(square, at, radius, op);
        };
        for (const uint32_t color : colors) {
          ZBitmap stamped = ClearedBitmap(75, 70);
          ZBitmap looped = ClearedBitmap(75, 70);
          MixedBackground(stamped);
          MixedBackground(looped);
          ASSERT_TRUE(stamp.Draw(stamped, ZPoint{37, 35}, radius, color, record));
          record(looped, ZPoint{37, 35}, ZShapeBlend<M::AlphaBlend>{color});
          ASSERT_EQ(std::vector<uint32_t>(stamped.Pixels(), stamped.Pixels() + 75 * 70),
                    std::vector<uint32_t>(looped.Pixels(), looped.Pixels() + 75 * 70))
              << (wide ? "wide " : "baseline ") << (outline ? "outline " : "disc ") << radius
              << " " << std::hex << color;
        }
      }
    }
  }
}
