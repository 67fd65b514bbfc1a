// The rounded rectangles of the software drawer: the outline's and the fill's walks (positions,
// order, coverage, clipping, large radii) and the pixel rules their loops carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/raster/ZRoundRectangle.h"
#include "draw/raster/ZShapeBlend.h"
#include "tests/draw/ZPixelAt.h"
#include "tests/draw/ZShapeCoverage.h"

// A namespace of its own: the test files are compiled together.
namespace roundrectangles {

namespace M = ZBlendModes;
using drawtest::At;

struct Visit {
  int32_t x, y;
  uint32_t coverage;
  bool operator==(const Visit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Visit& v) {
  return out << "(" << v.x << "," << v.y << ":" << v.coverage << ")";
}

// A pixel rule that writes down where the walk painted, in order, at what coverage.
struct RecordingRule {
  const ZBitmap* bitmap;
  std::vector<Visit>* visits;

  void Note(const uint32_t& pixel, uint32_t coverage) const {
    const int64_t i = &pixel - bitmap->Pixels();
    visits->push_back({int32_t(i % bitmap->Width()), int32_t(i / bitmap->Width()), coverage});
  }
  void operator()(uint32_t& pixel, uint32_t coverage) const { Note(pixel, coverage); }
  void Full(uint32_t& pixel) const { Note(pixel, 255); }
  void Span(uint32_t* pixels, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) Note(pixels[i], 255);
  }
};

enum class Walk { Outline, Fill };

std::vector<Visit> Walked(Walk walk, ZRect rect, int32_t radius, ZSize size = {64, 48},
                          ZRect clip = {0, 0, 9999, 9999}) {
  ZBitmap bitmap(size);
  bitmap.SetClipRect(clip);
  std::vector<Visit> visits;
  const RecordingRule rule{&bitmap, &visits};
  if (walk == Walk::Outline)
    ZRaster::ZRoundRectangleOutline(bitmap, rect, radius, rule);
  else
    ZRaster::ZFillRoundRectangle(bitmap, rect, radius, rule);
  return visits;
}

// The arc steps as written: single precision throughout, the product rounded before the
// difference.
ZRaster::ZArcStep WrittenArcStep(int32_t r, int32_t k) {
  const int32_t q = (r + k) * (r - k);
  const float y = std::sqrt(static_cast<float>(q));
  const volatile float sum = 1.0f + y;
  const auto j = static_cast<int32_t>(sum);
  const volatile float e = std::fabs(static_cast<float>(j) - y);
  const volatile float product = e * 255.0f;
  const volatile float c = 255.0f - product;
  return {j, static_cast<uint32_t>(static_cast<int32_t>(c)) & 255u};
}

TEST(ZRoundRectangleOutline, RadiusThreeIsTheListOfItsPositionsInOrder) {
  std::vector<Visit> expected;
  auto add = [&](std::initializer_list<std::pair<int32_t, int32_t>> points, uint32_t c) {
    for (const auto& [x, y] : points) expected.push_back({x, y, c});
  };
  add({{3, 0}, {4, 0}, {5, 0}, {6, 0}, {3, 8}, {4, 8}, {5, 8}, {6, 8}}, 255);
  add({{0, 3}, {0, 4}, {10, 3}, {10, 4}}, 255);
  add({{7, 8}, {7, 0}, {10, 5}, {0, 5}}, 255);
  add({{8, 8}, {8, 0}, {2, 8}, {2, 0}, {10, 6}, {10, 2}, {0, 6}, {0, 2}}, 211);
  add({{8, 7}, {8, 1}, {2, 7}, {2, 1}, {9, 6}, {9, 2}, {1, 6}, {1, 2}}, 44);
  add({{9, 8}, {9, 0}, {1, 8}, {1, 0}, {10, 7}, {10, 1}, {0, 7}, {0, 1}}, 60);
  add({{9, 7}, {9, 1}, {1, 7}, {1, 1}}, 195);
  ASSERT_EQ(expected.size(), 44u);
  const std::vector<Visit> walked = Walked(Walk::Outline, {0, 0, 10, 8}, 3);
  EXPECT_EQ(walked, expected);

  // Clipped: the ordered subset, each position at its unclipped coverage.
  std::mt19937 rng(104);
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<int32_t> x(-2, 12), y(-2, 10);
    const ZRect clip{x(rng), y(rng), x(rng), y(rng)};
    std::vector<Visit> inside;
    for (const Visit& v : expected)
      if (v.x >= clip.x1 && v.x <= clip.x2 && v.y >= clip.y1 && v.y <= clip.y2) inside.push_back(v);
    EXPECT_EQ(Walked(Walk::Outline, {0, 0, 10, 8}, 3, {11, 9}, clip), inside)
        << clip.x1 << "," << clip.y1 << "," << clip.x2 << "," << clip.y2;
  }
  EXPECT_EQ(Walked(Walk::Outline, {0, 0, 10, 8}, 3, {1000, 9}, {2, 0, 999, 5}).size(), 17u);
}

