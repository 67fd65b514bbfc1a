#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZStretchBltMode.h"
#include "tests/draw/ZDrawerFailures.h"
#include "tests/draw/ZScaledBlitFixtures.h"

namespace M = ZBlendModes;
using blendtest::Grey;
using blendtest::Px;
using drawtest::At;
namespace bt = blittest;

namespace stretchtest {

// The columns of a one-row target that a drawing changed, as [first, last]; {-1, -1} for none.
std::pair<int32_t, int32_t> DrawnColumns(const ZBitmap& b) {
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < b.Width(); ++x)
    if (At(b, x, 0) != bt::kBackground) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

bool Untouched(const ZBitmap& b) {
  for (int64_t i = 0; i < int64_t{b.Width()} * b.Height(); ++i)
    if (b.Pixels()[i] != bt::kBackground) return false;
  return true;
}

}  // namespace stretchtest


TEST(ZStretchBlt, WorkedExamples) {
  // Left column black, right column white, onto four pixels: step 1/3, weights 85 and 170.
  ZBitmap two(ZSize{2, 2});
  for (int32_t y = 0; y < 2; ++y) {
    At(two, 0, y) = Grey(255, 0);
    At(two, 1, y) = Grey(255, 255);
  }
  ZBitmap row = bt::Filled(ZSize{4, 1});
  ZDrawerToZBitmap(&row).StretchBlt(ZRect{0, 0, 3, 0}, two, ZRect{0, 0, 1, 1}, 255, M::Copy);
  EXPECT_EQ(At(row, 0, 0), Grey(255, 0));
  EXPECT_EQ(At(row, 1, 0), Grey(254, 84));
  EXPECT_EQ(At(row, 2, 0), Grey(254, 169));
  EXPECT_EQ(At(row, 3, 0), Grey(255, 255));

  // (0, 0, 9, 9) onto 20 x 20: the last column samples u = 9, the last source column.
  const ZBitmap ten = bt::Numbered(ZSize{10, 10});
  ZBitmap big = bt::Filled(ZSize{20, 20});
  ZDrawerToZBitmap(&big).StretchBlt(ZRect{0, 0, 19, 19}, ten, ZRect{0, 0, 9, 9}, 255, M::Copy);
  const float step = 9.0f / 19.0f;
  for (int32_t y = 0; y < 20; ++y) {
    uint32_t expected;
    ten.GetPixelBilinear(expected, 9.0f, static_cast<float>(y) * step);
    EXPECT_EQ(At(big, 19, y), expected) << y;
  }
  EXPECT_EQ(At(big, 0, 0), bt::Named(0, 0));
  EXPECT_EQ(At(big, 19, 19), bt::Named(9, 9));

  // A target one column wide samples sx1 in every row.
  ZBitmap column = bt::Filled(ZSize{8, 10});
  ZDrawerToZBitmap(&column).StretchBlt(ZRect{5, 0, 5, 9}, ten, ZRect{2, 0, 7, 9}, 255, M::Copy);
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(At(column, 5, y), bt::Named(2, y));

  // A source one pixel wide is sampled by nearest pixel: 0.5 rounds to 0, 1.5 to 2.
  ZBitmap thin = bt::Numbered(ZSize{1, 3});
  ZBitmap five = bt::Filled(ZSize{1, 5});
  ZDrawerToZBitmap(&five).StretchBlt(ZRect{0, 0, 0, 4}, thin, ZRect{0, 0, 0, 2}, 255, M::Copy);
  const int32_t rows[] = {0, 0, 1, 2, 2};
  for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(At(five, 0, y), bt::Named(0, rows[y]));
  const ZBitmap forty = bt::Numbered(ZSize{1, 40});
  ZBitmap tall = bt::Filled(ZSize{3, 20});
  ZDrawerToZBitmap(&tall).StretchBlt(ZRect{0, 0, 2, 19}, forty, ZRect{0, 0, 0, 39}, 255, M::Copy);
  for (int32_t y = 0; y < 20; ++y) {
    const auto r = static_cast<int32_t>(std::nearbyint(static_cast<float>(y) * (39.0f / 19.0f)));
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(At(tall, x, y), bt::Named(0, r)) << y;
  }
}

