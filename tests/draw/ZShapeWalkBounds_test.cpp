// The polygon fill and the circle outline walk only what the clip shows: a shape cut by the clip
// paints the pixels the whole walk paints there, bit for bit, and shapes of int32-range size
// through a small bitmap finish (their cost is measured in bench/extreme_shapes.cpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"
#include "draw/raster/ZCircle.h"
#include "draw/raster/ZShapeBlend.h"
#include "tests/draw/ZPixelAt.h"

namespace shapebounds {

namespace M = ZBlendModes;

constexpr uint32_t kBackground = 0x80402010u;
constexpr uint32_t kColor = 0xC020A0F0u;
// Every row of the tall bitmap shows; the band is what the clipped one shows of it.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 600;
constexpr ZRect kBand{0, 300, kWidth - 1, 363};

ZBitmap Background(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  bitmap.Fill(kBackground);
  return bitmap;
}

// The band's pixels of a drawing on the whole bitmap against the same drawing clipped to the
// band; nothing outside the band may change in the clipped one.
template <class Draw>
void ExpectBandAsWhole(const Draw& draw, const std::string& what) {
  ZBitmap whole = Background(kWidth, kHeight);
  ZBitmap banded = Background(kWidth, kHeight);
  {
    ZDrawerToZBitmap drawer(&whole);
    draw(drawer);
  }
  {
    ZDrawerToZBitmap drawer(&banded);
    drawer.SetClipRect(kBand);
    draw(drawer);
  }
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool inBand = y >= kBand.y1 && y <= kBand.y2;
      const uint32_t expected = inBand ? drawtest::At(whole, x, y) : kBackground;
      ASSERT_EQ(drawtest::At(banded, x, y), expected) << what << " at " << x << ", " << y;
    }
}

TEST(ZShapeWalkBounds, PolygonsCutByTheClipPaintWhatTheWholeFillPaintsThere) {
  std::mt19937 rng(20261229);
  std::uniform_int_distribution<int32_t> column(-40, kWidth + 40);
  std::uniform_int_distribution<int32_t> row(-200, kHeight + 200);
  for (int32_t shape = 0; shape < 60; ++shape) {
    const int32_t corners = 3 + shape % 9;
    std::vector<ZPoint> points;
    std::vector<ZDoublePoint> fractional;
    for (int32_t i = 0; i < corners; ++i) {
      points.push_back(ZPoint{column(rng), row(rng)});
      fractional.push_back(ZDoublePoint{points.back().x + 0.37 * i, points.back().y - 0.61 * i});
    }
    const std::string what = "shape " + std::to_string(shape);
    ExpectBandAsWhole(
        [&](ZDrawer& d) { d.FillPolygon(std::span<const ZPoint>(points), kColor, M::AlphaBlend, {}); },
        what);
    ExpectBandAsWhole(
        [&](ZDrawer& d) {
          d.FillPolygon(std::span<const ZDoublePoint>(fractional), kColor, M::Copy, ZPoint{3, -5});
        },
        what + " in doubles");
    ExpectBandAsWhole(
        [&](ZDrawer& d) { d.FillTriangle(points[0], points[1], points[2], kColor, M::Add); },
        what + " as a triangle");
  }
}

TEST(ZShapeWalkBounds, AGraphFromFarAboveFillsTheRowsItShows) {
  ZGraphPoints graph;
  for (int32_t i = 0; i <= 16; ++i)
    graph.Append(ZDoublePoint{4.0 * i, i == 5 ? -1000.0 : 310.0 + 13 * (i % 4)});
  ZGraphColors colors(0, kColor);
  ExpectBandAsWhole([&](ZDrawer& d) { d.PaintHorizontalGraph(graph, 362, colors, M::Copy, {}); },
                    "graph");
}

TEST(ZShapeWalkBounds, CircleOutlinesCutByTheClipPaintWhatTheWholeWalkPaintsThere) {
  const struct {
    ZPoint centre;
    int32_t radius;
  } circles[] = {{{30, 330}, 20}, {{-100, 340}, 150}, {{31, 2100}, 1790}, {{5000, -4000}, 6700},
                 {{32, 331}, 0}, {{-3000, 331}, 3020}};
  for (const auto& c : circles) {
    ZBitmap banded = Background(kWidth, kHeight);
    ZDrawerToZBitmap drawer(&banded);
    drawer.SetClipRect(kBand);
    drawer.Circle(c.centre, c.radius, kColor, M::Add);
    // The whole walk, each pixel in the band blended as the drawer blends it.
    ZBitmap expected = Background(kWidth, kHeight);
    const ZShapeBlend<M::Add> blend{kColor};
    ZWalkCircleOutline(c.centre, c.radius, [&](int64_t x, int64_t y, uint32_t coverage) {
      if (coverage != 0 && x >= kBand.x1 && x <= kBand.x2 && y >= kBand.y1 && y <= kBand.y2)
        blend(drawtest::At(expected, int32_t(x), int32_t(y)), coverage);
    });
    EXPECT_EQ(drawtest::PixelsOf(banded), drawtest::PixelsOf(expected)) << "radius " << c.radius;
  }
}

TEST(ZShapeWalkBounds, ShapesOfTheWholeRangeThroughASmallBitmapFinish) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const auto drawn = [](const auto& draw) {
    ZBitmap bitmap = Background(64, 64);
    ZDrawerToZBitmap drawer(&bitmap);
    draw(drawer);
    return bitmap;
  };
  drawn([](ZDrawer& d) { d.FillTriangle({kMin, kMin}, {kMax, 20}, {10, kMax}, kColor, M::AlphaBlend); });
  // The rows from the top of the range to a clip that starts below the bitmap's first row.
  drawn([](ZDrawer& d) {
    d.SetClipRect(ZRect{0, 40, 63, 63});
    d.FillTriangle({kMin, kMin}, {kMax, 20}, {10, kMax}, kColor, M::AlphaBlend);
  });
  const std::vector<ZPoint> tall{{0, -50000000}, {60, 50000000}, {5, 50000000}};
  drawn([&](ZDrawer& d) { d.FillPolygon(std::span<const ZPoint>(tall), kColor, M::AlphaBlend, {}); });
  const ZBitmap graphed = drawn([](ZDrawer& d) {
    ZGraphPoints graph;
    for (const ZDoublePoint p : {ZDoublePoint{0, 10}, {20, -1e9}, {40, 30}, {63, 12}}) graph.Append(p);
    ZGraphColors colors(0, kColor);
    d.PaintHorizontalGraph(graph, 50, colors, M::Copy, {});
  });
  // The spike from far above covers its column from the top row down.
  EXPECT_EQ(drawtest::At(graphed, 20, 0), kColor);
  const ZBitmap circled =
      drawn([](ZDrawer& d) { d.Circle({32, 20 + 1000000000}, 1000000000, kColor, M::Copy); });
  // Its top lies on row 20 of the centre column; the rows above stay.
  EXPECT_NE(drawtest::At(circled, 32, 20), kBackground);
  EXPECT_EQ(drawtest::At(circled, 32, 10), kBackground);
}

}  // namespace shapebounds
