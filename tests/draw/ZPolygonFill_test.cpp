#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/raster/ZPolygonFill.h"
#include "draw/raster/ZShapeBlend.h"
#include "tests/draw/ZShapeCoverage.h"

namespace M = ZBlendModes;

namespace {

using ZPixelSet = std::set<std::pair<int32_t, int32_t>>;

ZPixelSet Written(const ZBitmap& bitmap) {
  ZPixelSet pixels;
  for (const auto& [at, coverage] : Coverages(bitmap)) pixels.insert(at);
  return pixels;
}

ZPixelSet Filled(const std::vector<ZPoint>& points, ZPoint origin = ZPoint{},
                 ZRect clip = ZRect{0, 0, 39, 39}) {
  ZBitmap bitmap = ClearedBitmap(40, 40);
  ZDrawerToZBitmap drawer(&bitmap);
  drawer.SetClipRect(clip);
  drawer.FillPolygon(std::span<const ZPoint>(points), kShapeColor, M::Copy, origin);
  return Written(bitmap);
}

ZPixelSet FilledF(const std::vector<ZDoublePoint>& points, ZPoint origin = ZPoint{}) {
  ZBitmap bitmap = ClearedBitmap(40, 40);
  ZDrawerToZBitmap(&bitmap).FillPolygon(std::span<const ZDoublePoint>(points), kShapeColor,
                                        M::Copy, origin);
  return Written(bitmap);
}

ZPixelSet Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ZPixelSet pixels;
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) pixels.insert({x, y});
  return pixels;
}

ZPixelSet Rows(const std::vector<std::array<int32_t, 3>>& runs) {  // {y, x1, x2}
  ZPixelSet pixels;
  for (const auto& run : runs)
    for (int32_t x = run[1]; x <= run[2]; ++x) pixels.insert({x, run[0]});
  return pixels;
}

ZPixelSet RowsAbove(const ZPixelSet& pixels, int32_t y) {
  ZPixelSet above;
  for (const auto& at : pixels)
    if (at.second < y) above.insert(at);
  return above;
}

// Fills the edges of the closed contours (each a point list) in Copy.
ZPixelSet FilledContours(const std::vector<std::vector<ZPoint>>& contours) {
  ZBitmap bitmap = ClearedBitmap(40, 40);
  ZPolygonFill fill;
  for (const auto& contour : contours)
    for (size_t i = 0; i < contour.size(); ++i)
      fill.AddEdge(contour[i], contour[(i + 1) % contour.size()]);
  fill.Fill(bitmap, ZShapeBlend<M::Copy>{kShapeColor});
  return Written(bitmap);
}

}  // namespace

