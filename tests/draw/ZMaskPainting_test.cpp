#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "tests/draw/ZBlendTestPixels.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/draw/ZPixelAt.h"

namespace M = ZBlendModes;
using blendtest::Grey;
using blendtest::Px;

namespace painttest {

constexpr uint32_t kBackground = 0x5A336699u;

ZBitmap Filled(ZSize size, uint32_t color = kBackground) {
  ZBitmap b(size);
  b.Fill(color);
  return b;
}

ZBitmap RandomBitmap(ZSize size, uint32_t seed) {
  ZBitmap b(size);
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i) b.Pixels()[i] = rng();
  return b;
}

// A mask whose byte at (x, y) is (x + 7 y + 1) & 255.
void Number(ZAlphaMask& mask, ZSize size) {
  mask.SetSize(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x)
      mask.Coverage()[x + y * size.width] = static_cast<uint8_t>(x + 7 * y + 1);
}

using drawtest::At;

}  // namespace painttest

using namespace painttest;

TEST(ZMaskPainting, EffectiveAlphaIsColourAlphaTimesMaskByte) {
  const struct {
    uint32_t color;
    uint8_t m;
    uint32_t expected;
  } cases[] = {
      {0xFFC08040u, 255, Px(0x11, 0xC0, 0x80, 0x40)},  // a = 255: B, G, R exactly, alpha kept
      {0x80FFFFFFu, 255, Grey(0x11, 127)},             // a = 128: (255 x 128) >> 8
      {0xFFFFFFFFu, 128, Grey(0x11, 127)},             // a = 128
      {0x00FFFFFFu, 255, Grey(0x11, 0)},               // a = 0 for every byte
      {0x00FFFFFFu, 0, Grey(0x11, 0)},
  };
  for (const auto& c : cases) {
    ZBitmap target = Filled(ZSize{1, 1}, Grey(0x11, 0));
    ZAlphaMask mask;
    mask.SetSize(ZSize{1, 1});
    mask.Fill(c.m);
    ZDrawerToZBitmap(&target).AlphaMask(ZRect{0, 0, 0, 0}, mask, ZPoint{0, 0}, c.color,
                                        M::AlphaBlend);
    EXPECT_EQ(target.Pixels()[0], c.expected) << std::hex << c.color << " " << int{c.m};
  }
}

TEST(ZMaskPainting, ClipMapsTheMaskOffset) {
  // Copy with an opaque colour writes the mask byte as the alpha: the mapping is visible.
  ZAlphaMask mask;
  Number(mask, ZSize{40, 30});
  ZBitmap target = Filled(ZSize{40, 30});
  ZDrawerToZBitmap drawer(&target);
  drawer.SetClipRect(ZRect{2, 1, 35, 22});
  drawer.AlphaMask(ZRect{-4, -2, 30, 20}, mask, ZPoint{0, 0}, 0xFF010203u, M::Copy);
  EXPECT_EQ(At(target, 2, 1), (uint32_t{mask.Coverage()[6 + 3 * 40]} << 24) | 0x010203u);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool painted = x >= 2 && x <= 30 && y >= 1 && y <= 20;
      const uint32_t expected =
          painted ? (uint32_t{mask.Coverage()[x + 4 + (y + 2) * 40]} << 24) | 0x010203u
                  : kBackground;
      ASSERT_EQ(At(target, x, y), expected) << x << "," << y;
    }
}

TEST(ZMaskPainting, SpansPaintOnlyTheirClippedRuns) {
  // Mask 32 x 16, target (0, 0, 39, 23), clip (3, 3, 20, 15), mask point (1, 4): the clipped
  // rectangle is (3, 3, 20, 11) with the point (4, 7), so mask rows 7..15 and columns 4..21.
  ZAlphaMask mask;
  mask.SetSize(ZSize{32, 16});
  mask.Fill(255);
  const ZMaskSpan spans[] = {{6, 10, 20}, {9, 1, 3}, {12, 0, 25}, {13, 2, 4},
                             {13, 10, 12}, {15, 5, 6}};
  mask.SetSpans(spans);
  // Painted target pixels: row 8 columns 3..20; row 9 columns 3 and 9..11; row 11 columns 4, 5.
  const auto painted = [](int32_t x, int32_t y) {
    return (y == 8 && x >= 3 && x <= 20) || (y == 9 && (x == 3 || (x >= 9 && x <= 11))) ||
           (y == 11 && (x == 4 || x == 5));
  };
  for (ZBlendMode mode : {M::AlphaBlend, M::Copy, M::Add}) {
    SCOPED_TRACE(mode);
    ZBitmap target = Filled(ZSize{40, 24}, Grey(255, 0));
    ZDrawerToZBitmap drawer(&target);
    drawer.SetClipRect(ZRect{3, 3, 20, 15});
    drawer.AlphaMask(ZRect{0, 0, 39, 23}, mask, ZPoint{1, 4}, 0xFFFFFFFFu, mode);
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(At(target, x, y), painted(x, y) ? 0xFFFFFFFFu : Grey(255, 0)) << x << "," << y;
  }
}

