// Blits, masks, copies and text at the ends of the int32 range: whatever the coordinates, the
// clip leaves a part of the bitmap or nothing, and no pixel outside the clipped part changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "tests/draw/ZFontFixtures.h"
#include "tests/draw/ZPixelAt.h"

namespace bliplimits {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr ZSize kTarget{16, 12};
constexpr ZSize kSource{8, 6};
constexpr uint32_t kBackground = 0x5A336699u;

struct LimitCase {
  const char* name;
  ZRect dst;
  ZPoint offset;
  // Empty when nothing is left; else the clipped target and source point.
  ZRect clipped;
  ZPoint clippedOffset;
};

const LimitCase kCases[] = {
    {"whole range", {kMin, kMin, kMax, kMax}, {0, 0}, {0, 0, -1, -1}, {}},
    {"from the far left", {kMin, 0, kMin + 5, 5}, {0, 0}, {0, 0, -1, -1}, {}},
    {"far left to inside", {kMin, 0, 7, 5}, {0, 0}, {0, 0, -1, -1}, {}},
    {"source point at the top", {0, 0, 15, 11}, {kMax, kMax}, {0, 0, -1, -1}, {}},
    {"source point just left", {0, 0, 15, 11}, {kMax - 3, 0}, {0, 0, -1, -1}, {}},
    {"source point at the bottom", {0, 0, 15, 11}, {kMin, kMin}, {0, 0, -1, -1}, {}},
    {"source point and target low", {kMin, kMin, 3, 3}, {kMin, kMin}, {0, 0, 3, 3}, {0, 0}},
    {"past the right end", {kMax - 1, 0, kMax, 5}, {0, 0}, {0, 0, -1, -1}, {}},
    {"reaching the right end", {-2, -3, kMax, kMax}, {0, 0}, {0, 0, 5, 2}, {2, 3}},
    {"source point below zero", {3, 4, kMax, kMax}, {-5, -2}, {8, 6, 15, 11}, {0, 0}},
    {"source point near the top", {0, 0, kMax, kMax}, {7, 5}, {0, 0, 0, 0}, {7, 5}},
    {"inverted", {kMax, kMax, kMin, kMin}, {0, 0}, {0, 0, -1, -1}, {}},
};

// What the clipped target is before the blit, for the pixels a case may change.
ZRect Clipped(const LimitCase& c) {
  ZBitmap target(kTarget);
  const ZBitmap source(kSource);
  ZRect dst = c.dst;
  ZPoint offset = c.offset;
  return target.ClipBlitRects(dst, source, offset) ? ZRect{0, 0, -1, -1} : dst;
}

// Every pixel outside the clipped target kept its colour.
void ExpectOnlyInsideChanged(const ZBitmap& bitmap, const ZRect& allowed, const std::string& what) {
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      if (!allowed.Contains(x, y)) {
        ASSERT_EQ(drawtest::At(bitmap, x, y), kBackground) << what << " at " << x << ", " << y;
      }
}

TEST(ZBlitLimits, ClipBlitRectsLeavesAPartOfTheBitmapOrNothing) {
  for (const LimitCase& c : kCases) {
    ZBitmap target(kTarget);
    const ZBitmap source(kSource);
    ZRect dst = c.dst;
    ZPoint offset = c.offset;
    const bool empty = target.ClipBlitRects(dst, source, offset);
    EXPECT_EQ(empty, c.clipped.IsEmpty()) << c.name;
    if (empty) {
      EXPECT_TRUE(dst.IsEmpty()) << c.name;
      continue;
    }
    EXPECT_EQ(dst, c.clipped) << c.name;
    EXPECT_EQ(offset, c.clippedOffset) << c.name;
  }
}

TEST(ZBlitLimits, BlitsMasksAndCopiesWriteOnlyInsideTheClippedTarget) {
  ZBitmap source(kSource);
  source.Fill(0xFF10E020u);
  ZAlphaMask mask;
  mask.SetSize(kSource);
  mask.Fill(200);
  for (const LimitCase& c : kCases) {
    const ZRect allowed = Clipped(c);
    const struct {
      const char* what;
      void (*paint)(ZBitmap&, const ZBitmap&, const ZAlphaMask&, const LimitCase&);
    } paints[] = {
        {"BitBlt AlphaBlend",
         [](ZBitmap& t, const ZBitmap& s, const ZAlphaMask&, const LimitCase& k) {
           ZDrawerToZBitmap(&t).BitBlt(k.dst, s, k.offset, 200, ZBlendModes::AlphaBlend);
         }},
        {"BitBlt Copy",
         [](ZBitmap& t, const ZBitmap& s, const ZAlphaMask&, const LimitCase& k) {
           ZDrawerToZBitmap(&t).BitBlt(k.dst, s, k.offset, 255, ZBlendModes::Copy);
         }},
        {"AlphaMask AlphaBlend",
         [](ZBitmap& t, const ZBitmap&, const ZAlphaMask& m, const LimitCase& k) {
           ZDrawerToZBitmap(&t).AlphaMask(k.dst, m, k.offset, 0xFF2040F0u, ZBlendModes::AlphaBlend);
         }},
        {"AlphaMask Copy",
         [](ZBitmap& t, const ZBitmap&, const ZAlphaMask& m, const LimitCase& k) {
           ZDrawerToZBitmap(&t).AlphaMask(k.dst, m, k.offset, 0xFF2040F0u, ZBlendModes::Copy);
         }},
        {"CopyRect",
         [](ZBitmap& t, const ZBitmap& s, const ZAlphaMask&, const LimitCase& k) {
           ZRect dst = k.dst;
           t.CopyRect(dst, s, k.offset);
         }},
    };
    for (const auto& p : paints) {
      ZBitmap target(kTarget);
      target.Fill(kBackground);
      p.paint(target, source, mask, c);
      ExpectOnlyInsideChanged(target, allowed, std::string(p.what) + ", " + c.name);
      if (!allowed.IsEmpty()) {
        EXPECT_NE(drawtest::At(target, allowed.x1, allowed.y1), kBackground) << p.what << ", " << c.name;
      }
    }
  }
}

class ZTextLimits : public FontTest {};

// A layout rectangle whose lines start a few rows below the largest coordinate: the glyphs' boxes
// run past it, and nothing of them lies in the bitmap.
TEST_F(ZTextLimits, TextLaidOutAtTheBottomOfTheRangeDrawsNothing) {
  ZFont font;
  SetBundled(font, 16);
  const ZRect rects[] = {{10, kMax - 3, 60, kMax}, {kMax - 50, 2, kMax, 40}, {kMin, kMin, kMin + 50, kMin + 3}};
  for (const ZRect& rect : rects)
    for (uint32_t flags = 0; flags < 32; ++flags)
      for (const ZBlendMode mode : {ZBlendModes::AlphaBlend, ZBlendModes::Copy}) {
        ZBitmap target(kTarget);
        target.Fill(kBackground);
        ZDrawerToZBitmap(&target).AlignedTextOut(font, rect, ZString("Wg\nAy"), flags, 0xFFFFFFFFu,
                                                  mode);
        ExpectOnlyInsideChanged(target, ZRect{0, 0, -1, -1},
                                "flags " + std::to_string(flags) + " mode " + std::to_string(mode) +
                                    " rect " + std::to_string(rect.x1) + ", " + std::to_string(rect.y1));
      }
  font.Clear();
}

}  // namespace bliplimits