TEST(ZPolygonFill, WorkedOutlines) {
  const ZPixelSet line = Rows({{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 2}, {5, 2, 2},
                               {6, 2, 2}, {7, 3, 3}, {8, 3, 3}, {9, 3, 3}, {10, 3, 3}});
  const struct {
    const char* name;
    std::vector<ZPoint> points;
    ZPixelSet expected;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Rect(0, 0, 10, 10)},
      {"two points", {{0, 0}, {3, 10}}, line},
      {"narrow runs",
       {{0, 0}, {1, 10}, {2, 10}},
       [] {
         ZPixelSet p = Rows({{0, 0, 0}, {10, 1, 2}});
         for (int32_t y = 1; y <= 9; ++y) p.insert({1, y});
         return p;
       }()},
      {"bow tie",
       {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
       [] {
         ZPixelSet p;
         for (int32_t y = 0; y <= 10; ++y) {
           const int32_t a = std::min(y, 10 - y);
           for (int32_t x = 0; x <= a; ++x) p.insert({x, y});
           for (int32_t x = 10 - a; x <= 10; ++x) p.insert({x, y});
         }
         return p;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(Filled(c.points), c.expected) << c.name;

  // A run narrower than a pixel keeps its pixel when the clip starts right there.
  ZPixelSet narrow = Rows({{10, 1, 2}});
  for (int32_t y = 1; y <= 9; ++y) narrow.insert({1, y});
  EXPECT_EQ(Filled({{0, 0}, {1, 10}, {2, 10}}, ZPoint{}, ZRect{1, 0, 39, 39}), narrow);

  const ZPixelSet triangle = Filled({{5, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(RowsAbove(triangle, 3), Rows({{0, 5, 5}, {1, 5, 5}, {2, 4, 6}}));

  // A five-pointed star in star order is filled including its centre (winding 2 there).
  const ZPixelSet star = Filled({{20, 0}, {32, 36}, {1, 13}, {39, 13}, {8, 36}});
  EXPECT_TRUE(star.contains({20, 20}));
  EXPECT_TRUE(star.contains({20, 2}));
  EXPECT_FALSE(star.contains({20, 34}));
}

TEST(ZPolygonFill, ContoursBelowAnEmptyRowAreFilledAndUnclosedRunsStopTheRow) {
  ZPixelSet both = Rect(0, 0, 4, 4);
  both.merge(Rect(0, 6, 4, 9));
  EXPECT_EQ(FilledContours({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 6}, {4, 6}, {4, 9}, {0, 9}}}),
            both);
  // Directly neighbouring rows, and a contour far below the first.
  ZPixelSet far = Rect(1, 1, 2, 2);
  far.merge(Rect(30, 35, 33, 38));
  EXPECT_EQ(FilledContours({{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{30, 35}, {33, 35}, {33, 38}, {30, 38}}}),
            far);

  // A lone edge opens a run nothing closes: nothing is drawn and nothing past the list is read.
  ZBitmap bitmap = ClearedBitmap(40, 40);
  ZPolygonFill fill;
  fill.AddEdge(ZPoint{3, 0}, ZPoint{3, 20});
  fill.AddEdge(ZPoint{10, 0}, ZPoint{10, 20});
  fill.Fill(bitmap, ZShapeBlend<M::Copy>{kShapeColor});
  EXPECT_TRUE(Written(bitmap).empty());
}

TEST(ZPolygonFill, TrianglesInEveryOrderEqualThePolygon) {
  ZPixelSet expected;
  for (int32_t y = 0; y <= 10; ++y)
    for (int32_t x = 0; x <= 10 - y; ++x) expected.insert({x + 3, y + 2});
  ASSERT_EQ(expected.size(), 66u);
  std::array<ZPoint, 3> corners{ZPoint{3, 2}, ZPoint{13, 2}, ZPoint{3, 12}};
  std::sort(corners.begin(), corners.end(),
            [](ZPoint a, ZPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  int orders = 0;
  do {
    ZBitmap bitmap = ClearedBitmap(40, 40);
    ZDrawerToZBitmap(&bitmap).FillTriangle(corners[0], corners[1], corners[2], kShapeColor,
                                           M::Copy);
    EXPECT_EQ(Written(bitmap), expected);
    EXPECT_EQ(Filled({corners.begin(), corners.end()}), expected);
    ++orders;
  } while (std::next_permutation(corners.begin(), corners.end(), [](ZPoint a, ZPoint b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  }));
  EXPECT_EQ(orders, 6);

  const ZPixelSet line = Filled({{0, 0}, {3, 10}});
  for (const auto& c : {std::array{ZPoint{0, 0}, ZPoint{0, 0}, ZPoint{3, 10}},
                        std::array{ZPoint{3, 10}, ZPoint{0, 0}, ZPoint{3, 10}}}) {
    ZBitmap bitmap = ClearedBitmap(40, 40);
    ZDrawerToZBitmap(&bitmap).FillTriangle(c[0], c[1], c[2], kShapeColor, M::Copy);
    EXPECT_EQ(Written(bitmap), line);
  }
  ZBitmap flat = ClearedBitmap(40, 40);
  ZDrawerToZBitmap(&flat).FillTriangle(ZPoint{0, 5}, ZPoint{9, 5}, ZPoint{4, 5}, kShapeColor,
                                       M::Copy);
  EXPECT_TRUE(Written(flat).empty());
}

TEST(ZPolygonFill, EdgeRecordsAndVerticesFromTheOrigin) {
  const std::vector<ZPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ZPolygonFill fill;
  ASSERT_TRUE(fill.SetOutline(std::span<const ZPoint>(square), ZPoint{}));
  EXPECT_EQ(std::vector<ZPolygonEdge>(fill.Edges().begin(), fill.Edges().end()),
            (std::vector<ZPolygonEdge>{{0, 0, 0, 0, 10, -1}, {10 << 16, 10, 0, 10, 10, 1}}));
  ASSERT_TRUE(fill.SetOutline(std::span<const ZPoint>(square), ZPoint{5, -3}));
  EXPECT_EQ(std::vector<ZPolygonEdge>(fill.Edges().begin(), fill.Edges().end()),
            (std::vector<ZPolygonEdge>{{5 << 16, 5, -3, 5, 7, -1}, {15 << 16, 15, -3, 15, 7, 1}}));
  EXPECT_EQ(Filled(square, ZPoint{5, -3}), Rect(5, 0, 15, 7));

  // Double vertices are the floor of point + origin, on both sides of 0.
  EXPECT_EQ(FilledF({{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}}, ZPoint{10, 10}),
            Rect(8, 8, 11, 11));
  const struct {
    double value;
    int32_t origin;
    int32_t vertex;
  } floors[] = {{-0.5, 0, -1}, {0.5, 0, 0},   {2.9, 0, 2},   {0.5, 1, 1},
                {-0.5, 1, 0},  {-1.5, 0, -2}, {-2.0, 0, -2}, {-0.0, 0, 0}};
  for (const auto& f : floors) {
    const std::vector<ZDoublePoint> points{{f.value, f.value}, {f.value, f.value + 5.0}};
    ASSERT_TRUE(fill.SetOutline(std::span<const ZDoublePoint>(points), ZPoint{f.origin, f.origin}));
    ASSERT_EQ(fill.Edges().size(), 2u);
    EXPECT_EQ(fill.Edges()[0].topX, f.vertex) << f.value;
    EXPECT_EQ(fill.Edges()[0].topY, f.vertex) << f.value;
  }
  // The floor at both ends of 32 bits.
  for (const auto& [value, vertex] : {std::pair{-2147483648.0, INT32_MIN},
                                      std::pair{-2147483647.25, INT32_MIN},
                                      std::pair{2147483647.75, INT32_MAX}}) {
    const std::vector<ZDoublePoint> points{{value, 0.0}, {value, 5.0}};
    ASSERT_TRUE(fill.SetOutline(std::span<const ZDoublePoint>(points), ZPoint{})) << value;
    EXPECT_EQ(fill.Edges()[0].topX, vertex) << value;
  }
  // (0, 3.2) and (10, 3.9) lie on one row: no record.
  const std::vector<ZDoublePoint> flat{{0.0, 3.2}, {10.0, 3.9}, {5.0, 3.0}};
  ASSERT_TRUE(fill.SetOutline(std::span<const ZDoublePoint>(flat), ZPoint{}));
  EXPECT_TRUE(fill.Edges().empty());
}

TEST(ZPolygonFill, VerticesThatCannotBeFormedRefuseTheWholeOutline) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const ZDoublePoint good{5.0, 5.0};
  for (const ZDoublePoint bad : {ZDoublePoint{nan, 1.0}, ZDoublePoint{1.0, kInf},
                                 ZDoublePoint{-kInf, 1.0}, ZDoublePoint{3e9, 1.0},
                                 ZDoublePoint{1.0, -2147483649.5}, ZDoublePoint{2147483648.0, 1.0},
                                 ZDoublePoint{1.0, -2147483648.25}}) {
    EXPECT_TRUE(FilledF({good, {20.0, 5.0}, bad, {5.0, 20.0}}).empty());
    ZPolygonFill fill;
    EXPECT_FALSE(fill.SetOutline(std::span<const ZDoublePoint>(std::vector{good, bad}), ZPoint{}));
    EXPECT_TRUE(fill.Edges().empty());
  }
  // The double sum with the origin is formed before the range test.
  constexpr double kFar = 2147483648.0;
  EXPECT_EQ(FilledF({{kFar + 5, 5}, {kFar + 15, 5}, {kFar + 15, 15}, {kFar + 5, 15}},
                    ZPoint{INT32_MIN, 0}),
            Rect(5, 5, 15, 15));
  EXPECT_TRUE(Filled({{INT32_MAX, 0}, {0, 10}, {0, 0}}, ZPoint{1, 0}).empty());
  EXPECT_TRUE(Filled({{0, INT32_MIN}, {10, 10}, {0, 10}}, ZPoint{0, -1}).empty());
}

namespace {

// Counts the writes of a fill in each pixel.
struct ZCountingSpan {
  void Span(uint32_t* pixels, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) ++pixels[i];
  }
};

// The order the fill takes its edges in: top row, x, bottom x, top x; equal ones as given.
bool EdgeOrder(const ZPolygonEdge& a, const ZPolygonEdge& b) {
  if (a.topY != b.topY) return a.topY < b.topY;
  if (a.currentX != b.currentX) return a.currentX < b.currentX;
  if (a.bottomX != b.bottomX) return a.bottomX < b.bottomX;
  return a.topX < b.topX;
}

// The scan line fill computed plainly: each row's x from the end points by one division, the
// crossing list carried from row to row and stably sorted again, runs formed as the fill does.
std::vector<uint32_t> ReferenceCounts(std::vector<ZPolygonEdge> edges, const ZRect& clip,
                                      int32_t width, int32_t height) {
  std::vector<uint32_t> counts(size_t(width) * size_t(height), 0);
  if (edges.empty()) return counts;
  std::stable_sort(edges.begin(), edges.end(), EdgeOrder);
  const auto xOnRow = [](const ZPolygonEdge& e, int32_t row) {
    const __int128 offset = static_cast<__int128>(int64_t{e.bottomX} - e.topX) *
                            (int64_t{row} - e.topY) * 65536 / (int64_t{e.bottomY} - e.topY);
    return static_cast<int32_t>((static_cast<uint32_t>(e.topX) << 16) +
                                static_cast<uint32_t>(static_cast<uint64_t>(offset)));
  };
  const auto weight = [](const ZPolygonEdge& e, int32_t y) -> int64_t {
    return e.topY < y && y < e.bottomY ? 2 * e.direction : e.direction;
  };
  std::vector<ZPolygonEdge> active;
  size_t next = 0;
  for (int32_t y = edges.front().topY; y <= clip.y2; ++y) {
    std::vector<ZPolygonEdge> kept;
    for (ZPolygonEdge e : active)
      if (y <= e.bottomY) {
        e.currentX = xOnRow(e, y);
        kept.push_back(e);
      }
    if (kept.empty() && next < edges.size() && y < edges[next].topY) y = edges[next].topY;
    if (y > clip.y2) break;
    while (next < edges.size() && edges[next].topY == y) kept.push_back(edges[next++]);
    if (kept.empty()) break;
    std::stable_sort(kept.begin(), kept.end(), [](const ZPolygonEdge& a, const ZPolygonEdge& b) {
      return a.currentX < b.currentX;
    });
    active = kept;
    if (y < clip.y1) continue;
    int64_t earliest = std::numeric_limits<int64_t>::min();
    for (size_t k = 0; k < active.size();) {
      const int64_t start = std::max((int64_t{active[k].currentX} + 0xFFFF) >> 16, earliest);
      if (start > clip.x2) break;
      int64_t sum = weight(active[k], y);
      size_t l = k + 1;
      for (; l < active.size(); ++l) {
        sum += weight(active[l], y);
        if (sum == 0) break;
      }
      if (l == active.size()) break;
      const int64_t end = std::max(int64_t{active[l].currentX >> 16}, start);
      earliest = end + 1;
      for (int64_t x = std::max(start, int64_t{clip.x1}); x <= std::min(end, int64_t{clip.x2}); ++x)
        ++counts[size_t(x + int64_t{y} * width)];
      k = l + 1;
    }
  }
  return counts;
}

}  // namespace

TEST(ZPolygonFill, RandomOutlinesMatchThePlainScanLineFill) {
  // Small grids give many edges of equal x joining and crossing (and many on one top row);
  // far vertices give steep and long edges whose 16.16 x wraps; tall outlines have more rows
  // than edges; edges over half the 32-bit range of rows carry remainders near 2^32.
  std::mt19937 rng(4242);
  constexpr int32_t kSize = 40;
  for (int round = 0; round < 400; ++round) {
    const int32_t grid = round % 3 == 0 ? 8 : 44;
    std::vector<ZPoint> points(3 + rng() % (round % 3 == 0 ? 120 : 40));
    for (ZPoint& p : points) {
      p = ZPoint{int32_t(rng() % grid) - 2, int32_t(rng() % grid) - 2};
      if (round % 5 == 4 && rng() % 4 == 0) p.x = (rng() % 2 == 0 ? -1 : 1) * int32_t(30000 + rng() % 20000);
      if (round % 7 == 6) p.y = p.y * 500 - 8000;
      if (round % 11 == 10 && rng() % 6 == 0)
        p.y = rng() % 2 == 0 ? INT32_MAX - int32_t(rng() % 100) : -1000 - int32_t(rng() % 100);
    }
    ZPolygonFill fill;
    ASSERT_TRUE(fill.SetOutline(std::span<const ZPoint>(points), ZPoint{}));
    const std::vector<ZPolygonEdge> edges(fill.Edges().begin(), fill.Edges().end());
    ZBitmap bitmap(ZSize{kSize, kSize});
    bitmap.Fill(0);
    const ZRect clip{int32_t(rng() % 6), int32_t(rng() % 6), kSize - 1 - int32_t(rng() % 6),
                     kSize - 1 - int32_t(rng() % 6)};
    bitmap.SetClipRect(clip);
    fill.Fill(bitmap, ZCountingSpan{});
    const std::vector<uint32_t> got(bitmap.Pixels(), bitmap.Pixels() + kSize * kSize);
    ASSERT_EQ(got, ReferenceCounts(edges, clip, kSize, kSize)) << "round " << round;
    std::vector<ZPolygonEdge> sorted = edges;
    std::stable_sort(sorted.begin(), sorted.end(), EdgeOrder);
    ASSERT_EQ(std::vector<ZPolygonEdge>(fill.Edges().begin(), fill.Edges().end()), sorted)
        << "round " << round;
  }
}
