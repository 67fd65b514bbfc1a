// Random shapes (fixed seeds) drawn with and without a clip rectangle: nothing outside the clip
// changes, and inside it the clipped drawing equals the unclipped one. Under the sanitizers this
// also shows that no shape writes outside the bitmap or reads outside its lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"

namespace M = ZBlendModes;

namespace {

using Shape = std::function<void(ZDrawer&, ZBlendMode)>;

Shape RandomShape(std::mt19937& rng) {
  std::uniform_int_distribution<int32_t> coordinate(-60, 120);
  std::uniform_real_distribution<double> fine(-60.0, 120.0);
  auto point = [&] { return ZPoint{coordinate(rng), coordinate(rng)}; };
  const uint32_t color = rng() | 0x40000000u;
  const int32_t count = std::uniform_int_distribution<int32_t>(0, 12)(rng);
  const ZPoint origin{coordinate(rng) / 4, coordinate(rng) / 4};
  switch (rng() % 8) {
    case 0: {
      const ZPoint c = point();
      const int32_t r = std::uniform_int_distribution<int32_t>(-2, 90)(rng);
      return [=](ZDrawer& d, ZBlendMode m) { d.Circle(c, r, color, m); };
    }
    case 1: {
      const ZPoint c = point();
      const int32_t r = std::uniform_int_distribution<int32_t>(-2, 90)(rng);
      return [=](ZDrawer& d, ZBlendMode m) { d.FillCircle(c, r, color, m); };
    }
    case 2: {
      const ZPoint a = point(), b = point(), c = point();
      return [=](ZDrawer& d, ZBlendMode m) { d.FillTriangle(a, b, c, color, m); };
    }
    case 3: {
      std::vector<ZPoint> points;
      for (int32_t i = 0; i < count; ++i) points.push_back(point());
      return [=](ZDrawer& d, ZBlendMode m) {
        d.FillPolygon(std::span<const ZPoint>(points), color, m, origin);
      };
    }
    case 4: {
      std::vector<ZDoublePoint> points;
      for (int32_t i = 0; i < count; ++i) points.push_back(ZDoublePoint{fine(rng), fine(rng)});
      return [=](ZDrawer& d, ZBlendMode m) {
        d.FillPolygon(std::span<const ZDoublePoint>(points), color, m, origin);
      };
    }
    case 5:
    case 6: {
      const ZRect rect{coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng)};
      const int32_t r = std::uniform_int_distribution<int32_t>(-2, 50)(rng);
      if (rng() % 2 == 0)
        return [=](ZDrawer& d, ZBlendMode m) { d.RoundRectangle(rect, r, color, m); };
      return [=](ZDrawer& d, ZBlendMode m) { d.FillRoundRectangle(rect, r, color, m); };
    }
    default: {
      std::vector<ZDoublePoint> points;
      for (int32_t i = 0; i < count + 2; ++i) points.push_back(ZDoublePoint{fine(rng), fine(rng)});
      const int32_t base = coordinate(rng);
      return [=](ZDrawer& d, ZBlendMode m) {
        ZGraphPoints graph;
        for (const ZDoublePoint& p : points) graph.Append(p);
        ZGraphColors colors(0, color);
        d.PaintHorizontalGraph(graph, base, colors, m, origin);
        ASSERT_EQ(graph.Count(), static_cast<int32_t>(points.size()));
        d.PaintHorizontalIntervalGraph(graph, std::span<const ZDoublePoint>(points).subspan(1),
                                       color, m, origin);
      };
    }
  }
}

}  // namespace

TEST(ZShapeProperties, ClippedShapesAreTheVisiblePartOfTheWholeOnes) {
  std::mt19937 rng(20261219);
  ZBitmap background(ZSize{64, 48});
  for (int32_t i = 0; i < 64 * 48; ++i) background.Pixels()[i] = rng();
  for (int trial = 0; trial < 1500; ++trial) {
    const Shape shape = RandomShape(rng);
    // Accumulating modes show a pixel written twice; Copy shows coverage-0 writes.
    const ZBlendMode mode = std::array{M::Add, M::Overlay, M::Copy, M::Invert}[trial % 4];
    std::uniform_int_distribution<int32_t> x(-5, 68), y(-5, 52);
    const ZRect clip{x(rng), y(rng), x(rng), y(rng)};

    ZBitmap whole = background;
    ZDrawerToZBitmap wholeDrawer(&whole);
    shape(wholeDrawer, mode);
    ZBitmap clipped = background;
    ZDrawerToZBitmap clippedDrawer(&clipped);
    clippedDrawer.SetClipRect(clip);
    const ZRect visible = clippedDrawer.GetClipRect();
    shape(clippedDrawer, mode);

    for (int32_t py = 0; py < 48; ++py)
      for (int32_t px = 0; px < 64; ++px) {
        const bool inside =
            px >= visible.x1 && px <= visible.x2 && py >= visible.y1 && py <= visible.y2;
        const int32_t i = px + py * 64;
        ASSERT_EQ(clipped.Pixels()[i], inside ? whole.Pixels()[i] : background.Pixels()[i])
            << "trial " << trial << " at " << px << "," << py;
      }
  }
}
