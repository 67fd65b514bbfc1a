#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZGraphColors.h"
#include "tests/draw/ZBlendReference.h"
#include "tests/draw/ZDrawerFailures.h"
#include "tests/draw/ZPixelAt.h"
#include "tests/draw/ZShapeCoverage.h"

namespace M = ZBlendModes;
using drawtest::PixelsOf;

namespace {

// Records the line chain the poly-lines run through.
class LineChainDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  std::vector<std::string> calls;

  void LineTo(ZPoint p, const ZPen& pen) override {
    calls.push_back("LineTo " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                    std::to_string(pen.mode));
  }
  void LineToF(ZDoublePoint p, const ZPen&) override {
    std::ostringstream text;
    text << "LineToF " << p.x << "," << p.y;
    calls.push_back(text.str());
  }
  void EndLineChain() override { calls.push_back("End"); }
};

// Passes every float chain point on to the software drawer's own LineToF.
class ForwardingChainDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  int32_t points = 0;
  void LineToF(ZDoublePoint p, const ZPen& pen) override {
    ++points;
    ZDrawerToZBitmap::LineToF(p, pen);
  }
};

// Counts its questions; throws when asked to.
class CountingColors : public ZGraphColors {
 public:
  using ZGraphColors::ZGraphColors;
  mutable int asked = 0;
  bool fail = false;
  uint32_t& GetSecondColor(uint32_t& color, float position) const override {
    ++asked;
    if (fail) throw std::runtime_error("no colour");
    return ZGraphColors::GetSecondColor(color, position);
  }
};

// Its double polygon fill fails.
class FailingFillDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::FillPolygon;
  void FillPolygon(std::span<const ZDoublePoint>, uint32_t, ZBlendMode, ZPoint) override {
    throw std::runtime_error("fill");
  }
};

void SetGraph(ZGraphPoints& list, std::initializer_list<ZDoublePoint> points) {
  for (const ZDoublePoint& p : points) list.Append(p);
}

size_t CountColored(const ZBitmap& bitmap, uint32_t color) {
  size_t n = 0;
  for (int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i) n += bitmap.Pixels()[i] == color;
  return n;
}

}  // namespace

TEST(ZPolyLine, RunsOneChainThroughTheDrawersLineOperations) {
  ZBitmap bitmap(ZSize{8, 8});
  LineChainDrawer drawer(&bitmap);
  const ZPen pen{0xFF000000u, 10, M::Invert};
  const std::vector<ZPoint> points{{0, 0}, {4, 0}, {4, 0}, {4, 4}};
  drawer.PolyLine(points, pen, ZPoint{1, 2});
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"End", "LineTo 1,2 14", "LineTo 5,2 14",
                                                     "LineTo 5,6 14"}));

  const std::vector<ZPoint> same{{3, 3}, {3, 3}, {3, 3}};
  drawer.calls.clear();
  drawer.PolyLine(same, pen, ZPoint{});
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"End", "LineTo 3,3 14"}));

  // Fewer than two points or a mode outside 1..26: no call, the chain and position stay.
  drawer.calls.clear();
  drawer.PolyLine(std::span<const ZPoint>(points.data(), 1), pen, ZPoint{});
  for (ZBlendMode mode : {0, 27, -1}) drawer.PolyLine(points, ZPen{0, 1, mode}, ZPoint{});
  EXPECT_TRUE(drawer.calls.empty());

  // A point whose sum with the origin leaves 32 bits ends the chain.
  const std::vector<ZPoint> far{{0, 0}, {5, 0}, {INT32_MAX, 0}, {5, 5}};
  drawer.PolyLine(far, pen, ZPoint{1, 0});
  EXPECT_EQ(drawer.calls, (std::vector<std::string>{"End", "LineTo 1,0 14", "LineTo 6,0 14"}));

  // Doubles: points within 1e-10 of the last one drawn to in both coordinates are one point.
  const std::vector<ZDoublePoint> doubles{{0, 0}, {5e-11, 5e-11}, {9e-11, 0}, {1e-10, 0}, {3, 0.5}};
  for (bool horizontal : {false, true}) {
    drawer.calls.clear();
    if (horizontal)
      drawer.PaintHorizontalPolyLine(doubles, pen, ZPoint{2, 0});
    else
      drawer.PolyLineF(doubles, pen, ZPoint{2, 0});
    EXPECT_EQ(drawer.calls,
              (std::vector<std::string>{"End", "LineToF 2,0", "LineToF 2,0", "LineToF 5,0.5"}));
  }
}