TEST(ZStretchBlt, ClipAndSourceCuts) {
  const ZBitmap hundred = bt::Numbered(ZSize{100, 2});
  const ZBitmap fifty = bt::Numbered(ZSize{50, 2});
  const struct {
    const char* name;
    const ZBitmap& source;
    ZRect target, sourceRect;
    int32_t first, last, firstColumn, lastColumn;
  } cases[] = {
      {"left clip", hundred, {-10, 0, 89, 0}, {0, 0, 99, 0}, 0, 89, 10, 99},
      {"source starts left of 0", hundred, {0, 0, 99, 0}, {-5, 0, 94, 0}, 5, 99, 0, 94},
      {"source ends past the bitmap", fifty, {0, 0, 99, 0}, {0, 0, 99, 0}, 0, 49, 0, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap b = bt::Filled(ZSize{100, 1});
    ZDrawerToZBitmap(&b).StretchBlt(c.target, c.source, c.sourceRect, 255, M::Copy);
    EXPECT_EQ(stretchtest::DrawnColumns(b), std::make_pair(c.first, c.last));
    EXPECT_EQ(At(b, c.first, 0), bt::Named(c.firstColumn, 0));
    EXPECT_EQ(At(b, c.last, 0), bt::Named(c.lastColumn, 0));
  }
  // Step 99/49: the span ends at column 24, which samples near 48.49.
  ZBitmap b = bt::Filled(ZSize{100, 1});
  ZDrawerToZBitmap(&b).StretchBlt(ZRect{0, 0, 49, 0}, fifty, ZRect{0, 0, 99, 0}, 255, M::Copy);
  EXPECT_EQ(stretchtest::DrawnColumns(b), std::make_pair(0, 24));
  uint32_t expected;
  fifty.GetPixelBilinear(expected, 24.0f * (99.0f / 49.0f), 0.0f);
  EXPECT_EQ(At(b, 24, 0), expected);
}

// Positions that would lie outside the source draw nothing there; none is read (ASan watches:
// a one-row source has no row after it to hide a read past its end).
TEST(ZStretchBlt, NothingIsDrawnFromOutsideTheSource) {
  const ZBitmap ten = bt::Numbered(ZSize{10, 1});
  const ZBitmap tenByTwo = bt::Numbered(ZSize{10, 2});
  const struct {
    const char* name;
    const ZBitmap& source;
    ZRect target;
    float sx1, sx2;
    int32_t sampling, first, last;
  } cases[] = {
      {"zero step beyond the last column", ten, {0, 0, 9, 0}, 12.0f, 12.0f, 1, -1, -1},
      {"one column, start beyond the source", ten, {3, 0, 3, 0}, 10.0f, 40.0f, 1, -1, -1},
      {"start past the last column by less than a step", ten, {0, 0, 9, 0}, 9.5f, 12.0f, 0, -1, -1},
      {"far edge between the last column and the width", tenByTwo, {0, 0, 19, 0}, 0.0f, 9.5f,
       1, 0, 18},
      {"the same, nearest", ten, {0, 0, 19, 0}, 0.0f, 9.5f, 0, 0, 18},
      {"cubic", tenByTwo, {0, 0, 19, 0}, 0.0f, 9.5f, 2, 0, 18},
      {"NaN bound", ten, {0, 0, 9, 0}, 0.0f, std::nanf(""), 1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap b = bt::Filled(ZSize{20, 1});
    ZRect target = c.target;
    b.StretchBltMode(target, c.source, c.sx1, 0.0f, c.sx2, 0.0f, c.sampling,
                     ZBlend::ZSourceCopy{255});
    EXPECT_EQ(stretchtest::DrawnColumns(b), std::make_pair(c.first, c.last));
    if (c.last >= 0) {
      EXPECT_EQ(At(b, c.last, 0), bt::Named(9, 0));
    }
  }
}

TEST(ZStretchBlt, RejectionsAndSamplingChoices) {
  const ZBitmap source = bt::Numbered(ZSize{4, 4});
  ZBitmap b = bt::Filled(ZSize{8, 8});
  ZDrawerToZBitmap drawer(&b);
  drawer.StretchBlt(ZRect{0, 0, 7, 7}, source, ZRect{3, 0, 1, 3}, 255, M::Copy);  // reversed
  drawer.StretchBlt(ZRect{0, 0, 7, 7}, source, ZRect{0, 3, 3, 1}, 255, M::Copy);
  drawer.StretchBlt(ZRect{7, 0, 0, 7}, source, ZRect{0, 0, 3, 3}, 255, M::Copy);
  drawer.StretchBlt(ZRect{0, 0, 7, 7}, source, ZRect{0, 0, 3, 3}, 255, 0);
  drawer.StretchBlt(ZRect{0, 0, 7, 7}, source, ZRect{0, 0, 3, 3}, 255, 27);
  // An empty source draws nothing, also into a one-column target that would sample one pixel.
  const ZBitmap empty;
  drawer.StretchBlt(ZRect{2, 0, 2, 7}, empty, ZRect{0, 0, 0, 0}, 255, M::Copy);
  ZRect target{0, 0, 7, 7};
  b.StretchBltMode(target, source, 0, 0, 3, 3, 3, ZBlend::ZSourceCopy{255});
  EXPECT_TRUE(stretchtest::Untouched(b));
  // An unknown choice samples nearest from a source one pixel wide.
  const ZBitmap thin = bt::Numbered(ZSize{1, 3});
  target = ZRect{0, 0, 0, 4};
  b.StretchBltMode(target, thin, 0, 0, 0, 2, 3, ZBlend::ZSourceCopy{255});
  EXPECT_EQ(At(b, 0, 3), bt::Named(0, 2));
}

// The pattern stretches: StretchBltH cases, each also run through StretchBltV on the transposed
// source and rectangles, which must give the transposed picture.
TEST(ZStretchBltPattern, RepeatsTheBandFromTheUnclippedStartBothWays) {
  const ZBitmap eight = bt::Numbered(ZSize{4, 8});
  const ZBitmap ten = bt::Numbered(ZSize{10, 3});
  const ZBitmap three = bt::Numbered(ZSize{5, 3});
  const ZBitmap oneHigh = bt::Numbered(ZSize{2, 1});
  struct Case {
    const char* name;
    const ZBitmap& source;
    ZSize size;
    ZRect target, sourceRect, clip;
    std::function<uint32_t(int32_t, int32_t)> expected;  // bt::kBackground for untouched
  };
  const Case cases[] = {
      {"8 rows into 20", eight, {4, 20}, {0, 0, 3, 19}, {0, 0, 3, 7}, {0, 0, 3, 19},
       [](int32_t x, int32_t y) { return bt::Named(x, y % 8); }},
      {"clip from row 5 keeps the phase", eight, {4, 20}, {0, 0, 3, 19}, {0, 0, 3, 7},
       {0, 5, 3, 19},
       [](int32_t x, int32_t y) { return y < 5 ? bt::kBackground : bt::Named(x, y % 8); }},
      {"band from row 1 with a target above the clip", eight, {4, 12}, {0, -3, 3, 11},
       {0, 1, 3, 4}, {0, 0, 3, 11},
       [](int32_t x, int32_t y) { return bt::Named(x, 1 + (y + 3) % 4); }},
      {"k = 10/99 draws columns 0 to 89", ten, {100, 2}, {0, 0, 99, 1}, {0, 0, 10, 0},
       {0, 0, 99, 1},
       [](int32_t x, int32_t) { return x <= 89 ? 0u : bt::kBackground; }},
      {"a negative start skips to column 20", ten, {91, 1}, {0, 0, 90, 0}, {-2, 1, 7, 1},
       {0, 0, 90, 0},
       [](int32_t x, int32_t) { return x < 20 ? bt::kBackground : x == 20 ? bt::Named(0, 1) : 0u; }},
      {"band -3..4 of 3 rows is cut to 0..2", three, {5, 7}, {0, 0, 4, 6}, {0, -3, 4, 4},
       {0, 0, 4, 6},
       [](int32_t x, int32_t y) { return bt::Named(x, y % 3); }},
      {"band wholly below the bitmap draws nothing", three, {5, 4}, {0, 0, 4, 3},
       {0, 3, 4, 6}, {0, 0, 4, 3},
       [](int32_t, int32_t) { return bt::kBackground; }},
      {"one row high: nearest across", oneHigh, {4, 2}, {0, 0, 3, 1}, {0, 0, 1, 0},
       {0, 0, 3, 1},
       [](int32_t x, int32_t) { return bt::Named(x < 2 ? 0 : 1, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap h = bt::Filled(c.size);
    h.SetClipRect(c.clip);
    ZDrawerToZBitmap(&h).StretchBltH(c.target, c.source, c.sourceRect, 255, M::Copy);
    for (int32_t y = 0; y < c.size.height; ++y)
      for (int32_t x = 0; x < c.size.width; ++x) {
        const uint32_t want = c.expected(x, y);
        // 0 stands for "drawn, value not listed".
        if (want == 0u) {
          EXPECT_NE(At(h, x, y), bt::kBackground) << x << "," << y;
        } else {
          EXPECT_EQ(At(h, x, y), want) << x << "," << y;
        }
      }
    const ZBitmap source = blittest::Transposed(c.source);
    ZBitmap v = bt::Filled(ZSize{c.size.height, c.size.width});
    v.SetClipRect(blittest::Transposed(c.clip));
    ZDrawerToZBitmap(&v).StretchBltV(blittest::Transposed(c.target), source,
                                     blittest::Transposed(c.sourceRect), 255, M::Copy);
    const ZBitmap back = blittest::Transposed(v);
    EXPECT_EQ(drawtest::PixelsOf(back), drawtest::PixelsOf(h));
  }
}

TEST(ZScaledBlits, FailuresStayInsideUnderTheirOwnNames) {
  const ZBitmap source = bt::Numbered(ZSize{4, 4});
  struct Case {
    const char* name;
    void (*draw)(ZDrawer&, const ZBitmap&, ZBlendMode);
  };
  const Case cases[] = {
      {"StretchBlt", [](ZDrawer& d, const ZBitmap& s, ZBlendMode m) {
         d.StretchBlt(ZRect{0, 0, 7, 7}, s, ZRect{0, 0, 3, 3}, 255, m);
       }},
      {"StretchBltH", [](ZDrawer& d, const ZBitmap& s, ZBlendMode m) {
         d.StretchBltH(ZRect{0, 0, 7, 7}, s, ZRect{0, 0, 3, 3}, 255, m);
       }},
      {"StretchBltV", [](ZDrawer& d, const ZBitmap& s, ZBlendMode m) {
         d.StretchBltV(ZRect{0, 0, 7, 7}, s, ZRect{0, 0, 3, 3}, 255, m);
       }},
      {"RotatedBlt", [](ZDrawer& d, const ZBitmap& s, ZBlendMode m) {
         d.RotatedBlt(ZRect{0, 0, 7, 7}, s, ZRect{0, 0, 3, 3}, 0.5f, 255, m);
       }},
      {"StretchBltArc", [](ZDrawer& d, const ZBitmap& s, ZBlendMode m) {
         d.StretchBltArc(ZRect{0, 0, 7, 7}, s, ZRect{0, 0, 3, 3}, 0.0, 7.0, 255, m);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap target = bt::Filled(ZSize{8, 8});
    LogWatch watch;
    FailingDrawer drawer(&target);
    drawer.failure = FailingDrawer::Failure::Other;
    c.draw(drawer, source, M::Add);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], std::string("SYSTEM EXCEPTION! ZDrawerToZBitmap::") + c.name);
    drawer.failure = FailingDrawer::Failure::Framework;
    c.draw(drawer, source, M::Add);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_EQ(drawer.loops, 2);
    // Modes that do not draw and a source without pixels reach no loop.
    for (ZBlendMode mode : {0, 27, -1}) c.draw(drawer, source, mode);
    c.draw(drawer, ZBitmap(), M::Add);
    EXPECT_EQ(drawer.loops, 2);
    EXPECT_TRUE(stretchtest::Untouched(target));
    // A palette source ends the call silently.
    ZBitmap palette;
    palette.SetSizePalette(ZSize{4, 4});
    drawer.failure = FailingDrawer::Failure::None;
    c.draw(drawer, palette, M::Copy);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(stretchtest::Untouched(target));
  }
}