TEST(ZRoundRectangleOutline, SmallRadiiAndThinRectangles) {
  auto coverages = [](const std::vector<Visit>& visits) {
    std::map<std::pair<int32_t, int32_t>, uint32_t> map;
    for (const Visit& v : visits) EXPECT_TRUE(map.emplace(std::pair{v.x, v.y}, v.coverage).second);
    return map;
  };
  // Radius 2: the edges, then at once the closing step (1: 2, 186).
  auto two = coverages(Walked(Walk::Outline, {0, 0, 8, 6}, 2));
  EXPECT_EQ(two.size(), 10u + 6u + 8u + 4u);
  for (const auto& p : {std::pair{7, 6}, {7, 0}, {1, 6}, {1, 0}, {8, 5}, {8, 1}, {0, 5}, {0, 1}})
    EXPECT_EQ(two[p], 186u);
  for (const auto& p : {std::pair{7, 5}, {7, 1}, {1, 5}, {1, 1}}) EXPECT_EQ(two[p], 69u);
  EXPECT_EQ(two.count({0, 0}), 0u);

  // Radius 1 visits the corner pixels at coverage 0: skipped, only the straight edges remain.
  auto one = coverages(Walked(Walk::Outline, {0, 0, 6, 5}, 1));
  EXPECT_EQ(one.size(), 18u);
  for (const auto& p : {std::pair{0, 0}, {6, 0}, {0, 5}, {6, 5}}) EXPECT_EQ(one.count(p), 0u);

  struct Plain {
    ZRect rect;
    int32_t radius;
    size_t pixels;
  };
  for (const Plain& c :
       {Plain{{0, 0, 5, 4}, 0, 18}, Plain{{10, 10, 20, 20}, -2, 40}, Plain{{5, 5, 5, 9}, 7, 5},
        Plain{{3, 3, 3, 3}, 4, 1}, Plain{{1, 1, 2, 5}, 3, 10}, Plain{{0, 0, 9, 1}, 3, 20}}) {
    const auto map = coverages(Walked(Walk::Outline, c.rect, c.radius));
    EXPECT_EQ(map.size(), c.pixels) << c.rect.x1 << "," << c.rect.y1 << " r " << c.radius;
    for (const auto& [p, coverage] : map) {
      EXPECT_EQ(coverage, 255u);
      EXPECT_TRUE(p.first == c.rect.x1 || p.first == c.rect.x2 || p.second == c.rect.y1 ||
                  p.second == c.rect.y2);
    }
  }
  // The radius is clamped by the rectangle: (0, 0)-(3, 3) draws with 1, (0, 0)-(10, 8) with 4.
  EXPECT_EQ(Walked(Walk::Outline, {0, 0, 3, 3}, 5), Walked(Walk::Outline, {0, 0, 3, 3}, 1));
  EXPECT_EQ(Walked(Walk::Outline, {0, 0, 10, 8}, 100), Walked(Walk::Outline, {0, 0, 10, 8}, 4));
}