TEST(ZMaskPainting, CopyWithoutSpansWritesAlphaZeroWhereTheMaskIsZero) {
  ZAlphaMask mask;
  mask.SetSize(ZSize{4, 1});
  mask.Fill(0);
  mask.Coverage()[2] = 255;
  ZBitmap target = Filled(ZSize{4, 1});
  ZDrawerToZBitmap(&target).AlphaMask(ZRect{0, 0, 3, 0}, mask, ZPoint{0, 0}, 0xFF102030u,
                                      M::Copy);
  EXPECT_EQ(target.Pixels()[0], 0x00102030u);
  EXPECT_EQ(target.Pixels()[2], 0xFF102030u);
  // With a span over column 2 only, the others stay.
  const ZMaskSpan span[] = {{0, 2, 2}};
  mask.SetSpans(span);
  target.Fill(kBackground);
  ZDrawerToZBitmap(&target).AlphaMask(ZRect{0, 0, 3, 0}, mask, ZPoint{0, 0}, 0xFF102030u,
                                      M::Copy);
  EXPECT_EQ(target.Pixels()[0], kBackground);
  EXPECT_EQ(target.Pixels()[2], 0xFF102030u);
}

// Every mode's mask loop gives the blend core's colour operation for each mask byte, also on
// rows the vector row form splits.
TEST(ZMaskPainting, EveryModeMatchesTheColourOperation) {
  const ZBitmap start = RandomBitmap(ZSize{37, 5}, 21);
  ZAlphaMask mask;
  mask.SetSize(ZSize{37, 5});
  std::mt19937 rng(4);
  for (int i = 0; i < 37 * 5; ++i) mask.Coverage()[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : rng());
  for (ZBlendMode mode = M::AlphaBlend; mode <= M::Last; ++mode) {
    if (mode == M::Copy) continue;
    SCOPED_TRACE(mode);
    ZBitmap painted = start;
    ZBitmap expected = start;
    const uint32_t color = 0xC04080F0u;
    ZDrawerToZBitmap(&painted).AlphaMask(ZRect{0, 0, 36, 4}, mask, ZPoint{0, 0}, color, mode);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 37; ++x) {
        ZAlphaMask one;
        one.SetSize(ZSize{1, 1});
        one.Fill(mask.Coverage()[x + 37 * y]);
        ZDrawerToZBitmap(&expected).AlphaMask(ZRect{x, y, x, y}, one, ZPoint{0, 0}, color, mode);
      }
    EXPECT_EQ(std::memcmp(painted.Pixels(), expected.Pixels(), 37 * 5 * 4), 0);
  }
}

