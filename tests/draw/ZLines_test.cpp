// Integer and anti-aliased float lines of the software drawer, and their chains.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/ZLineClip.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/raster/ZLineWalk.h"
#include "draw/raster/ZLineWalkF.h"
#include "tests/draw/ZBlendReference.h"
#include "tests/draw/ZPixelAt.h"

// A namespace of its own: the test files are compiled together.
namespace linestest {

namespace M = ZBlendModes;

struct Write {
  int32_t x, y;
  uint32_t coverage;
  bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Write& w) {
  return os << "(" << w.x << ", " << w.y << ") " << w.coverage;
}

// A coverage step that writes down where it is applied.
struct Recorder {
  ZBitmap* bitmap;
  std::vector<Write>* writes;
  void operator()(uint32_t& pixel, uint32_t coverage) const {
    const int64_t at = &pixel - bitmap->Pixels();
    writes->push_back({int32_t(at % bitmap->Width()), int32_t(at / bitmap->Width()), coverage});
  }
};

// The integer walk from its formulas: the pixel nearest the line and its neighbour share 255
// units by the distance B / 256, both clipped ends get 255.
std::vector<Write> ReferenceLine(const ZRect& clip, ZPoint from, ZPoint to) {
  ZClipPoint a{from.x, from.y}, b{to.x, to.y};
  if (!ClipLineToRect({clip.x1, clip.y1, clip.x2, clip.y2}, a, b)) return {};
  std::vector<Write> all;
  const int dx = b.x - a.x, dy = b.y - a.y;
  const bool xMajor = std::abs(dx) > std::abs(dy);
  const int D = xMajor ? std::abs(dx) : std::abs(dy);
  const int d = xMajor ? std::abs(dy) : std::abs(dx);
  const int step = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int s = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int x = a.x, y = a.y;
  auto put = [&](int major, int minor, int c) {
    all.push_back(xMajor ? Write{major, minor, uint32_t(c)} : Write{minor, major, uint32_t(c)});
  };
  if (!(a.x == b.x && a.y == b.y)) {
    int e = -D;
    int& major = xMajor ? x : y;
    int& minor = xMajor ? y : x;
    const int end = xMajor ? b.x : b.y;
    while (major != end) {
      const int B = 256 * (e + D) / (2 * D);
      put(major, minor, 255 - std::abs(B));
      if (B > 0) put(major, minor + s, B);
      if (B < 0) put(major, minor - s, -B);
      e += 2 * d;
      if (e >= 0) {
        minor += s;
        e -= 2 * D;
      }
      major += step;
    }
  }
  all.push_back({b.x, b.y, 255});
  std::vector<Write> inside;
  for (const Write& w : all)
    if (clip.Contains(w.x, w.y)) inside.push_back(w);
  return inside;
}

// The 2 x 2 splat of a point from its formulas.
void ReferenceSplat(const ZRect& clip, double x, double y, std::vector<Write>& out) {
  const int ix = int(x), iy = int(y);
  const int fx = int((x - ix) * 255) & 255, fy = int((y - iy) * 255) & 255;
  const int px[4] = {ix + 1, ix + 1, ix, ix}, py[4] = {iy + 1, iy, iy + 1, iy};
  const int w[4] = {(fx + 1) * fy, (fx + 1) * (255 - fy), (256 - fx) * fy, (256 - fx) * (255 - fy)};
  for (int i = 0; i < 4; ++i)
    if (w[i] >= 256 && clip.Contains(px[i], py[i]))
      out.push_back({px[i], py[i], uint32_t(w[i] >> 8)});
}

// The float walk from its formulas: splats one unit apart from the left end (or, near
// vertical, the top end) while the walk has not passed the other end.
std::vector<ZDoublePoint> ReferenceWalkF(const ZRect& clip, ZDoublePoint p, ZDoublePoint q) {
  const ZDoubleRect r{double(clip.x1), double(clip.y1), double(clip.x2), double(clip.y2)};
  if (!r.ClipSegment(p, q)) return {};
  const double dx = q.x - p.x, dy = q.y - p.y, L = std::sqrt(dx * dx + dy * dy);
  const double ax = L != 0 ? dx * (1 / L) : 1, ay = L != 0 ? dy * (1 / L) : 0;
  const double eps = 1.199999978106707e-38;
  std::vector<ZDoublePoint> points;
  if (std::fabs(ax) >= 0.001) {
    for (double x = p.x, y = p.y; x <= q.x + eps; x += ax, y += ay) points.push_back({x, y});
  } else if (q.y >= p.y) {
    for (double x = p.x, y = p.y; y <= q.y + eps; x += ax, y += ay) points.push_back({x, y});
  } else {
    for (double x = q.x, y = q.y; y <= p.y + eps; x -= ax, y -= ay) points.push_back({x, y});
  }
  return points;
}

// A step under a pixel long; of every five, three at the limits of the one-point walk (dx near
// 1e-5, dx near 0.002 |dy|, length near 0.5), and every seventh leftward.
ZDoublePoint StepNearOneWalkPoint(int i, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double dx = unit(rng) * 0.6, dy = (unit(rng) * 2 - 1) * 0.6;
  const double nudge = 1 + (unit(rng) * 2 - 1) * 1e-9;
  if (i % 5 == 1) dx = 1e-5 * nudge;
  if (i % 5 == 2) dy = (dx / 0.002) * nudge * (dy < 0 ? -1 : 1);
  if (i % 5 == 3) dx = std::sqrt(std::max(0.25 * nudge - dy * dy, 0.0));
  if (i % 7 == 0) dx = -dx;
  return {dx, dy};
}

std::vector<Write> ReferenceLineF(const ZRect& clip, ZDoublePoint p, ZDoublePoint q) {
  std::vector<Write> out;
  for (const ZDoublePoint& point : ReferenceWalkF(clip, p, q))
    ReferenceSplat(clip, point.x, point.y, out);
  return out;
}

std::vector<Write> Recorded(ZBitmap& bitmap, ZPoint from, ZPoint to) {
  std::vector<Write> writes;
  ZRaster::LineWalk(bitmap, from, to, Recorder{&bitmap, &writes});
  return writes;
}

std::vector<Write> RecordedF(ZBitmap& bitmap, ZDoublePoint from, ZDoublePoint to) {
  std::vector<Write> writes;
  ZRaster::LineF(bitmap, from, to, Recorder{&bitmap, &writes});
  return writes;
}

using drawtest::PixelsOf;

void Apply(std::vector<uint32_t>& pixels, int32_t width, const std::vector<Write>& writes,
           int mode, uint32_t color) {
  for (const Write& w : writes) {
    uint32_t& p = pixels[w.x + w.y * width];
    p = blendtest::ReferenceCoverage(mode, p, color, int(w.coverage));
  }
}

TEST(ZLines, IntegerWalkSharesCoverageWithOneNeighbour) {
  ZBitmap bitmap(ZSize{20, 20});
  const std::vector<Write> example{{0, 0, 255}, {1, 0, 191}, {1, 1, 64}, {2, 1, 127},
                                   {2, 0, 128}, {3, 1, 191}, {3, 0, 64}, {4, 1, 255}};
  EXPECT_EQ(Recorded(bitmap, {0, 0}, {4, 1}), example);
  EXPECT_EQ(Recorded(bitmap, {4, 1}, {0, 0}), example) << "reversed";
  EXPECT_EQ(Recorded(bitmap, {0, 0}, {1, 3}),
            (std::vector<Write>{{0, 0, 255}, {0, 1, 170}, {1, 1, 85}, {1, 2, 170}, {0, 2, 85},
                                {1, 3, 255}}));
  EXPECT_EQ(Recorded(bitmap, {3, 3}, {3, 3}), (std::vector<Write>{{3, 3, 255}}));
  EXPECT_EQ(Recorded(bitmap, {0, 5}, {3, 5}),
            (std::vector<Write>{{0, 5, 255}, {1, 5, 255}, {2, 5, 255}, {3, 5, 255}}));
  EXPECT_EQ(Recorded(bitmap, {2, 2}, {4, 4}),
            (std::vector<Write>{{2, 2, 255}, {3, 3, 255}, {4, 4, 255}}));

  bitmap.SetClipRect({0, 0, 9, 9});
  EXPECT_EQ(Recorded(bitmap, {-5, 0}, {5, 2}),
            (std::vector<Write>{{0, 1, 255}, {1, 1, 204}, {1, 2, 51}, {2, 1, 153}, {2, 2, 102},
                                {3, 2, 153}, {3, 1, 102}, {4, 2, 204}, {4, 1, 51}, {5, 2, 255}}));
  EXPECT_TRUE(Recorded(bitmap, {12, 0}, {15, 9}).empty());
  bitmap.SetClipRect({5, 5, 4, 4});
  EXPECT_TRUE(Recorded(bitmap, {0, 0}, {9, 9}).empty()) << "empty clip";
}

TEST(ZLines, FloatWalkSplatsAlongTheSegment) {
  ZBitmap bitmap(ZSize{40, 40});
  std::vector<Write> full;
  for (int32_t x = 10; x <= 15; ++x) full.push_back({x, 20, 255});
  EXPECT_EQ(RecordedF(bitmap, {10, 20}, {15, 20}), full);
  EXPECT_EQ(RecordedF(bitmap, {15, 20}, {10, 20}), full) << "reversed";

  const std::vector<Write> half = RecordedF(bitmap, {10, 20.5}, {15, 20.5});
  ASSERT_EQ(half.size(), 12u);
  EXPECT_EQ(half[0], (Write{10, 21, 127}));
  EXPECT_EQ(half[1], (Write{10, 20, 128}));

  // Near vertical: walked in y from the top, whichever end comes first.
  std::vector<Write> column;
  for (int32_t y = 5; y <= 9; ++y) column.push_back({3, y, 127}), column.push_back({2, y, 128});
  EXPECT_EQ(RecordedF(bitmap, {2.5, 5}, {2.5, 9}), column);
  EXPECT_EQ(RecordedF(bitmap, {2.5, 9}, {2.5, 5}), column);
  const std::vector<Write> slanted = RecordedF(bitmap, {3.0004, 30}, {3, 20});
  EXPECT_EQ(slanted, ReferenceLineF(bitmap.Clip(), {3.0004, 30}, {3, 20}));
  EXPECT_EQ(slanted.front().y, 20);

  EXPECT_EQ(RecordedF(bitmap, {7, 8}, {7, 8}), (std::vector<Write>{{7, 8, 255}})) << "zero length";
  const std::vector<Write> diagonal = RecordedF(bitmap, {1.25, 2.75}, {6.5, 8.125});
  EXPECT_EQ(diagonal, ReferenceLineF(bitmap.Clip(), {1.25, 2.75}, {6.5, 8.125}));
}

TEST(ZLines, ShortSegmentsWalkThePointsOfTheUnitSteps) {
  // Segments under a pixel long anywhere in a 32-bit clip, many of them at the edges of the
  // one-point walk, against the steps.
  const ZRect clip{-2147483000, -2147483000, 2147483000, 2147483000};
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double magnitudes[] = {1.0, 1000.0, 1e6, 2e9};
  for (int i = 0; i < 40000; ++i) {
    const double m = magnitudes[i % 4];
    const ZDoublePoint p{(unit(rng) * 2 - 1) * m, (unit(rng) * 2 - 1) * m};
    const ZDoublePoint step = StepNearOneWalkPoint(i, rng);
    const ZDoublePoint q{p.x + step.x, p.y + step.y};
    ZDoublePoint a = p, b = q;
    std::vector<ZDoublePoint> walked;
    if (ZRaster::ClipSegmentF(clip, a, b))
      ZRaster::WalkSegmentF(a, b, [&walked](double x, double y) { walked.push_back({x, y}); });
    ASSERT_EQ(walked, ReferenceWalkF(clip, p, q)) << i;
  }
}

TEST(ZLines, FloatSegmentsClipToThePixelCentres) {
  const ZDoubleRect r{10, 10, 20, 20};
  struct Case {
    ZDoublePoint p, q;
    bool inside;
    ZDoublePoint p2, q2;
  };
  for (const Case& c : {Case{{0, 12}, {5, 15}, false, {}, {}},     // left
                        Case{{12, 0}, {15, 5}, false, {}, {}},     // above
                        Case{{5, 5}, {25, 25}, true, {10, 10}, {20, 20}},
                        Case{{25, 15}, {5, 15}, true, {10, 15}, {20, 15}},
                        Case{{15, 5}, {15, 25}, true, {15, 10}, {15, 20}},
                        Case{{8, 16}, {16, 8}, true, {10, 14}, {14, 10}}}) {
    ZDoublePoint p = c.p, q = c.q;
    EXPECT_EQ(r.ClipSegment(p, q), c.inside) << c.p.x << "," << c.p.y;
    if (c.inside) {
      EXPECT_EQ(p, c.p2) << c.p.x << "," << c.p.y;
      EXPECT_EQ(q, c.q2) << c.p.x << "," << c.p.y;
    }
  }
  ZDoublePoint p{0, 0}, q{30, 30};
  EXPECT_FALSE((ZDoubleRect{10, 10, 10, 20}.ClipSegment(p, q))) << "one column";
  EXPECT_FALSE((ZDoubleRect{10, 10, 20, 10 + 1e-11}.ClipSegment(p, q))) << "one row";

  ZBitmap bitmap(ZSize{30, 30});
  bitmap.SetClipRect({10, 10, 10, 20});
  EXPECT_TRUE(RecordedF(bitmap, {10, 5}, {10, 25}).empty());
  bitmap.SetClipRect({10, 10, 20, 20});
  const std::vector<Write> crossing = RecordedF(bitmap, {0, 2}, {29, 27});
  EXPECT_EQ(crossing, ReferenceLineF(bitmap.Clip(), {0, 2}, {29, 27}));
  for (const Write& w : crossing) EXPECT_TRUE(bitmap.Clip().Contains(w.x, w.y)) << w;
}

TEST(ZLines, EveryModeMatchesTheWalksOnRandomSegments) {
  std::mt19937 rng(1011);
  std::uniform_real_distribution<double> coord(-12.0, 60.0);
  ZBitmap bitmap(ZSize{48, 40});
  ZDrawerToZBitmap drawer(&bitmap);
  for (int mode = 1; mode <= 26; ++mode) {
    for (int round = 0; round < 8; ++round) {
      for (int64_t i = 0; i < 48 * 40; ++i) bitmap.Pixels()[i] = blendtest::RandomPixel(rng);
      const auto pick = [&](int32_t n) { return int32_t(rng() % (n + 8)) - 4; };
      bitmap.SetClipRect({pick(48) / 2, pick(40) / 2, 24 + pick(24), 20 + pick(20)});
      const ZRect clip = bitmap.Clip();
      std::vector<uint32_t> expected = PixelsOf(bitmap);
      for (int segment = 0; segment < 12; ++segment) {
        const ZPen pen{blendtest::RandomPixel(rng), 1, mode};
        if (segment % 2 == 0) {
          const ZPoint a{int32_t(coord(rng)), int32_t(coord(rng))};
          const ZPoint b{int32_t(coord(rng)), int32_t(coord(rng))};
          drawer.Line(a, b, pen);
          Apply(expected, 48, ReferenceLine(clip, a, b), mode, pen.color);
        } else {
          const ZDoublePoint a{coord(rng), coord(rng)};
          // Every fourth float segment near vertical, walked in y.
          const ZDoublePoint b{segment % 4 == 1 ? a.x + 0.01 : coord(rng), coord(rng)};
          drawer.Line(a, b, pen);
          Apply(expected, 48, ReferenceLineF(clip, a, b), mode, pen.color);
        }
      }
      ASSERT_EQ(PixelsOf(bitmap), expected) << "mode " << mode << " round " << round;
    }
  }
}

TEST(ZLines, IntegerChainsPlaceThePenFirstAndWriteEachJointOnce) {
  ZBitmap bitmap(ZSize{12, 12});
  bitmap.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen invert{0xFF000000u, 1, M::Invert};
  drawer.LineTo({2, 2}, invert);
  EXPECT_EQ(bitmap.PenPoint(), (ZPoint{2, 2}));
  EXPECT_EQ(drawer.GetPointCount(), 1);
  EXPECT_EQ(PixelsOf(bitmap), std::vector<uint32_t>(144, 0xFF000000u)) << "first call only places";
  drawer.LineTo({8, 2}, invert);
  drawer.LineTo({8, 8}, invert);
  drawer.EndLineChain();
  EXPECT_EQ(drawer.GetPointCount(), 0);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool onPath = (y == 2 && x >= 2 && x <= 8) || (x == 8 && y >= 2 && y <= 8);
      EXPECT_EQ(bitmap.Pixels()[x + y * 12], onPath ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  EXPECT_EQ(bitmap.PenPointF(), (ZDoublePoint{8, 8})) << "both pens move";

  // A repeated point and a mode that does not draw count but leave the pen.
  drawer.LineTo({1, 1}, invert);
  drawer.LineTo({1, 1}, invert);
  drawer.LineTo({5, 5}, ZPen{0xFF000000u, 1, M::None});
  EXPECT_EQ(drawer.GetPointCount(), 3);
  EXPECT_EQ(bitmap.PenPoint(), (ZPoint{1, 1}));
}

TEST(ZLines, FloatChainsGiveEachJointOneSplat) {
  ZBitmap bitmap(ZSize{16, 8});
  bitmap.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen invert{0xFF000000u, 1, M::Invert};
  drawer.LineToF({0, 3}, invert);
  drawer.LineToF({5, 3}, invert);
  drawer.LineToF({10, 3}, invert);
  drawer.EndLineChain();
  for (int32_t x = 0; x <= 10; ++x) EXPECT_EQ(bitmap.Pixels()[x + 3 * 16], 0xFFFFFFFFu) << x;

  // The joint (5, 0.5) is no walk point of either segment (both walk from their left ends and
  // stop short of it): it gets a splat of its own, once.
  ZBitmap recorded(ZSize{16, 8});
  std::vector<Write> writes;
  const Recorder record{&recorded, &writes};
  const bool first = ZRaster::ChainSegmentF(recorded, {0, 0}, {5, 0.5}, false, record);
  const bool second = ZRaster::ChainSegmentF(recorded, {5, 0.5}, {0, 1}, first, record);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  std::vector<Write> expected = ReferenceLineF(recorded.Clip(), {0, 0}, {5, 0.5});
  ReferenceSplat(recorded.Clip(), 5, 0.5, expected);
  const std::vector<Write> back = ReferenceLineF(recorded.Clip(), {5, 0.5}, {0, 1});
  expected.insert(expected.end(), back.begin(), back.end());  // its walk starts at (0, 1)
  EXPECT_EQ(writes, expected);

  // A point within 1e-10 of the pen and a mode that does not draw count but leave the pen.
  drawer.LineToF({2, 2}, invert);
  drawer.LineToF({2 + 1e-11, 2}, invert);
  drawer.LineToF({9, 2}, ZPen{0xFF000000u, 1, 27});
  EXPECT_EQ(drawer.GetPointCount(), 3);
  EXPECT_EQ(bitmap.PenPointF(), (ZDoublePoint{2, 2}));
}

// A chain segment's writes and end against the full walk's.
void ExpectChainSegmentAsWalk(ZBitmap& bitmap, ZDoublePoint from, ZDoublePoint to,
                              bool fromSplatted, int i) {
  std::vector<Write> walked, chained;
  const bool walkEnd =
      ZRaster::ChainWalkF<ZRaster::ZChainSpanF::kAny>(ZRaster::ZSplatTarget(bitmap), from, to,
                                                      fromSplatted, Recorder{&bitmap, &walked});
  const bool chainEnd =
      ZRaster::ChainSegmentF(bitmap, from, to, fromSplatted, Recorder{&bitmap, &chained});
  ASSERT_EQ(chained, walked) << i;
  ASSERT_EQ(chainEnd, walkEnd) << i;
}

TEST(ZLines, ChainedSubPixelSegmentsSplatAsTheirWalkDoes) {
  // The short path of a chain segment against the full walk, on segments at and across its
  // limits, with ends on and over the clip's edges.
  ZBitmap bitmap(ZSize{40, 30});
  bitmap.SetClipRect({2, 3, 37, 26});
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    const ZDoublePoint from{i % 9 == 0 ? 2.0 + (unit(rng) - 0.5) * 1e-3 : unit(rng) * 40,
                            i % 11 == 0 ? 26.0 + (unit(rng) - 0.5) * 1e-3 : unit(rng) * 30};
    const ZDoublePoint step = StepNearOneWalkPoint(i, rng);
    ASSERT_NO_FATAL_FAILURE(ExpectChainSegmentAsWalk(
        bitmap, from, {from.x + step.x, from.y + step.y}, i % 3 != 0, i));
  }
}

TEST(ZLines, ChainedLongSegmentsSplatAsTheirWalkDoes) {
  // Segments around the length from which a chain walks them as long ones (4 pixels) and well
  // past it, inside the clip, touching its edges and crossing them.
  ZBitmap bitmap(ZSize{40, 30});
  bitmap.SetClipRect({2, 3, 37, 26});
  std::mt19937 rng(3141);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    const double length = i % 2 == 0 ? 4.0 * (1 + (unit(rng) * 2 - 1) * 1e-3)
                                     : 3.0 + unit(rng) * 20;
    const double angle = unit(rng) * 2 * std::numbers::pi;
    const ZDoublePoint from{unit(rng) * 40, unit(rng) * 30};
    ASSERT_NO_FATAL_FAILURE(ExpectChainSegmentAsWalk(
        bitmap, from,
        {from.x + length * std::cos(angle), from.y + length * std::sin(angle)}, i % 3 != 0, i));
  }
}