TEST(ZRoundRectangleOutline, ArcStepsOfRadiiFiveEightAndTen) {
  const std::map<int32_t, std::vector<std::tuple<int32_t, int64_t, uint32_t>>> tables{
      {5, {{1, 5, 229}, {2, 5, 148}, {3, 5, 0}, {4, 4, 0}}},
      {8, {{1, 8, 238}, {2, 8, 190}, {3, 8, 106}, {4, 7, 236}, {5, 7, 62}, {6, 6, 74}}},
      {10,
       {{1, 10, 242}, {2, 10, 203}, {3, 10, 137}, {4, 10, 42}, {5, 9, 168}, {6, 9, 0}, {7, 8, 36}}},
  };
  for (const auto& [r, steps] : tables) {
    for (const auto& [k, j, c] : steps) {
      const ZRaster::ZArcStep step = ZRaster::ZRoundArcStep(r, k);
      EXPECT_EQ(step.j, j) << "r " << r << " k " << k;
      EXPECT_EQ(step.c, c) << "r " << r << " k " << k;
    }
    // The last row of the table is the closing step.
    const auto [k, j, c] = steps.back();
    EXPECT_GE(k + 1, j);
  }
  // Radius 10's closing step paints eight main and four neighbour pixels; radius 8's only four
  // main pixels. Through the walk: the positions of the last step.
  const auto ten = Walked(Walk::Outline, {0, 0, 40, 40}, 10);
  const std::vector<Visit> closing{{37, 38, 36}, {37, 2, 36}, {3, 38, 36}, {3, 2, 36},
                                   {38, 37, 36}, {38, 3, 36}, {2, 37, 36}, {2, 3, 36}};
  EXPECT_EQ(std::vector<Visit>(ten.end() - 12, ten.end() - 4), closing);
  const auto eight = Walked(Walk::Outline, {0, 0, 40, 40}, 8);
  EXPECT_EQ(std::vector<Visit>(eight.end() - 4, eight.end()),
            (std::vector<Visit>{{38, 38, 74}, {38, 2, 74}, {2, 38, 74}, {2, 2, 74}}));
}

TEST(ZRoundRectangleOutline, EveryStepBelow4096IsAsWrittenAndLargerRadiiStayInside) {
  for (int32_t r = 1; r < 4096; ++r) {
    for (int32_t k = 1;; ++k) {
      const ZRaster::ZArcStep written = WrittenArcStep(r, k);
      const ZRaster::ZArcStep step = ZRaster::ZRoundArcStep(r, k);
      ASSERT_EQ(step.j, written.j) << "r " << r << " k " << k;
      ASSERT_EQ(step.c, written.c) << "r " << r << " k " << k;
      if (k + 1 >= step.j) break;
    }
  }
  // From 4096 single precision would put the first arc pixels outside; above 46340 the products
  // leave 32 bits. Seen through a window where an edge meets its arc (at column or row 32),
  // every position is painted once, inside the rectangle. The largest radius also shows that
  // the steps outside the clip are passed over, not walked.
  for (const int32_t r : {4096, 5000, 46341, 60000, 1073741800}) {
    const int32_t side = 2 * r + 20;
    for (const ZRect rect :
         {ZRect{32 - r, 10, 32 - r + side, 10 + side}, ZRect{10, 32 - r, 10 + side, 32 - r + side},
          ZRect{31 + r - side, 53 - side, 31 + r, 53},
          ZRect{53 - side, 31 + r - side, 53, 31 + r}}) {
      const auto visits = Walked(Walk::Outline, rect, r, {64, 64});
      std::map<std::pair<int32_t, int32_t>, int> counts;
      for (const Visit& v : visits) {
        ++counts[std::pair{v.x, v.y}];
        ASSERT_TRUE(v.x >= rect.x1 && v.x <= rect.x2 && v.y >= rect.y1 && v.y <= rect.y2)
            << "r " << r << " at " << v;
      }
      for (const auto& [p, n] : counts) ASSERT_EQ(n, 1) << "r " << r;
      EXPECT_GT(visits.size(), 50u);
    }
    // The first step lies on the edge row beside the edge's end, at its exact coverage, and
    // its neighbour one row inward (up to where single precision resolves 1 / 255 of a pixel).
    EXPECT_EQ(ZRaster::ZRoundArcStep(r, 1).j, r);
    if (r > 60000) continue;
    EXPECT_EQ(ZRaster::ZRoundArcStep(r, 1).c, 254u);
    const auto visits = Walked(Walk::Outline, {32 - r, 10, 32 - r + side, 10 + side}, r, {64, 64});
    EXPECT_NE(std::find(visits.begin(), visits.end(), Visit{31, 10, 254}), visits.end()) << r;
    EXPECT_NE(std::find(visits.begin(), visits.end(), Visit{31, 11, 1}), visits.end()) << r;
  }
}