TEST(ZPatternBlit, TilesAnchoredAtTheTargetCorner) {
  const ZBitmap pattern = RandomBitmap(ZSize{8, 6}, 2);
  const struct {
    const char* name;
    ZRect target, clip, tile;
  } cases[] = {
      {"5 x 4 tile", {5, 3, 30, 20}, {0, 0, 39, 29}, {2, 1, 6, 4}},
      {"anchored left of the clip", {-4, -2, 30, 20}, {2, 1, 35, 22}, {0, 0, 2, 2}},
      {"1 x 1 tile", {1, 1, 9, 9}, {0, 0, 39, 29}, {3, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap target = Filled(ZSize{40, 30});
    ZDrawerToZBitmap drawer(&target);
    drawer.SetClipRect(c.clip);
    drawer.PatBlt(c.target, pattern, c.tile, 255, M::Copy);
    const int32_t w = c.tile.x2 - c.tile.x1 + 1;
    const int32_t h = c.tile.y2 - c.tile.y1 + 1;
    ZRect painted = c.target;
    target.ClipRect(painted);
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const bool inside = x >= painted.x1 && x <= painted.x2 && y >= painted.y1 && y <= painted.y2;
        // Copy at alpha 255 writes the pattern pixel: ((a + 1) x 255) >> 8 = a.
        const uint32_t expected = inside ? At(pattern, c.tile.x1 + (x - c.target.x1) % w,
                                              c.tile.y1 + (y - c.target.y1) % h)
                                         : kBackground;
        ASSERT_EQ(At(target, x, y), expected) << x << "," << y;
      }
  }
}

TEST(ZPatternBlit, EveryModeEqualsTheTransferOfOneTile) {
  // A target the size of the tile: the pattern blit is the bit-block transfer of the tile.
  const ZBitmap pattern = RandomBitmap(ZSize{12, 9}, 8);
  const ZBitmap start = RandomBitmap(ZSize{16, 12}, 9);
  for (ZBlendMode mode = M::AlphaBlend; mode <= M::Last; ++mode) {
    if (mode == M::Copy) continue;
    SCOPED_TRACE(mode);
    ZBitmap tiled = start;
    ZBitmap blitted = start;
    ZDrawerToZBitmap a(&tiled);
    ZDrawerToZBitmap b(&blitted);
    a.SetClipRect(ZRect{2, 1, 15, 11});
    b.SetClipRect(ZRect{2, 1, 15, 11});
    a.PatBlt(ZRect{-4, -2, 7, 6}, pattern, ZRect{0, 0, 11, 8}, 200, mode);
    b.BitBlt(ZRect{-4, -2, 7, 6}, pattern, ZPoint{0, 0}, 200, mode);
    EXPECT_EQ(std::memcmp(tiled.Pixels(), blitted.Pixels(), 16 * 12 * 4), 0);
  }
}

TEST(ZPatternBlit, EmptyTilesPaintNothingAndNoTileReadsOutsideThePattern) {
  const ZBitmap pattern = RandomBitmap(ZSize{7, 5}, 5);
  const ZBitmap none;
  for (const auto& [bitmap, tile] : {std::pair{&pattern, ZRect{3, 1, 2, 4}},
                                     std::pair{&pattern, ZRect{1, 3, 4, 2}},
                                     std::pair{&none, ZRect{0, 0, 3, 3}}}) {
    ZBitmap target = Filled(ZSize{10, 10});
    ZDrawerToZBitmap(&target).PatBlt(ZRect{0, 0, 9, 9}, *bitmap, tile, 255, M::AlphaBlend);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(target.Pixels()[i], kBackground);
  }
  // Random tiles reaching past the pattern on any side tile only their inside part.
  std::mt19937 rng(17);
  std::uniform_int_distribution<int32_t> coord(-12, 18);
  for (int round = 0; round < 400; ++round) {
    const ZRect tile{coord(rng), coord(rng), coord(rng), coord(rng)};
    const ZRect target{coord(rng), coord(rng), coord(rng), coord(rng)};
    const ZBlendMode mode = round % 3 == 0 ? M::Copy : round % 3 == 1 ? M::AlphaBlend : M::Color;
    ZBitmap canvas = Filled(ZSize{16, 16});
    ZDrawerToZBitmap(&canvas).PatBlt(target, pattern, tile, 255, mode);
    if (mode != M::Copy) continue;
    const ZRect inside{std::max(tile.x1, 0), std::max(tile.y1, 0), std::min(tile.x2, 6),
                       std::min(tile.y2, 4)};
    ZRect painted = target;
    const bool nothing = inside.IsEmpty() || canvas.ClipRect(painted);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        uint32_t expected = kBackground;
        if (!nothing && x >= painted.x1 && x <= painted.x2 && y >= painted.y1 && y <= painted.y2)
          expected = At(pattern, inside.x1 + (x - target.x1) % (inside.x2 - inside.x1 + 1),
                        inside.y1 + (y - target.y1) % (inside.y2 - inside.y1 + 1));
        ASSERT_EQ(At(canvas, x, y), expected) << round << ": " << x << "," << y;
      }
  }
}