TEST(ZLines, LongAlphaBlendSegmentsBlendAsTheBaselineWalk) {
  // A chain's long AlphaBlend segments inside the clip take the processor's widest walk where
  // it has one: their pixels and ends against the baseline walk's, for an opaque and a
  // translucent colour over pixels of every value, inside the clip and across its edges.
  std::mt19937 rng(1618);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<uint32_t> pixel;
  for (const uint32_t color : {0xFF3080C0u, 0x9C4020E0u}) {
    const ZBlend::ZColorBlend<M::AlphaBlend> op{color};
    for (int i = 0; i < 2000; ++i) {
      ZBitmap chained(ZSize{40, 30}), walked(ZSize{40, 30});
      for (int32_t k = 0; k < 40 * 30; ++k) chained.Pixels()[k] = walked.Pixels()[k] = pixel(rng);
      chained.SetClipRect({2, 3, 37, 26});
      walked.SetClipRect({2, 3, 37, 26});
      const double length = 4.0 + unit(rng) * 16;
      const double angle = unit(rng) * 2 * std::numbers::pi;
      const ZDoublePoint from{4 + unit(rng) * 32, 5 + unit(rng) * 20};
      const ZDoublePoint to{from.x + length * std::cos(angle), from.y + length * std::sin(angle)};
      const bool fromSplatted = i % 3 != 0;
      const bool chainEnd = ZRaster::ChainSegmentF(chained, from, to, fromSplatted, op);
      const bool walkEnd = ZRaster::WithSplatOpF(op, [&](const auto& splatOp) {
        return ZRaster::ChainWalkF<ZRaster::ZChainSpanF::kAny>(ZRaster::ZSplatTarget(walked),
                                                               from, to, fromSplatted, splatOp);
      });
      ASSERT_EQ(chainEnd, walkEnd) << i;
      ASSERT_TRUE(std::equal(chained.Pixels(), chained.Pixels() + 40 * 30, walked.Pixels()))
          << std::hex << color << std::dec << " " << i;
    }
  }
}