// The fill's coverage grid, read back from Copy with an opaque colour onto a cleared bitmap
// (alpha = coverage; 0 = untouched).
std::vector<std::vector<int32_t>> FillGrid(int32_t width, int32_t height, int32_t radius) {
  ZBitmap bitmap = ClearedBitmap(width, height);
  ZDrawerToZBitmap(&bitmap).FillRoundRectangle({0, 0, width - 1, height - 1}, radius, kShapeColor,
                                               M::Copy);
  std::vector<std::vector<int32_t>> rows(height, std::vector<int32_t>(width));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) rows[y][x] = int32_t(At(bitmap, x, y) >> 24);
  return rows;
}

std::vector<int32_t> RowOf(int32_t width, std::map<int32_t, int32_t> edges, int32_t inside = 255) {
  std::vector<int32_t> row(width, inside);
  for (const auto& [x, c] : edges) row[x] = c;
  return row;
}

TEST(ZFillRoundRectangle, CoverageRowsOfRadiiOneToFour) {
  using Grid = std::vector<std::vector<int32_t>>;
  const auto full = [](int32_t w) { return RowOf(w, {}); };
  const auto ends = [](int32_t w, int32_t c) { return RowOf(w, {{0, c}, {w - 1, c}}); };
  EXPECT_EQ(FillGrid(5, 4, 1), (Grid{ends(5, 149), full(5), full(5), ends(5, 149)}));
  const auto top2 = RowOf(8, {{0, 44}, {1, 195}, {6, 195}, {7, 44}});
  EXPECT_EQ(FillGrid(8, 7, 2),
            (Grid{top2, ends(8, 195), full(8), full(8), full(8), ends(8, 195), top2}));
  const auto top3 = RowOf(10, {{0, 0}, {1, 101}, {2, 214}, {7, 214}, {8, 101}, {9, 0}});
  EXPECT_EQ(FillGrid(10, 9, 3), (Grid{top3, ends(10, 101), ends(10, 214), full(10), full(10),
                                      full(10), ends(10, 214), ends(10, 101), top3}));
  const auto top4 =
      RowOf(12, {{0, 0}, {1, 0}, {2, 135}, {3, 224}, {8, 224}, {9, 135}, {10, 0}, {11, 0}});
  EXPECT_EQ(FillGrid(12, 11, 4),
            (Grid{top4, ends(12, 0), ends(12, 135), ends(12, 224), full(12), full(12), full(12),
                  ends(12, 224), ends(12, 135), ends(12, 0), top4}));
  // The radius is clamped to (min(w, h) - 1) / 2: 19 x 13 with 50 is radius 6; 1- and 2-pixel
  // sides give the plain rectangle.
  EXPECT_EQ(FillGrid(19, 13, 50), FillGrid(19, 13, 6));
  EXPECT_EQ(FillGrid(2, 9, 5), (Grid(9, full(2))));
  EXPECT_EQ(FillGrid(1, 1, 5), (Grid{full(1)}));
  EXPECT_EQ(FillGrid(6, 5, -3), (Grid(5, full(6))));
}

