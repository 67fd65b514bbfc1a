// Filled, gradient and outlined rectangles of the software drawer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "tests/draw/ZBlendReference.h"
#include "tests/draw/ZPixelAt.h"

// A namespace of its own: the test files are compiled together.
namespace rectanglefills {

namespace M = ZBlendModes;
using blendtest::ReferenceCoverage;

struct FillCall {
  ZRect rect;
  uint32_t color;
  bool operator==(const FillCall&) const = default;
};

struct GradientCall {
  ZRect rect;
  uint32_t from, to;
  int32_t direction;
  bool operator==(const GradientCall&) const = default;
};

// Records the fills and gradients it is asked for, and draws them.
class RecordingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  std::vector<FillCall> fills;
  std::vector<GradientCall> gradients;

  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    fills.push_back({rect, color});
    ZDrawerToZBitmap::FillRectangle(rect, color, mode);
  }
  void FillRectangleGradient(ZRect& rect, uint32_t from, uint32_t to, int32_t direction,
                             ZBlendMode mode) override {
    gradients.push_back({rect, from, to, direction});
    ZDrawerToZBitmap::FillRectangleGradient(rect, from, to, direction, mode);
  }
};

void FillRandom(ZBitmap& bitmap, std::mt19937& rng) {
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i)
    bitmap.Pixels()[i] = blendtest::RandomPixel(rng);
}

using drawtest::At;

// The outline's pixels by their definition: the two rows, then the columns strictly between.
std::set<std::pair<int32_t, int32_t>> OutlinePixels(const ZRect& r) {
  std::set<std::pair<int32_t, int32_t>> pixels;
  for (int32_t x = r.x1; x <= r.x2; ++x) pixels.insert({x, r.y1}), pixels.insert({x, r.y2});
  for (int32_t y = r.y1 + 1; y < r.y2; ++y) pixels.insert({r.x1, y}), pixels.insert({r.x2, y});
  return pixels;
}

// The bitmap after the outline: each outline pixel inside the clip gets the colour once.
ZBitmap ReferenceOutline(const ZBitmap& drawn, const ZBitmap& before, const ZRect& rect,
                         uint32_t color, int mode) {
  ZBitmap expected(before);
  for (const auto& [x, y] : OutlinePixels(rect))
    if (drawn.Clip().Contains(x, y))
      At(expected, x, y) = ReferenceCoverage(mode, At(expected, x, y), color, 255);
  return expected;
}

ZBitmap ReferenceFill(const ZBitmap& drawn, const ZBitmap& before, const ZRect& rect,
                      uint32_t color, int mode) {
  ZBitmap expected(before);
  const bool bulk = mode == M::Copy || (mode == M::AlphaBlend && color >> 24 == 255);
  for (int32_t y = rect.y1; y <= rect.y2; ++y) {
    for (int32_t x = rect.x1; x <= rect.x2; ++x) {
      if (!drawn.Clip().Contains(x, y)) continue;
      uint32_t& pixel = At(expected, x, y);
      pixel = bulk ? color : ReferenceCoverage(mode, pixel, color, 255);
    }
  }
  return expected;
}

using drawtest::PixelsOf;

ZRect Ordered(ZRect r) {
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  if (r.y1 > r.y2) std::swap(r.y1, r.y2);
  return r;
}

TEST(ZRectangleFills, CornersAreOrderedInPlaceForEveryMode) {
  for (const ZBlendMode mode : {M::AlphaBlend, M::Add, M::None, 27}) {
    ZBitmap bitmap(ZSize{16, 8});
    bitmap.Fill(0xFF000000u);
    ZDrawerToZBitmap drawer(&bitmap);
    ZRect fill{10, 5, 2, 1};
    drawer.FillRectangle(fill, 0xFFFFFFFFu, mode);
    ZRect outline{10, 5, 2, 1};
    drawer.Rectangle(outline, 0xFFFFFFFFu, mode);
    ZRect gradient{10, 5, 2, 1};
    drawer.FillRectangleGradient(gradient, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, mode);
    for (const ZRect& r : {fill, outline, gradient}) EXPECT_EQ(r, (ZRect{2, 1, 10, 5})) << mode;
    int changed = 0;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 16; ++x)
        if (At(bitmap, x, y) != 0xFF000000u) {
          ++changed;
          EXPECT_TRUE(ZRect({2, 1, 10, 5}).Contains(x, y)) << x << "," << y;
        }
    EXPECT_EQ(changed, M::Draws(mode) ? 45 : 0) << mode;
  }
}