// A chain segment from its formulas: the walk's splats, but none within 1e-6 of from when the
// chain has splatted it already and one at most at to, which gets a splat of its own when the
// walk missed it and the clip kept it. True when to was splatted.
bool ReferenceChainF(const ZRect& clip, ZDoublePoint from, ZDoublePoint to, bool fromSplatted,
                     std::vector<Write>& out) {
  const auto near = [](ZDoublePoint a, ZDoublePoint b) {
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
  };
  ZDoublePoint p = from, q = to;
  if (!ZDoubleRect{double(clip.x1), double(clip.y1), double(clip.x2), double(clip.y2)}
           .ClipSegment(p, q))
    return false;
  bool end = false;
  for (const ZDoublePoint& w : ReferenceWalkF(clip, from, to)) {
    if ((fromSplatted && near(w, from)) || (near(w, to) && std::exchange(end, true))) continue;
    ReferenceSplat(clip, w.x, w.y, out);
  }
  if (!end && (near(to, p) || near(to, q))) {
    ReferenceSplat(clip, to.x, to.y, out);
    end = true;
  }
  return end;
}

TEST(ZLines, FloatChainsOfEveryLengthSplatTheirWalksAndEachJointOnce) {
  // Random chains over and across the clip's edges: sub-pixel, short and long steps, near
  // vertical ones, and steps of whole lengths, whose walks reach the next joint. The AlphaBlend
  // pixels and the writes of a plain coverage step both against the formulas.
  std::mt19937 rng(3141);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  ZBitmap bitmap(ZSize{64, 48});
  for (int round = 0; round < 60; ++round) {
    for (int64_t i = 0; i < 64 * 48; ++i) bitmap.Pixels()[i] = blendtest::RandomPixel(rng);
    bitmap.SetClipRect({int32_t(rng() % 6), int32_t(rng() % 6), 58 + int32_t(rng() % 6),
                        42 + int32_t(rng() % 6)});
    const ZRect clip = bitmap.Clip();
    const uint32_t alphas[] = {0x00u, 0x01u, 0x80u, 0xFEu, 0xFFu};
    const uint32_t color = (blendtest::RandomPixel(rng) & 0x00FFFFFFu) | alphas[round % 5] << 24;
    const ZBlend::ZColorBlend<M::AlphaBlend> blend{color};
    std::vector<uint32_t> expected = PixelsOf(bitmap);
    std::vector<Write> reference, recorded;
    ZDoublePoint from{unit(rng) * 80 - 8, unit(rng) * 64 - 8};
    bool splatted = false, recordedSplatted = false, referenceSplatted = false;
    for (int i = 0; i < 120; ++i) {
      const double angle = unit(rng) * 6.283185307179586;
      const double lengths[] = {unit(rng) * 0.6, 0.5 + unit(rng) * 3.5, 4 + unit(rng) * 36, 5};
      const double length = lengths[i % 4];
      ZDoublePoint step{length * std::cos(angle), length * std::sin(angle)};
      if (i % 4 == 3) step = {3.0 * (i % 8 < 4 ? 1 : -1), 4.0 * (i % 3 == 0 ? 1 : -1)};
      if (i % 5 == 0) step.x = (unit(rng) - 0.5) * 1e-3 * length;
      ZDoublePoint to{from.x + step.x, from.y + step.y};
      if (to.x < -8 || to.x > 72 || to.y < -8 || to.y > 56) to = {32 + step.x, 24 + step.y};
      splatted = ZRaster::ChainSegmentF(bitmap, from, to, splatted, blend);
      recordedSplatted = ZRaster::ChainSegmentF(bitmap, from, to, recordedSplatted,
                                                Recorder{&bitmap, &recorded});
      const size_t before = reference.size();
      referenceSplatted = ReferenceChainF(clip, from, to, referenceSplatted, reference);
      Apply(expected, 64, {reference.begin() + before, reference.end()}, M::AlphaBlend, color);
      ASSERT_EQ(recorded, reference) << "round " << round << " segment " << i;
      ASSERT_EQ(recordedSplatted, referenceSplatted) << "round " << round << " segment " << i;
      ASSERT_EQ(splatted, referenceSplatted) << "round " << round << " segment " << i;
      from = to;
    }
    ASSERT_EQ(PixelsOf(bitmap), expected) << "round " << round;
  }
}