TEST(ZBitmapBlending, BlendBitmapCases) {
  const struct {
    const char* name;
    uint32_t source, color, expected;
  } cases[] = {
      // (100 x 127 + 200 x 128) >> 8 = 149 with a = ((255 + 1) x 128) >> 8 = 128.
      {"149", Px(255, 200, 200, 200), 0x80000000u, Px(0x33, 149, 149, 149)},
      {"opaque copies B, G, R", Px(255, 1, 2, 3), 0xFF000000u, Px(0x33, 1, 2, 3)},
      {"alpha-0 source", Px(0, 1, 2, 3), 0xFF000000u, Grey(0x33, 100)},
      {"colour alpha 0", Px(255, 1, 2, 3), 0x00FFFFFFu, Grey(0x33, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZBitmap target = Filled(ZSize{1, 1}, Grey(0x33, 100));
    target.BlendBitmap(ZRect{0, 0, 0, 0}, Filled(ZSize{1, 1}, c.source), ZPoint{0, 0}, c.color);
    EXPECT_EQ(target.Pixels()[0], c.expected);
  }
}

TEST(ZBitmapBlending, SetColorThroughMaskPaths) {
  ZAlphaMask mask;
  mask.SetSize(ZSize{3, 1});
  mask.Coverage()[0] = 0;
  mask.Coverage()[1] = 64;
  mask.Coverage()[2] = 255;
  const ZMaskSpan span[] = {{0, 1, 1}};
  const struct {
    const char* name;
    bool spans, invert;
    uint32_t expected[3];
  } cases[] = {
      {"plain", false, false, {0x00102030u, 0x40102030u, 0xFF102030u}},
      {"spans", true, false, {kBackground, 0x40102030u, kBackground}},
      {"invert ignores spans", true, true, {0xFF102030u, 0xBF102030u, 0x00102030u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.spans) mask.SetSpans(span);
    ZBitmap target = Filled(ZSize{3, 1});
    target.SetColorThroughMask(ZRect{0, 0, 2, 0}, mask, ZPoint{0, 0}, 0xFF102030u, c.invert);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(target.Pixels()[i], c.expected[i]) << i;
  }
}

TEST(ZBitmapBlending, StretchBlendIsTheStretchBlended) {
  // For each sampling the blend equals the stretch copied aside and blended with BlendBitmap.
  const ZBitmap source = RandomBitmap(ZSize{9, 7}, 13);
  const ZBitmap start = RandomBitmap(ZSize{24, 20}, 14);
  for (int32_t sampling = 0; sampling < 3; ++sampling) {
    SCOPED_TRACE(sampling);
    ZBitmap blended = start;
    blended.SetClipRect(ZRect{1, 2, 20, 17});
    blended.StretchBlendBitmap(ZRect{-3, 0, 22, 19}, source, 0.5f, -1.0f, 8.0f, 6.0f,
                               0xA0000000u, sampling);
    ZBitmap aside = Filled(ZSize{24, 20}, 0);
    aside.SetClipRect(ZRect{1, 2, 20, 17});
    ZRect drawn{-3, 0, 22, 19};
    aside.StretchFrom(drawn, source, 0.5f, -1.0f, 8.0f, 6.0f, 0xFFFFFFFFu, sampling);
    ZBitmap expected = start;
    expected.BlendBitmap(drawn, aside, ZPoint{drawn.x1, drawn.y1}, 0xA0000000u);
    EXPECT_EQ(std::memcmp(blended.Pixels(), expected.Pixels(), 24 * 20 * 4), 0);
  }
  // A source starting left of the bitmap (sx1 < 0) starts drawing where the position reaches 0:
  // step 0.5, so two source pixels to the left move the start 4 pixels right.
  ZBitmap row = Filled(ZSize{4, 1}, Px(255, 0, 0, 9));
  for (int i = 0; i < 4; ++i) row.Pixels()[i] = Px(255, 10 * i, 0, 0);
  ZBitmap target = Filled(ZSize{8, 1});
  target.StretchBlendBitmap(ZRect{0, 0, 7, 0}, row, -2.0f, 0.0f, 1.5f, 0.0f, 0xFF000000u, 0);
  const uint32_t rgb[8] = {0, 0, 0, 0, 0, 0, 10 << 16, 20 << 16};  // u = 0, 0.5, 1, 1.5
  for (int i = 0; i < 4; ++i) EXPECT_EQ(target.Pixels()[i], kBackground);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(target.Pixels()[i], (kBackground & 0xFF000000u) | rgb[i]);
  // Any other sampling draws nothing.
  ZBitmap untouched = Filled(ZSize{8, 1});
  untouched.StretchBlendBitmap(ZRect{0, 0, 7, 0}, row, 0, 0, 3, 0, 0xFF000000u, 3);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(untouched.Pixels()[i], kBackground);
}

TEST(ZDrawerAlphaMaskAligned, PlacesFitsAndStretches) {
  ZAlphaMask small;
  small.SetSize(ZSize{16, 16});
  small.Fill(255);
  ZAlphaMask wide;
  wide.SetSize(ZSize{40, 20});
  wide.Fill(255);
  const ZRect t{100, 50, 131, 69};  // spans 31, 19
  const ZRect square{100, 50, 119, 69};
  const struct {
    const char* name;
    ZAlphaMask& mask;
    ZRect target, source;
    uint8_t flags;
    ZSize size;
    ZRect result;
    std::string call;
  } cases[] = {
      {"centred", small, t, {0, 0, 15, 15}, 0, {-1, 0}, {108, 52, 123, 67},
       "AlphaMask (108,52,123,67) (0,0)"},
      {"right and bottom", small, t, {0, 0, 15, 15}, ZDrawer::kAlignRight | ZDrawer::kAlignBottom,
       {-1, 0}, {116, 54, 131, 69}, "AlphaMask (116,54,131,69) (0,0)"},
      {"left beats right", small, t, {0, 0, 15, 15}, ZDrawer::kAlignLeft | ZDrawer::kAlignRight |
       ZDrawer::kAlignTop, {-1, 0}, {100, 50, 115, 65}, "AlphaMask (100,50,115,65) (0,0)"},
      {"shrunk through the tinted bitmap", wide, square, {0, 0, 39, 19}, 0, {-1, 0},
       {100, 55, 119, 64}, "StretchBlt (100,55,119,64) (0,0,39,19)"},
      {"stretched", small, t, {0, 0, 15, 15}, ZDrawer::kStretchWidth | ZDrawer::kStretchHeight,
       {-1, 0}, t, "StretchBlt (100,50,131,69) (0,0,15,15)"},
      {"size (1, 1)", small, t, {0, 0, 15, 15}, 0, {1, 1}, {}, ""},
      {"zero span target", small, {5, 5, 5, 30}, {0, 0, 15, 15}, 0, {-1, 0}, {}, ""},
      {"negative span target", small, {5, 5, 30, 4}, {0, 0, 15, 15}, 0, {-1, 0}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZRecordingDrawer drawer(200, 100);
    drawer.last.clear();
    const ZRect result =
        drawer.AlphaMaskAligned(c.target, c.mask, c.source, c.flags, 0xFF123456u, M::AlphaBlend,
                                c.size);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(drawer.last, c.call);
  }
  // The shrunk path draws the mask's coloured bitmap for the colour.
  EXPECT_EQ(wide.GetColoredBitmap(0xFF123456u)->Pixels()[0], 0xFF123456u);
}

TEST(ZDrawerBitBltAligned, ShrinksOnlyKeepingTheAspectAndPlacesByTheFlags) {
  const ZBitmap picture(ZSize{10, 10});
  const ZRect wide{0, 0, 99, 49};
  const struct {
    const char* name;
    ZRect target;
    uint8_t flags;
    ZSize size;
    ZRect result;
    std::string call;
  } cases[] = {
      {"fits: unscaled and centred", wide, 0, {-1, 0}, {45, 20, 54, 29},
       "BitBlt (45,20,54,29) (0,0) 200 1"},
      {"too small: scaled to 5 x 5", {0, 0, 4, 7}, 0, {-1, 0}, {0, 2, 4, 6},
       "StretchBlt (0,2,4,6) (0,0,9,9)"},
      {"stretched both ways", wide, ZDrawer::kStretchWidth | ZDrawer::kStretchHeight, {-1, 0}, wide,
       "StretchBlt (0,0,99,49) (0,0,9,9)"},
      {"left and top", wide, ZDrawer::kAlignLeft | ZDrawer::kAlignTop, {-1, 0}, {0, 0, 9, 9},
       "BitBlt (0,0,9,9) (0,0) 200 1"},
      {"right and bottom", wide, ZDrawer::kAlignRight | ZDrawer::kAlignBottom, {-1, 0},
       {90, 40, 99, 49}, "BitBlt (90,40,99,49) (0,0) 200 1"},
      {"a size of its own", wide, 0, {20, 20}, {40, 15, 59, 34}, "StretchBlt (40,15,59,34) (0,0,9,9)"},
      {"empty target", {5, 5, 5, 30}, 0, {-1, 0}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZRecordingDrawer drawer(200, 100);
    drawer.last.clear();
    EXPECT_EQ(drawer.BitBltAligned(c.target, picture, ZRect{0, 0, 9, 9}, c.flags, 200,
                                   M::AlphaBlend, c.size),
              c.result);
    EXPECT_EQ(drawer.last, c.call);
  }
}