TEST(ZFillRoundRectangle, EveryPositionOnceAndInsideTheRectangle) {
  auto check = [](const ZRect& rect, int32_t radius, ZSize size) {
    std::map<std::pair<int32_t, int32_t>, int> counts;
    for (const Visit& v : Walked(Walk::Fill, rect, radius, size)) {
      ASSERT_TRUE(v.x >= rect.x1 && v.x <= rect.x2 && v.y >= rect.y1 && v.y <= rect.y2)
          << "r " << radius << " at " << v;
      const int seen = ++counts[std::pair{v.x, v.y}];
      ASSERT_EQ(seen, 1) << "r " << radius << " at " << v;
    }
  };
  for (int32_t w = 1; w <= 30; w += 3)
    for (int32_t h = 1; h <= 30; h += 4)
      for (int32_t r = -1; r <= 16; ++r) check({2, 3, 2 + w, 3 + h}, r, {40, 40});
  // Huge radii, seen at the middle row of a corner: the half widths stay within the radius.
  for (const int32_t r : {46339, 300000, 59047590}) {
    check({10, 32 - r, 10 + 2 * r, 32 + r}, r, {64, 64});
    check({53 - 2 * r, 32 - r, 53, 32 + r}, r, {64, 64});
  }
}

// Runs one of ZShapeBlend<M>'s forms for a runtime mode.
template <class F>
void WithRule(ZBlendMode mode, uint32_t color, F&& f) {
  ZWithBlendMode(mode, [&](auto m) { f(ZShapeBlend<m>{color}); });
}

TEST(ZRoundRectangleRules, FullCoverageFormsEqualTheRuleAt255) {
  // Every mode, every colour alpha, every destination value of one channel (the others and
  // the destination alpha varied alongside), a spread of colour values.
  for (ZBlendMode mode = 1; mode <= 26; ++mode) {
    for (uint32_t a = 0; a < 256; ++a) {
      for (const uint32_t s : {0u, 1u, 64u, 127u, 128u, 200u, 254u, 255u}) {
        const uint32_t color = a << 24 | s << 16 | (255 - s) << 8 | (s * 7 & 255);
        std::vector<uint32_t> row(256), byRule(256), byFull(256);
        for (uint32_t d = 0; d < 256; ++d)
          row[d] =
              std::array{0u, 77u, 255u}[d % 3] << 24 | d << 16 | (d * 13 & 255) << 8 | (255 - d);
        byRule = byFull = row;
        WithRule(mode, color, [&](const auto& rule) {
          for (uint32_t d = 0; d < 256; ++d) rule(byRule[d], 255);
          for (uint32_t d = 0; d < 256; ++d) rule.Full(byFull[d]);
          rule.Span(row.data(), 256);
        });
        ASSERT_EQ(byFull, byRule) << "mode " << mode << " alpha " << a << " s " << s;
        ASSERT_EQ(row, byRule) << "mode " << mode << " alpha " << a << " s " << s;
      }
    }
  }
}

struct RuleCase {
  ZBlendMode mode;
  uint32_t color;  // 0xAARRGGBB
  uint32_t coverage;
  uint32_t destination;
  uint32_t expected;
};

uint32_t Bgr(uint32_t a, uint32_t b, uint32_t g, uint32_t r) {
  return a << 24 | r << 16 | g << 8 | b;
}