TEST(ZLines, AJointBandStartsAtTheFirstCoordinateWithinTheJointDistance) {
  // The middle run's bound: the largest coordinate still kJointF short of the joint as the
  // walk rounds the distance, on whole, half and random coordinates; near zero, where the
  // distance rounds over many ulps, no middle run at all.
  std::mt19937 rng(2718);
  std::vector<double> joints = {0.0,  5e-7,  1e-6,  2e-6,   0x1p-10,    3e-3, 0.5,
                                24.0, 499.0, 500.0, 1024.0, 999.999999, 1e6};
  for (int i = 0; i < 2000; ++i) {
    const double column = static_cast<double>(rng() % 4096);
    joints.push_back(i % 3 == 0 ? column : column + std::ldexp(double(rng()), -32));
  }
  for (const double joint : joints) {
    const double last = ZRaster::LastShortOfJointF(joint);
    if (joint < 0x1p-10) {
      EXPECT_EQ(last, -HUGE_VAL) << joint;
      continue;
    }
    EXPECT_GE(joint - last, ZRaster::kJointF) << joint;
    EXPECT_LT(joint - std::nextafter(last, HUGE_VAL), ZRaster::kJointF) << joint;
  }
}

TEST(ZLines, FloatPolyLinesBlendEveryModeAsTheirChains) {
  // Through the drawer's poly-line and LineToF, each mode's coverage step on the chain's writes.
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  ZBitmap bitmap(ZSize{40, 32});
  ZDrawerToZBitmap drawer(&bitmap);
  for (int mode = 1; mode <= 26; ++mode) {
    for (int64_t i = 0; i < 40 * 32; ++i) bitmap.Pixels()[i] = blendtest::RandomPixel(rng);
    bitmap.SetClipRect({int32_t(rng() % 5), int32_t(rng() % 5), 35 + int32_t(rng() % 5),
                        27 + int32_t(rng() % 5)});
    const ZRect clip = bitmap.Clip();
    std::vector<ZDoublePoint> points{{unit(rng) * 44 - 2, unit(rng) * 36 - 2}};
    for (int i = 1; i < 60; ++i) {
      const double length = i % 3 == 0 ? unit(rng) * 0.6 : (i % 3 == 1 ? 2.0 : 9.0) * unit(rng);
      const double angle = unit(rng) * 6.283185307179586;
      const ZDoublePoint to{points.back().x + length * std::cos(angle),
                            points.back().y + length * std::sin(angle)};
      points.push_back(to.x < -4 || to.x > 44 || to.y < -4 || to.y > 36 ? ZDoublePoint{20, 16}
                                                                        : to);
    }
    const ZPen pen{blendtest::RandomPixel(rng), 1, mode};
    std::vector<uint32_t> expected = PixelsOf(bitmap);
    std::vector<Write> reference;
    bool splatted = false;
    for (size_t i = 1; i < points.size(); ++i)
      splatted = ReferenceChainF(clip, points[i - 1], points[i], splatted, reference);
    Apply(expected, 40, reference, mode, pen.color);
    drawer.PolyLineF(points, pen, ZPoint{0, 0});
    ASSERT_EQ(PixelsOf(bitmap), expected) << "mode " << mode;
  }
}