TEST(ZRectangleFills, BulkFillWritesAllFourBytesWhereTheColourOperationKeepsAlpha) {
  struct Case {
    ZBlendMode mode;
    uint32_t color;
    uint32_t expected;
  };
  // Onto 0x00204060: opaque AlphaBlend and Copy overwrite the alpha; AlphaBlend at 254 mixes
  // with a = 254 and keeps alpha 0; Overlay onto alpha 0 takes the colour's R, G, B, alpha A.
  for (const Case& c : {Case{M::AlphaBlend, 0xFFFF0000u, 0xFFFF0000u},
                        Case{M::AlphaBlend, 0xFEFF0000u, 0x00FD0000u},
                        Case{M::Copy, 0x00123456u, 0x00123456u},
                        Case{M::Overlay, 0x64123456u, 0x64123456u}}) {
    ZBitmap bitmap(ZSize{3, 3});
    bitmap.Fill(0x00204060u);
    ZDrawerToZBitmap drawer(&bitmap);
    ZRect r{1, 1, 1, 1};
    drawer.FillRectangle(r, c.color, c.mode);
    EXPECT_EQ(At(bitmap, 1, 1), c.expected) << c.mode << std::hex << " " << c.color;
    EXPECT_EQ(At(bitmap, 0, 0), 0x00204060u) << "one pixel only";
  }
  // Overlay onto alpha 200 raises the alpha to 255.
  ZBitmap bitmap(ZSize{1, 1});
  bitmap.Fill(0xC8000000u);
  ZDrawerToZBitmap drawer(&bitmap);
  ZRect r{0, 0, 0, 0};
  drawer.FillRectangle(r, 0x64FFFFFFu, M::Overlay);
  EXPECT_EQ(At(bitmap, 0, 0) >> 24, 255u);
}

TEST(ZRectangleFills, EveryModeMatchesTheFormulasOnRandomRectanglesAndClips) {
  std::mt19937 rng(101);
  ZBitmap bitmap(ZSize{40, 30});
  ZDrawerToZBitmap drawer(&bitmap);
  for (int mode = 1; mode <= 26; ++mode) {
    for (int round = 0; round < 24; ++round) {
      FillRandom(bitmap, rng);
      const auto coord = [&](int32_t range) { return int32_t(rng() % (range + 20)) - 10; };
      bitmap.SetClipRect({coord(40), coord(30), coord(40), coord(30)});
      const ZRect rect{coord(40), coord(30), coord(40), coord(30)};
      const uint32_t color = blendtest::RandomPixel(rng);
      const ZBitmap before(bitmap);
      ZRect given = rect;
      if (round % 2 == 0) {
        drawer.FillRectangle(given, color, mode);
        ASSERT_EQ(PixelsOf(bitmap),
                  PixelsOf(ReferenceFill(bitmap, before, Ordered(rect), color, mode)))
            << "fill, mode " << mode << " round " << round;
      } else {
        drawer.Rectangle(given, color, mode);
        ASSERT_EQ(PixelsOf(bitmap),
                  PixelsOf(ReferenceOutline(bitmap, before, Ordered(rect), color, mode)))
            << "outline, mode " << mode << " round " << round;
      }
    }
  }
}

TEST(ZRectangleFills, AListOfRectanglesIsEachFilledInTurnInEveryMode) {
  // Up to six rectangles a list, overlapping, reversed, cut by the clip or outside it, in a
  // translucent or an opaque colour: the bytes of FillRectangle called for each in turn.
  std::mt19937 rng(211);
  ZBitmap listed(ZSize{40, 30});
  ZBitmap single(ZSize{40, 30});
  ZDrawerToZBitmap byList(&listed);
  ZDrawerToZBitmap oneByOne(&single);
  for (int mode = 0; mode <= 27; ++mode) {
    for (int round = 0; round < 12; ++round) {
      FillRandom(listed, rng);
      std::copy(listed.Pixels(), listed.Pixels() + 40 * 30, single.Pixels());
      const auto coord = [&](int32_t range) { return int32_t(rng() % (range + 20)) - 10; };
      const ZRect clip{coord(40) / 2, coord(30) / 2, 20 + coord(40) / 2, 15 + coord(30) / 2};
      listed.SetClipRect(clip);
      single.SetClipRect(clip);
      std::vector<ZRect> rects(rng() % 7);
      for (ZRect& rect : rects) rect = {coord(40), coord(30), coord(40), coord(30)};
      const uint32_t color = blendtest::RandomPixel(rng) | (round % 3 == 0 ? 0xFF000000u : 0u);
      byList.FillRectangles(rects, color, mode);
      for (ZRect rect : rects) oneByOne.FillRectangle(rect, color, mode);
      ASSERT_EQ(PixelsOf(listed), PixelsOf(single)) << "mode " << mode << " round " << round;
    }
  }
}