TEST(ZPolyLine, WritesEachPixelOnceAndLeavesThePenAtTheLastPoint) {
  // Integer chain in Invert: every pixel of the path, the joint included, flips exactly once.
  ZBitmap bitmap(ZSize{8, 8});
  bitmap.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen invert{0xFF000000u, 10, M::Invert};
  const std::vector<ZPoint> corner{{0, 0}, {4, 0}, {4, 4}};
  drawer.LineTo({7, 7}, invert);  // an open chain before the call does not carry into it
  drawer.PolyLine(corner, invert, ZPoint{});
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool onPath = (y == 0 && x <= 4) || (x == 4 && y <= 4);
      EXPECT_EQ(bitmap.Pixels()[x + y * 8], onPath ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  EXPECT_EQ(bitmap.PenPoint(), (ZPoint{4, 4}));
  drawer.LineTo({6, 4}, invert);  // continues from the last point, which stays as it is
  EXPECT_EQ(bitmap.Pixels()[4 + 4 * 8], 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Pixels()[5 + 4 * 8], 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Pixels()[6 + 4 * 8], 0xFFFFFFFFu);

  // Double chain in Overlay, through both entry points: the joint (3, 0) is written once, so the
  // chain equals one segment over the same pixels, and a continued path starts at its end.
  const std::vector<ZDoublePoint> straight{{0, 0}, {3, 0}, {6, 0}};
  const ZPen overlay{0x80C04020u, 1, M::Overlay};  // half alpha: a second write shows
  ZBitmap expected(ZSize{10, 4});
  expected.Fill(0xFF808070u);
  ZDrawerToZBitmap(&expected).Line(ZDoublePoint{1, 2}, ZDoublePoint{7, 2}, overlay);
  for (bool horizontal : {false, true}) {
    ZBitmap chain(ZSize{10, 4});
    chain.Fill(0xFF808070u);
    ZDrawerToZBitmap chainDrawer(&chain);
    if (horizontal)
      chainDrawer.PaintHorizontalPolyLine(straight, overlay, ZPoint{1, 2});
    else
      chainDrawer.PolyLineF(straight, overlay, ZPoint{1, 2});
    EXPECT_EQ(PixelsOf(chain), PixelsOf(expected)) << horizontal;
    EXPECT_EQ(chain.PenPointF(), (ZDoublePoint{7, 2})) << horizontal;
    chainDrawer.LineToF({7, 3}, ZPen{0xFFFFFFFFu, 1, M::Copy});
    EXPECT_EQ(chain.Pixels()[7 + 3 * 10], 0xFFFFFFFFu) << horizontal;
  }
}

TEST(ZPolyLine, AFloatChainRunInPlaceEqualsOneThroughLineToF) {
  // Random curves of sub-pixel, short and long steps over and across the clip and along its
  // last row and column (the bitmap's own in every fourth round), with points repeated, moved
  // within 1e-10 of the last one or of the pen, not finite, or first: drawn by the drawer's own
  // chain and point by point through an overriding LineToF. Then one more segment from each pen
  // shows the joint state they left.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::mt19937 rng(1618);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const std::array modes{M::AlphaBlend, M::Copy, M::Invert, M::Overlay};
  for (int round = 0; round < 48; ++round) {
    const ZRect clip = round % 4 == 0 ? ZRect{0, 0, 43, 35}
                                      : ZRect{int32_t(rng() % 5), int32_t(rng() % 5),
                                              39 + int32_t(rng() % 5), 31 + int32_t(rng() % 5)};
    const ZPoint origin{int32_t(round % 3) - 1, 1};
    std::vector<ZDoublePoint> points;
    ZDoublePoint at{unit(rng) * 48 - 4, unit(rng) * 40 - 4};
    if (round % 6 == 0) points.push_back({kNaN, 3});
    points.push_back(at);
    for (int i = 0; i < 240; ++i) {
      const double angle = unit(rng) * 6.283185307179586;
      const double lengths[] = {unit(rng) * 0.6, 1 + unit(rng) * 3, 4 + unit(rng) * 26};
      const double length = lengths[rng() % 8 < 6 ? 0 : rng() % 2 + 1];
      switch (rng() % 12) {
        case 0:
          points.push_back(at);
          continue;
        case 1:
          at.x += (unit(rng) - 0.5) * 4e-10;
          break;
        case 2:
          points.push_back(rng() % 2 ? ZDoublePoint{kInf, at.y} : ZDoublePoint{at.x, -kNaN});
          continue;
        case 3:
          at = {at.x + unit(rng) * 0.4, double(clip.y2 - origin.y)};
          break;
        case 4:
          at = {double(clip.x2 - origin.x), at.y + unit(rng) * 0.4};
          break;
        default:
          at = {at.x + length * std::cos(angle), at.y + length * std::sin(angle)};
      }
      if (at.x < -6 || at.x > 50 || at.y < -6 || at.y > 42) at = {22, 18};
      points.push_back(at);
    }
    ZBitmap inPlace(ZSize{44, 36});
    ZBitmap throughLineTo(ZSize{44, 36});
    for (int64_t i = 0; i < 44 * 36; ++i)
      inPlace.Pixels()[i] = throughLineTo.Pixels()[i] = blendtest::RandomPixel(rng);
    inPlace.SetClipRect(clip);
    throughLineTo.SetClipRect(clip);
    ZDrawerToZBitmap own(&inPlace);
    ForwardingChainDrawer forwarding(&throughLineTo);
    const ZPen pen{blendtest::RandomPixel(rng), 1, modes[round % modes.size()]};
    for (ZDrawerToZBitmap* drawer : {&own, static_cast<ZDrawerToZBitmap*>(&forwarding)}) {
      drawer->LineToF({5, 5}, pen);  // an open chain, which the poly-line does not continue
      drawer->PolyLineF(points, pen, origin);
    }
    EXPECT_GT(forwarding.points, 150);
    ASSERT_EQ(PixelsOf(inPlace), PixelsOf(throughLineTo)) << "round " << round;
    ASSERT_EQ(inPlace.PenPointF(), throughLineTo.PenPointF()) << "round " << round;
    ASSERT_EQ(inPlace.PenPoint(), throughLineTo.PenPoint()) << "round " << round;
    ASSERT_EQ(own.GetPointCount(), forwarding.GetPointCount()) << "round " << round;
    const ZDoublePoint next{inPlace.PenPointF().x + 0.3, inPlace.PenPointF().y + 0.1};
    own.LineToF(next, pen);
    forwarding.LineToF(next, pen);
    ASSERT_EQ(PixelsOf(inPlace), PixelsOf(throughLineTo)) << "round " << round;
  }

  // A pen just outside the clip, splatted as the end of a longer segment, then a steep
  // sub-pixel step back in: the step is clipped, its start splatted on the clip's edge.
  {
    ZBitmap inPlace(ZSize{44, 36});
    ZBitmap throughLineTo(ZSize{44, 36});
    inPlace.Fill(0xFF204060u);
    throughLineTo.Fill(0xFF204060u);
    inPlace.SetClipRect({4, 4, 39, 31});
    throughLineTo.SetClipRect({4, 4, 39, 31});
    ZDrawerToZBitmap own(&inPlace);
    ForwardingChainDrawer forwarding(&throughLineTo);
    const std::vector<ZDoublePoint> points{
        {20, 10}, {20.2, 10.1}, {20.4, 10.2}, {4 - 5e-7, 10.25}, {4.001, 10.55}};
    const ZPen pen{0xFFE0C0A0u, 1, M::AlphaBlend};
    own.PolyLineF(points, pen, ZPoint{});
    forwarding.PolyLineF(points, pen, ZPoint{});
    EXPECT_EQ(PixelsOf(inPlace), PixelsOf(throughLineTo));
  }

  // A graph's zigzag of long and short steps, one column apart, all inside the clip but for
  // one point below it, ending on a long step: the runs of whole segments end at the clip, at
  // a sub-pixel step, at a repeated point and at the last point.
  {
    ZBitmap inPlace(ZSize{44, 36});
    ZBitmap throughLineTo(ZSize{44, 36});
    inPlace.Fill(0xFF204060u);
    throughLineTo.Fill(0xFF204060u);
    ZDrawerToZBitmap own(&inPlace);
    ForwardingChainDrawer forwarding(&throughLineTo);
    std::vector<ZDoublePoint> points;
    for (int i = 0; i < 40; ++i) points.push_back({1.0 + i, i % 2 ? 30.5 - i % 7 : 3.25 + i % 3});
    points[17].y = 40.0;
    points.insert(points.begin() + 25, ZDoublePoint{points[24].x + 0.2, points[24].y + 0.1});
    points.insert(points.begin() + 9, ZDoublePoint{points[8].x + 4e-11, points[8].y});
    const ZPen pen{0x80E0C0A0u, 1, M::AlphaBlend};
    own.PolyLineF(points, pen, ZPoint{});
    forwarding.PolyLineF(points, pen, ZPoint{});
    EXPECT_EQ(PixelsOf(inPlace), PixelsOf(throughLineTo));
    EXPECT_EQ(own.GetPointCount(), forwarding.GetPointCount());
  }

  // Without pixels the chain still moves the pen and counts.
  ZBitmap none;
  ZBitmap noneEither;
  ZDrawerToZBitmap own(&none);
  ForwardingChainDrawer forwarding(&noneEither);
  const std::vector<ZDoublePoint> points{{1, 1}, {kNaN, 0}, {1, 1}, {2.5, 1}, {2.5, 1 + 5e-11}};
  own.PolyLineF(points, ZPen{0xFFFFFFFFu, 1, M::AlphaBlend}, ZPoint{});
  forwarding.PolyLineF(points, ZPen{0xFFFFFFFFu, 1, M::AlphaBlend}, ZPoint{});
  EXPECT_EQ(none.PenPointF(), (ZDoublePoint{2.5, 1}));
  EXPECT_EQ(noneEither.PenPointF(), (ZDoublePoint{2.5, 1}));
  EXPECT_EQ(own.GetPointCount(), 3);
  EXPECT_EQ(forwarding.GetPointCount(), 3);
}

TEST(ZGraphs, FillTheAreaToTheBaseRowAndGiveTheListBack) {
  const struct {
    std::initializer_list<ZDoublePoint> graph;
    int32_t base;
  } squares[] = {{{{0, 0}, {10, 0}}, 10}, {{{0, 10}, {10, 10}}, 0}};
  for (const auto& square : squares) {
    ZBitmap bitmap = ClearedBitmap(20, 20);
    ZGraphPoints graph;
    SetGraph(graph, square.graph);
    CountingColors asked(0xFF0000FFu, 0xFF00FF00u);
    ZDrawerToZBitmap(&bitmap).PaintHorizontalGraph(graph, square.base, asked, M::Copy, ZPoint{});
    EXPECT_EQ(CountColored(bitmap, 0xFF00FF00u), 121u);
    EXPECT_EQ(Coverages(bitmap).size(), 121u);
    EXPECT_EQ(asked.asked, 1);
    EXPECT_EQ(graph.Count(), 2);
  }
  // The band between two curves.
  ZBitmap bitmap = ClearedBitmap(20, 20);
  ZGraphPoints upper;
  SetGraph(upper, {{0, 0}, {10, 0}});
  const std::vector<ZDoublePoint> lower{{0, 10}, {10, 10}};
  ZDrawerToZBitmap(&bitmap).PaintHorizontalIntervalGraph(upper, lower, kShapeColor, M::Copy,
                                                         ZPoint{});
  EXPECT_EQ(CountColored(bitmap, kShapeColor), 121u);
  EXPECT_EQ(upper.Count(), 2);

  // One point: nothing drawn, no colour asked, the list as it was.
  ZGraphPoints one;
  SetGraph(one, {{3, 3}});
  CountingColors asked(0, 0xFFFFFFFFu);
  ZDrawerToZBitmap(&bitmap).PaintHorizontalGraph(one, 10, asked, M::Copy, ZPoint{});
  EXPECT_EQ(asked.asked, 0);
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(one.Capacity(), 1);
}

TEST(ZGraphs, TheListKeepsItsCapacityRulesAlsoWhenTheOperationFails) {
  LogWatch watch;
  ZBitmap bitmap = ClearedBitmap(40, 40);
  for (bool fail : {false, true}) {
    for (const auto& [count, capacity, after] : {std::array{31, 31, 31}, std::array{40, 64, 64}}) {
      ZGraphPoints graph;
      graph.SetCapacity(capacity);
      graph.SetCount(count);
      for (int32_t i = 0; i < count; ++i) graph[i] = ZDoublePoint{double(i), double(i % 7)};
      const ZDoublePoint* block = graph.Data();
      CountingColors colors(0, kShapeColor);
      colors.fail = fail;
      ZDrawerToZBitmap(&bitmap).PaintHorizontalGraph(graph, 20, colors, M::Copy, ZPoint{});
      EXPECT_EQ(graph.Count(), count);
      EXPECT_EQ(graph.Capacity(), after);
      if (capacity == 64) {
        EXPECT_EQ(graph.Data(), block);
      }
      EXPECT_EQ(graph[count - 1].x, count - 1.0);
    }
  }
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "SYSTEM EXCEPTION! ZDrawerToZBitmap::PaintHorizontalGraph",
                          "SYSTEM EXCEPTION! ZDrawerToZBitmap::PaintHorizontalGraph"}));

  // The graphs fill through the drawer's own double FillPolygon.
  Logged().clear();
  FailingFillDrawer drawer(&bitmap);
  ZGraphPoints upper;
  SetGraph(upper, {{0, 0}, {10, 0}});
  const std::vector<ZDoublePoint> lower{{0, 10}, {10, 10}};
  drawer.PaintHorizontalIntervalGraph(upper, lower, kShapeColor, M::Copy, ZPoint{});
  EXPECT_EQ(upper.Count(), 2);
  EXPECT_EQ(Logged(), std::vector<std::string>{
                          "SYSTEM EXCEPTION! ZDrawerToZBitmap::PaintHorizontalIntervalGraph"});
}

TEST(ZSetPixel, StoresTheColourVerbatimInsideTheClipOnly) {
  ZBitmap bitmap(ZSize{10, 10});
  bitmap.Fill(0xFFFFFFFFu);
  ZDrawerToZBitmap drawer(&bitmap);
  drawer.SetClipRect(ZRect{2, 3, 6, 7});
  drawer.SetPixel(ZPoint{6, 7}, 0x00123456u);
  EXPECT_EQ(bitmap.Pixels()[6 + 7 * 10], 0x00123456u);
  for (const ZPoint outside : {ZPoint{7, 7}, ZPoint{1, 3}, ZPoint{4, 2}, ZPoint{4, 8}})
    drawer.SetPixel(outside, 0);
  drawer.SetClipRect(ZRect{5, 5, 4, 4});
  drawer.SetPixel(ZPoint{5, 5}, 0);
  EXPECT_EQ(CountColored(bitmap, 0xFFFFFFFFu), 99u);
}