TEST(ZLines, MixedChainsDrawFromTheirFirstPoint) {
  ZBitmap bitmap(ZSize{12, 12});
  bitmap.Fill(0xFF000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen white{0xFFFFFFFFu, 1, M::Copy};
  drawer.LineToF({2, 3}, white);
  drawer.LineTo({8, 3}, white);
  drawer.LineToF({8, 9}, white);
  EXPECT_EQ(bitmap.Pixels()[0], 0xFF000000u) << "never from (0, 0)";
  for (int32_t x = 2; x <= 8; ++x) EXPECT_EQ(bitmap.Pixels()[x + 3 * 12], 0xFFFFFFFFu) << x;
  for (int32_t y = 3; y <= 9; ++y) EXPECT_EQ(bitmap.Pixels()[8 + y * 12], 0xFFFFFFFFu) << y;
  EXPECT_EQ(bitmap.Pixels()[1 + 3 * 12], 0xFF000000u);

  // A chain that goes on in integers from a fresh bitmap starts at the pen's (0, 0).
  ZBitmap fresh(ZSize{4, 4});
  EXPECT_EQ(fresh.PenPoint(), (ZPoint{0, 0}));
  EXPECT_EQ(fresh.PenPointF(), (ZDoublePoint{0, 0}));
  fresh.SetPenPointF({2.5, -0.4});
  EXPECT_EQ(fresh.PenPoint(), (ZPoint{3, 0})) << "nearest pixel";
}

TEST(ZLines, TheIntegerPenPointIsTheFloorOfHalfMoreClampedTo32Bits) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int32_t pixel;
  } cases[] = {{0.0, 0},
                 {0.4999, 0},
                 {0.5, 1},
                 {-0.5, 0},
                 {-0.50000000001, -1},
                 {-1.5, -1},
                 {-2.7, -3},
                 {7.3, 7},
                 {2147483646.5, 2147483647},
                 {2147483647.4, 2147483647},
                 {1e300, 2147483647},
                 {kInf, 2147483647},
                 {-2147483648.5, -2147483648},
                 {-2147483649.7, -2147483648},
                 {-kInf, -2147483648},
                 {kNaN, 0}};
  ZBitmap bitmap(ZSize{4, 4});
  for (const auto& c : cases) {
    bitmap.SetPenPointF({c.v, -c.v});
    EXPECT_EQ(bitmap.PenPoint().x, c.pixel) << c.v;
  }
}