TEST(ZRectangleFills, ThinAlphaBlendColumnsMatchTheFormulasAtEveryHeight) {
  // One to three columns (one: four rows a step and the rest one by one; two or three: two rows
  // a step and an odd last row alone), at the alphas where the mixing rule changes; the clip
  // cuts the top and bottom rows.
  std::mt19937 rng(707);
  ZBitmap bitmap(ZSize{8, 48});
  bitmap.SetClipRect({0, 1, 7, 46});
  ZDrawerToZBitmap drawer(&bitmap);
  for (uint32_t alpha : {0u, 1u, 127u, 254u, 255u}) {
    for (int32_t width = 1; width <= 3; ++width) {
      for (int32_t height : {1, 3, 4, 5, 8, 11, 48}) {
        FillRandom(bitmap, rng);
        const ZBitmap before(bitmap);
        const uint32_t color = (alpha << 24) | (blendtest::RandomPixel(rng) & 0x00FFFFFFu);
        const ZRect rect{2, 0, 1 + width, height - 1};
        ZRect given = rect;
        drawer.FillRectangle(given, color, M::AlphaBlend);
        ASSERT_EQ(PixelsOf(bitmap),
                  PixelsOf(ReferenceFill(bitmap, before, rect, color, M::AlphaBlend)))
            << "alpha " << alpha << " width " << width << " height " << height;
      }
    }
  }
}

TEST(ZRectangleFills, OutlinesWriteEachPixelOnceAndClipWithoutMovingEdges) {
  struct Case {
    ZRect rect;
    ZRect clip;
    size_t pixels;  // inside the clip
  };
  // Invert and translucent Add both show a second write (Invert undoes itself).
  const ZRect all{0, 0, 15, 15};
  for (const Case& c : {Case{{0, 0, 3, 3}, all, 12}, Case{{2, 5, 6, 5}, all, 5},
                        Case{{4, 1, 4, 6}, all, 6}, Case{{2, 5, 6, 6}, all, 10},
                        Case{{7, 7, 7, 7}, all, 1},
                        // Top row above the clip: no row along the clip's top instead.
                        Case{{2, 0, 9, 9}, {0, 3, 15, 15}, 8 + 2 * 6},
                        Case{{2, 2, 9, 9}, {4, 4, 15, 15}, 6 + 5}}) {
    for (const auto& [mode, color] : {std::pair{M::Invert, 0xFF000000u},
                                      std::pair{M::Add, 0x80404040u},
                                      std::pair{M::DecContrast, 0x80404040u}}) {
      ZBitmap bitmap(ZSize{16, 16});
      bitmap.Fill(0xFF102030u);
      bitmap.SetClipRect(c.clip);
      const ZBitmap before(bitmap);
      ZDrawerToZBitmap drawer(&bitmap);
      ZRect r = c.rect;
      drawer.Rectangle(r, color, mode);
      size_t changed = 0;
      for (size_t i = 0; i < 256; ++i) changed += bitmap.Pixels()[i] != before.Pixels()[i];
      EXPECT_EQ(changed, c.pixels) << mode << " " << c.rect.x1 << "," << c.rect.y1;
      EXPECT_EQ(PixelsOf(bitmap), PixelsOf(ReferenceOutline(bitmap, before, c.rect, color, mode)));
    }
  }
}