TEST(ZRoundRectangleRules, WorkedValuesThroughTheRuleAndBothWalks) {
  const RuleCase cases[] = {
      // AlphaBlend keeps the destination alpha, also at colour alpha 255.
      {M::AlphaBlend, 0xFF102030u, 255, 0x4D808080u, 0x4D102030u},
      {M::AlphaBlend, Bgr(255, 0, 0, 0), 1, Bgr(77, 255, 255, 255), Bgr(77, 253, 253, 253)},
      {M::AlphaBlend, Bgr(128, 255, 255, 255), 255, Bgr(77, 0, 0, 0), Bgr(77, 127, 127, 127)},
      {M::AlphaBlend, Bgr(128, 255, 255, 255), 255, Bgr(77, 255, 255, 255), Bgr(77, 254, 254, 254)},
      // Modulate: m = 78, 138 at weight 128.
      {M::Modulate, Bgr(255, 100, 100, 100), 128, Bgr(77, 200, 200, 200), Bgr(77, 138, 138, 138)},
      {M::Modulate, Bgr(255, 100, 100, 100), 255, Bgr(77, 200, 200, 200), Bgr(77, 78, 78, 78)},
      // Copy: the colour with alpha ((A + 1) c) >> 8.
      {M::Copy, Bgr(128, 1, 2, 3), 128, 0x12345678u, Bgr(64, 1, 2, 3)},
      {M::Copy, Bgr(128, 1, 2, 3), 254, 0x12345678u, Bgr(127, 1, 2, 3)},
      {M::Copy, Bgr(128, 1, 2, 3), 255, 0x12345678u, Bgr(128, 1, 2, 3)},
      // Overlay accumulates alpha, or sets the colour on alpha 0.
      {M::Overlay, Bgr(128, 255, 255, 0), 255, Bgr(100, 0, 127, 255), Bgr(228, 127, 190, 126)},
      {M::Overlay, Bgr(128, 255, 255, 0), 255, Bgr(0, 0, 127, 255), Bgr(128, 255, 255, 0)},
      {M::Overlay, Bgr(254, 255, 255, 255), 255, Bgr(200, 255, 255, 255), Bgr(255, 254, 254, 254)},
      {M::Overlay, Bgr(255, 255, 255, 255), 254, Bgr(255, 0, 127, 128), Bgr(255, 253, 253, 253)},
      // Invert uses the colour's weight only.
      {M::Invert, Bgr(255, 9, 9, 9), 255, Bgr(77, 0, 127, 128), Bgr(77, 255, 128, 127)},
      {M::Invert, Bgr(128, 9, 9, 9), 255, Bgr(77, 0, 127, 128), Bgr(77, 127, 127, 127)},
      {M::Invert, Bgr(0, 9, 9, 9), 255, Bgr(77, 0, 127, 128), Bgr(77, 0, 127, 128)},
      {M::Invert, Bgr(255, 9, 9, 9), 1, Bgr(77, 0, 127, 128), Bgr(77, 0, 126, 127)},
      {M::Invert, Bgr(255, 9, 9, 9), 1, Bgr(0, 255, 255, 255), Bgr(0, 253, 253, 253)},
      // Add, Subtract, Average at weight 128: 250, 150, 174; Average on alpha 0.
      {M::Add, Bgr(255, 100, 100, 100), 128, Bgr(77, 200, 200, 200), Bgr(77, 250, 250, 250)},
      {M::Subtract, Bgr(255, 100, 100, 100), 128, Bgr(77, 200, 200, 200), Bgr(77, 150, 150, 150)},
      {M::Average, Bgr(255, 100, 100, 100), 128, Bgr(77, 200, 200, 200), Bgr(77, 174, 174, 174)},
      {M::Average, Bgr(255, 1, 1, 1), 255, Bgr(77, 2, 2, 2), Bgr(77, 1, 1, 1)},
      {M::Average, Bgr(128, 1, 2, 3), 255, Bgr(0, 50, 60, 70), Bgr(128, 1, 2, 3)},
      // Min and Max of (30, 100, 180) over (100, 100, 100).
      {M::Min, Bgr(255, 30, 100, 180), 255, Bgr(77, 100, 100, 100), Bgr(77, 30, 100, 100)},
      {M::Min, Bgr(255, 30, 100, 180), 128, Bgr(77, 100, 100, 100), Bgr(77, 64, 99, 99)},
      {M::Min, Bgr(127, 30, 100, 180), 255, Bgr(77, 100, 100, 100), Bgr(77, 64, 99, 99)},
      {M::Max, Bgr(255, 30, 100, 180), 254, Bgr(77, 100, 100, 100), Bgr(77, 99, 99, 178)},
      // Lighten: scaled by value; black turns grey.
      {M::Lighten, Bgr(255, 30, 100, 180), 255, Bgr(77, 200, 100, 50), Bgr(77, 255, 127, 63)},
      {M::Lighten, Bgr(255, 30, 100, 180), 255, Bgr(77, 0, 0, 0), Bgr(77, 180, 180, 180)},
      {M::Lighten, Bgr(255, 30, 100, 180), 128, Bgr(77, 0, 0, 0), Bgr(77, 90, 90, 90)},
      {M::Lighten, Bgr(255, 255, 255, 255), 1, Bgr(77, 100, 60, 20), Bgr(77, 101, 60, 20)},
      // Darken: a colour of value 255 changes nothing; grey scales down.
      {M::Darken, Bgr(255, 255, 255, 255), 255, Bgr(77, 200, 100, 50), Bgr(77, 200, 100, 50)},
      {M::Darken, Bgr(255, 0, 0, 255), 128, Bgr(77, 200, 100, 50), Bgr(77, 200, 100, 50)},
      {M::Darken, Bgr(255, 128, 128, 128), 255, Bgr(77, 200, 100, 50), Bgr(77, 73, 36, 18)},
      {M::Darken, Bgr(255, 128, 128, 128), 128, Bgr(77, 200, 100, 50), Bgr(77, 136, 68, 34)},
      {M::Darken, Bgr(255, 0, 0, 0), 1, Bgr(77, 200, 100, 50), Bgr(77, 199, 99, 49)},
      // Difference is one-sided.
      {M::Difference, Bgr(255, 30, 100, 180), 255, Bgr(77, 100, 100, 100), Bgr(77, 0, 0, 80)},
      {M::Difference, Bgr(255, 30, 100, 180), 254, Bgr(77, 100, 100, 100), Bgr(77, 0, 0, 79)},
      {M::Difference, Bgr(255, 30, 100, 180), 128, Bgr(77, 100, 100, 100), Bgr(77, 49, 49, 89)},
      // The contrast modes: signed divisions for DecContrast and DarkenByContrast.
      {M::DecContrast, Bgr(255, 0, 128, 255), 255, Bgr(77, 200, 0, 255), Bgr(77, 127, 64, 255)},
      {M::DecContrast, Bgr(255, 0, 128, 255), 128, Bgr(77, 200, 0, 255), Bgr(77, 162, 32, 254)},
      {M::DecContrast, Bgr(255, 0, 128, 255), 1, Bgr(77, 200, 0, 255), Bgr(77, 198, 0, 254)},
      {M::LightenByContrast, Bgr(255, 0, 128, 255), 255, Bgr(77, 100, 100, 100),
       Bgr(77, 100, 200, 255)},
      {M::LightenByContrast, Bgr(255, 0, 128, 255), 128, Bgr(77, 100, 100, 100),
       Bgr(77, 100, 133, 200)},
      {M::LightenByContrast, Bgr(255, 0, 128, 255), 1, Bgr(77, 100, 100, 100),
       Bgr(77, 100, 100, 100)},
      {M::DarkenByContrast, Bgr(255, 255, 128, 0), 255, Bgr(77, 100, 200, 254),
       Bgr(77, 100, 145, 0)},
      {M::DarkenByContrast, Bgr(255, 255, 128, 0), 255, Bgr(77, 100, 100, 255), Bgr(77, 100, 0, 0)},
      {M::DarkenByContrast, Bgr(255, 255, 128, 0), 254, Bgr(77, 100, 100, 255),
       Bgr(77, 100, 0, 255)},
      {M::DarkenByContrast, Bgr(255, 255, 128, 0), 128, Bgr(77, 100, 100, 255),
       Bgr(77, 100, 48, 255)},
  };
  for (const RuleCase& c : cases) {
    uint32_t pixel = c.destination;
    WithRule(c.mode, c.color, [&](const auto& rule) { rule(pixel, c.coverage); });
    EXPECT_EQ(pixel, c.expected) << "mode " << c.mode << " coverage " << c.coverage << std::hex
                                 << " colour " << c.color << " destination " << c.destination;

    // Through both walks: the rule depends on the weight, which a full-coverage position gives
    // a colour whose alpha is that weight. The straight edges and the bands are such positions.
    const uint32_t weight = ZBlend::EffectiveAlpha(c.color >> 24, c.coverage);
    const uint32_t color = (c.color & 0x00FFFFFFu) | weight << 24;
    ZBitmap bitmap(ZSize{24, 16});
    bitmap.Fill(c.destination);
    ZDrawerToZBitmap drawer(&bitmap);
    drawer.RoundRectangle({0, 0, 11, 15}, 4, color, c.mode);
    drawer.FillRoundRectangle({12, 0, 23, 15}, 4, color, c.mode);
    EXPECT_EQ(At(bitmap, 6, 0), c.expected) << "outline, mode " << c.mode;
    EXPECT_EQ(At(bitmap, 0, 8), c.expected) << "outline, mode " << c.mode;
    EXPECT_EQ(At(bitmap, 18, 8), c.expected) << "fill, mode " << c.mode;
    EXPECT_EQ(At(bitmap, 18, 0), c.expected) << "fill, mode " << c.mode;
  }
}