TEST(ZLines, PointsThatAreNotFiniteDrawNothingAndHugeOnesStayInTheClip) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  ZBitmap bitmap(ZSize{32, 32});
  bitmap.Fill(0xFF000000u);
  bitmap.SetClipRect({8, 8, 23, 23});
  ZDrawerToZBitmap drawer(&bitmap);
  const ZPen pen{0xFFFFFFFFu, 1, M::AlphaBlend};
  for (const auto& [a, b] : {std::pair<ZDoublePoint, ZDoublePoint>{{kNaN, 10}, {20, 20}},
                             {{10, 10}, {20, kInf}}, {{-kInf, 12}, {kInf, 12}}}) {
    // A refused point neither places the pen nor draws: the finite one only places it.
    drawer.EndLineChain();
    drawer.Line(a, b, pen);
    drawer.LineToF(a, pen);
    drawer.LineToF(b, pen);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<uint32_t>(1024, 0xFF000000u));
  }
  drawer.EndLineChain();
  for (const auto& [a, b] : {std::pair<ZDoublePoint, ZDoublePoint>{{-1e300, 12}, {1e300, 12}},
                             {{-1e300, -1e300}, {1e300, 1e300}}, {{1e300, 3}, {-5, 1e300}},
                             {{-1e308, 1e308}, {1e308, -1e308}}}) {
    drawer.Line(a, b, pen);
    drawer.LineToF(a, pen);
    drawer.LineToF(b, pen);
    drawer.EndLineChain();
  }
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      if (!ZRect{8, 8, 23, 23}.Contains(x, y)) {
        ASSERT_EQ(bitmap.Pixels()[x + y * 32], 0xFF000000u) << x << "," << y;
      }
  EXPECT_EQ(bitmap.Pixels()[15 + 12 * 32], 0xFFFFFFFFu) << "the huge horizontal line is drawn";
}

}  // namespace linestest