TEST(ZRectangleFills, RectangleCopyAndVLineOverlayServeOtherCode) {
  ZBitmap bitmap(ZSize{5, 4});
  bitmap.Fill(0x00000000u);
  bitmap.RectangleCopy({0, 0, 4, 3}, 0x80FF0000u);
  for (const auto& [x, y] : OutlinePixels({0, 0, 4, 3})) EXPECT_EQ(At(bitmap, x, y), 0x80FF0000u);
  EXPECT_EQ(At(bitmap, 2, 2), 0u);
  bitmap.VLineOverlay(2, 3, 1, 0x40FFFFFFu);
  EXPECT_EQ(At(bitmap, 2, 1), 0x40FFFFFFu) << "transparent pixel takes the colour";
  EXPECT_EQ(At(bitmap, 2, 3) >> 24, 0x80u + 0x40u) << "alpha accumulates";
  EXPECT_EQ(At(bitmap, 2, 0), 0x80FF0000u) << "row 0 outside the span";
}

// The gradient's lines, one FillRectangle each (what any drawer gets); the software drawer
// writes the same pixels along x row by row (next test).
TEST(ZRectangleFills, GradientLinesFollowTheUnclippedGradient) {
  ZBitmap bitmap(ZSize{256, 10});
  RecordingDrawer drawer(&bitmap);
  ZRect r{0, 0, 255, 9};
  drawer.PaintLinearGradient(r, 0xFF000000u, 0xFFFFFFFFu, 1, M::Copy);
  ASSERT_EQ(drawer.fills.size(), 256u);
  EXPECT_EQ(drawer.fills[0], (FillCall{{0, 0, 0, 9}, 0xFF000000u}));
  EXPECT_EQ(drawer.fills[255], (FillCall{{255, 0, 255, 9}, 0xFFFFFFFFu}));
  EXPECT_EQ(At(bitmap, 128, 5), 0xFE7F7F7Fu) << "t = 128: 127 per channel, alpha 254";
  EXPECT_EQ(At(bitmap, 0, 9), 0xFF000000u);
  EXPECT_EQ(At(bitmap, 255, 0), 0xFFFFFFFFu);
  const std::vector<FillCall> whole = drawer.fills;

  // Clipped to columns 100..120: 21 lines, the colours of the whole gradient.
  drawer.fills.clear();
  bitmap.SetClipRect({100, 0, 120, 9});
  drawer.PaintLinearGradient(r, 0xFF000000u, 0xFFFFFFFFu, 1, M::Copy);
  EXPECT_EQ(drawer.fills, std::vector<FillCall>(whole.begin() + 100, whole.begin() + 121));
  bitmap.SetClipRect({0, 0, 255, 9});

  struct Case {
    ZRect rect;
    int32_t direction;
    std::vector<FillCall> lines;
  };
  const uint32_t a = 0x80102030u, b = 0xFF405060u;
  for (const Case& c :
       {Case{{3, 0, 4, 2}, 1, {{{3, 0, 3, 2}, a}, {{4, 0, 4, 2}, b}}},
        Case{{3, 0, 3, 2}, 1, {{{3, 0, 3, 2}, a}}},
        Case{{0, 4, 1, 5}, 2, {{{0, 4, 1, 4}, a}, {{0, 5, 1, 5}, b}}},
        Case{{0, 4, 1, 5}, 0, {{{0, 4, 1, 4}, a}, {{0, 5, 1, 5}, b}}},
        Case{{0, 4, 1, 5}, -1, {{{0, 4, 1, 4}, a}, {{0, 5, 1, 5}, b}}},
        Case{{0, 6, 1, 8}, 2,
             {{{0, 6, 1, 6}, a}, {{0, 7, 1, 7}, 0xBE273747u}, {{0, 8, 1, 8}, b}}}}) {
    drawer.fills.clear();
    drawer.PaintLinearGradient(c.rect, a, b, c.direction, M::AlphaBlend);
    EXPECT_EQ(drawer.fills, c.lines) << c.rect.x1 << "," << c.rect.y1 << " dir " << c.direction;
  }

  // Equal opaque colours: the inner lines get 254 in every byte, alpha included.
  drawer.fills.clear();
  drawer.PaintLinearGradient({0, 0, 2, 0}, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, M::AlphaBlend);
  ASSERT_EQ(drawer.fills.size(), 3u);
  EXPECT_EQ(drawer.fills[1].color, 0xFEFEFEFEu);
}