TEST(ZRoundRectangleRules, CoverageZeroPositionsAreLeftInEveryMode) {
  // Radius 1 outline corners and the radius 4 fill's rows 1 and 9 ends are walked at coverage
  // 0: Copy would punch holes there, Overlay and Average would tint transparent pixels.
  for (ZBlendMode mode = 1; mode <= 26; ++mode) {
    ZBitmap bitmap(ZSize{20, 11});
    bitmap.Fill(0x00405060u);
    ZDrawerToZBitmap drawer(&bitmap);
    drawer.RoundRectangle({0, 0, 6, 5}, 1, 0xFFC08040u, mode);
    drawer.FillRoundRectangle({8, 0, 19, 10}, 4, 0xFFC08040u, mode);
    for (const auto& [x, y] : {std::pair{0, 0},
                               {6, 0},
                               {0, 5},
                               {6, 5},
                               {8, 1},
                               {19, 1},
                               {8, 9},
                               {19, 9},
                               {8, 0},
                               {9, 0}})
      EXPECT_EQ(At(bitmap, x, y), 0x00405060u) << "mode " << mode << " at " << x << "," << y;
  }
}

TEST(ZRoundRectangleDrawer, OrderCopyAndTheDifferenceToAPlainFill) {
  // Reversed corners paint what ordered ones paint; the caller's rectangles stay as they were.
  for (const bool fill : {false, true}) {
    ZBitmap ordered = ClearedBitmap(24, 20), reversed = ClearedBitmap(24, 20);
    const ZRect rect{20, 15, 2, 3};
    auto draw = [&](ZBitmap& bitmap, const ZRect& r) {
      ZDrawerToZBitmap drawer(&bitmap);
      if (fill)
        drawer.FillRoundRectangle(r, 5, 0x80FFFFFFu, M::Add);
      else
        drawer.RoundRectangle(r, 5, 0x80FFFFFFu, M::Add);
    };
    draw(ordered, ZRect{2, 3, 20, 15});
    draw(reversed, rect);
    EXPECT_EQ(drawtest::PixelsOf(reversed), drawtest::PixelsOf(ordered));
    EXPECT_EQ(rect, (ZRect{20, 15, 2, 3}));
  }
  // A radius-0 round fill and FillRectangle: under AlphaBlend with an opaque colour only the
  // alpha differs (the plain fill writes the colour's four bytes); translucent, nothing does.
  for (const uint32_t color : {0xFF3366CCu, 0x803366CCu}) {
    ZBitmap round(ZSize{8, 8}), plain(ZSize{8, 8});
    round.Fill(0x4D102030u);
    plain.Fill(0x4D102030u);
    ZDrawerToZBitmap(&round).FillRoundRectangle({1, 1, 6, 6}, 0, color, M::AlphaBlend);
    ZRect r{1, 1, 6, 6};
    ZDrawerToZBitmap(&plain).FillRectangle(r, color, M::AlphaBlend);
    const bool opaque = color >> 24 == 255;
    EXPECT_EQ(At(round, 3, 3), opaque ? 0x4D3366CCu : At(plain, 3, 3));
    EXPECT_EQ(At(plain, 3, 3) >> 24, opaque ? 255u : 0x4Du);
    EXPECT_EQ(At(round, 3, 3) & 0xFFFFFFu, At(plain, 3, 3) & 0xFFFFFFu);
  }
}

}  // namespace roundrectangles