TEST(ZRectangleFills, GradientsAlongXArePixelForPixelTheirLines) {
  std::mt19937 rng(101);
  std::uniform_int_distribution<int32_t> x(-20, 300), y(-4, 14);
  for (int trial = 0; trial < 26 * 12; ++trial) {
    const ZBlendMode mode = 1 + trial % 26;
    ZBitmap lines(ZSize{280, 10});
    FillRandom(lines, rng);
    ZBitmap rows = lines;
    if (trial % 3 == 0) {
      const ZRect clip{x(rng), y(rng), x(rng), y(rng)};
      lines.SetClipRect(clip);
      rows.SetClipRect(clip);
    }
    lines.ClearChanged();
    rows.ClearChanged();
    // Opaque ends now and then: those columns are written as the colour's four bytes.
    const uint32_t from = trial % 4 == 0 ? rng() | 0xFF000000u : rng();
    const uint32_t to = trial % 5 == 0 ? from : rng();
    ZRect rect{x(rng), y(rng), x(rng), y(rng)};
    if (trial % 7 == 0) rect.x2 = rect.x1 + trial % 3;  // one, two and three columns
    ZDrawerToZBitmap byLines(&lines);
    byLines.PaintLinearGradient(Ordered(rect), from, to, 1, mode);
    ZDrawerToZBitmap byRows(&rows);
    byRows.FillRectangleGradient(rect, from, to, 1, mode);
    for (int32_t py = 0; py < 10; ++py)
      for (int32_t px = 0; px < 280; ++px)
        ASSERT_EQ(At(rows, px, py), At(lines, px, py))
            << "mode " << mode << " trial " << trial << " at " << px << "," << py;
    EXPECT_EQ(rows.IsChanged(), lines.IsChanged()) << "mode " << mode << " trial " << trial;
  }
}

TEST(ZRectangleFills, GradientTypesAndMirroredGradientsSplitAtTheMiddle) {
  ZBitmap bitmap(ZSize{20, 20});
  const uint32_t f = 0xFF000000u, s = 0xFFFFFFFFu;
  const ZRect r{0, 0, 9, 9};
  struct Case {
    ZGradientType type;
    std::vector<GradientCall> calls;
  };
  for (const Case& c : {Case{0, {{r, f, s, 2}}}, Case{1, {{r, s, f, 2}}},
                        Case{2, {{{0, 0, 9, 4}, f, s, 2}, {{0, 5, 9, 9}, s, f, 2}}},
                        Case{3, {{{0, 0, 9, 4}, s, f, 2}, {{0, 5, 9, 9}, f, s, 2}}},
                        Case{4, {{r, f, s, 1}}}, Case{5, {{r, s, f, 1}}},
                        Case{6, {{{0, 0, 4, 9}, f, s, 1}, {{5, 0, 9, 9}, s, f, 1}}},
                        Case{7, {{{0, 0, 4, 9}, s, f, 1}, {{5, 0, 9, 9}, f, s, 1}}},
                        Case{8, {}}, Case{-1, {}}}) {
    RecordingDrawer drawer(&bitmap);
    drawer.FillGradientByType(r, f, s, c.type, M::Copy);
    EXPECT_EQ(drawer.gradients, c.calls) << "type " << c.type;
    if (c.type == 8) {
      EXPECT_TRUE(drawer.fills.empty());
    }
  }
  // Vertical double over rows 0..9: rows 0..4 first to second, 5..9 back.
  RecordingDrawer drawer(&bitmap);
  drawer.FillGradientByType(r, f, s, ZGradientTypes::VerticalDouble, M::Copy);
  ASSERT_EQ(drawer.fills.size(), 10u);
  EXPECT_EQ(drawer.fills[0].color, f);
  EXPECT_EQ(drawer.fills[4].color, s);
  EXPECT_EQ(drawer.fills[5].color, s);
  EXPECT_EQ(drawer.fills[9].color, f);
  // A mirrored gradient with another direction splits in x and keeps the caller's direction.
  drawer.gradients.clear();
  drawer.FillMirroredGradient(r, f, s, 7, M::Copy);
  EXPECT_EQ(drawer.gradients,
            (std::vector<GradientCall>{{{0, 0, 4, 9}, f, s, 7}, {{5, 0, 9, 9}, s, f, 7}}));
  EXPECT_STREQ(ZGradientTypeNames[2], "Vertical double");
  EXPECT_EQ(ZGradientTypeNames[8], nullptr);
}

}  // namespace rectanglefills
