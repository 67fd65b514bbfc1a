#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZDrawerToZBitmap.h"
#include "tests/draw/ZBlendTestPixels.h"
#include "tests/draw/ZDrawerFailures.h"
#include "tests/draw/ZFakeStyle.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/draw/ZPixelAt.h"

namespace M = ZBlendModes;

namespace {

void FillRandom(ZBitmap& bitmap, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i)
    bitmap.Pixels()[i] = rng();
}

using drawtest::At;

}  // namespace

TEST(ZDrawerToZBitmap, BitBltMapsClipsAndOffsets) {
  // Each source pixel is opaque and unique; AlphaBlend at 255 writes its B, G, R exactly.
  ZBitmap source(ZSize{20, 16});
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 20; ++x) source.Pixels()[x + y * 20] = blendtest::Px(255, 1, x, y);
  const struct {
    ZRect target, clip;
    ZPoint origin, firstPainted, firstSource;
  } cases[] = {
      {{5, 3, 30, 20}, {0, 0, 47, 31}, {2, 1}, {5, 3}, {2, 1}},
      {{-4, -2, 30, 20}, {2, 1, 35, 22}, {0, 0}, {2, 1}, {6, 3}},
      {{10, 5, 39, 23}, {0, 0, 47, 31}, {-3, -2}, {13, 7}, {0, 0}},
      {{0, 0, 47, 31}, {0, 0, 47, 31}, {0, 0}, {0, 0}, {0, 0}},  // wider and taller than source
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target.x1 << "," << c.target.y1);
    ZBitmap target(ZSize{48, 32});
    target.Fill(0xFF808080u);
    ZDrawerToZBitmap drawer(&target);
    drawer.SetClipRect(c.clip);
    drawer.BitBlt(c.target, source, c.origin, 255, M::AlphaBlend);
    EXPECT_EQ(At(target, c.firstPainted.x, c.firstPainted.y),
              At(source, c.firstSource.x, c.firstSource.y));
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 48; ++x) {
        const int32_t sx = c.origin.x + x - c.target.x1, sy = c.origin.y + y - c.target.y1;
        const bool painted = x >= std::max(c.target.x1, c.clip.x1) &&
                             x <= std::min(c.target.x2, c.clip.x2) &&
                             y >= std::max(c.target.y1, c.clip.y1) &&
                             y <= std::min(c.target.y2, c.clip.y2) && sx >= 0 && sx < 20 &&
                             sy >= 0 && sy < 16;
        ASSERT_EQ(At(target, x, y), painted ? At(source, sx, sy) : 0xFF808080u) << x << "," << y;
      }
    }
  }
}

TEST(ZDrawerToZBitmap, BitBltOfABitmapOntoItselfEqualsTheBlitFromACopy) {
  const struct {
    ZRect target;
    ZPoint origin;
  } cases[] = {
      {{5, 6, 30, 25}, {2, 3}},     // source above and to the left
      {{2, 3, 27, 22}, {5, 6}},     // source below and to the right
      {{6, 4, 35, 20}, {2, 4}},     // same rows, source to the left
      {{1, 4, 30, 20}, {5, 4}},     // same rows, source to the right
      {{0, 10, 39, 29}, {0, 0}},    // straight down
      {{3, 3, 20, 20}, {3, 3}},     // onto itself exactly
  };
  for (ZBlendMode mode : {M::AlphaBlend, M::Add, M::Overlay, M::Copy}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " target " << c.target.x1 << ","
                                      << c.target.y1);
      ZBitmap self(ZSize{40, 30});
      FillRandom(self, 5);
      ZBitmap expected(self);
      const ZBitmap copy(self);
      ZDrawerToZBitmap(&expected).BitBlt(c.target, copy, c.origin, 200, mode);
      ZDrawerToZBitmap(&self).BitBlt(c.target, self, c.origin, 200, mode);
      for (int64_t i = 0; i < 40 * 30; ++i) ASSERT_EQ(self.Pixels()[i], expected.Pixels()[i]) << i;
    }
  }
}

TEST(ZDrawerToZBitmap, BitBltInCopyModeSetsChangedAndTheOtherModesDoNot) {
  ZBitmap target(ZSize{4, 4});
  ZBitmap source(ZSize{4, 4});
  target.ClearChanged();
  ZDrawerToZBitmap drawer(&target);
  drawer.BitBlt(ZRect{0, 0, 3, 3}, source, ZPoint{}, 255, M::AlphaBlend);
  EXPECT_FALSE(target.IsChanged());
  drawer.BitBlt(ZRect{0, 0, 3, 3}, source, ZPoint{}, 0, M::Copy);
  EXPECT_TRUE(target.IsChanged());
}

TEST(ZDrawerToZBitmap, FailuresInsideAnOperationStayInside) {
  ZBitmap target(ZSize{8, 8});
  ZBitmap source(ZSize{8, 8});
  target.Fill(0xFF102030u);
  const ZRect all{0, 0, 7, 7};
  LogWatch watch;
  FailingDrawer drawer(&target);

  drawer.failure = FailingDrawer::Failure::Other;
  drawer.BitBlt(all, source, ZPoint{}, 255, M::Screen);
  ASSERT_EQ(Logged().size(), 1u);
  EXPECT_EQ(Logged()[0], "SYSTEM EXCEPTION! ZDrawerToZBitmap::BitBlt");

  drawer.failure = FailingDrawer::Failure::Framework;
  drawer.BitBlt(all, source, ZPoint{}, 255, M::Screen);
  // A palette source is refused with a ZException inside the loop: nothing drawn, nothing said.
  drawer.failure = FailingDrawer::Failure::None;
  ZBitmap palette;
  palette.SetSizePalette(ZSize{8, 8});
  drawer.BitBlt(all, palette, ZPoint{}, 255, M::AlphaBlend);
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_EQ(At(target, 3, 3), 0xFF102030u);

  // Modes outside 1..26 do not reach a loop.
  const int loops = drawer.loops;
  for (ZBlendMode mode : {0, 27, -1, int32_t(0x80000000)})
    drawer.BitBlt(all, source, ZPoint{}, 255, mode);
  EXPECT_EQ(drawer.loops, loops);
  EXPECT_EQ(At(target, 3, 3), 0xFF102030u);
  EXPECT_EQ(Logged().size(), 1u);

  // The mask and pattern operations contain their loops the same way, under their own names.
  ZAlphaMask mask;
  mask.SetSize(ZSize{8, 8});
  mask.Fill(255);
  drawer.failure = FailingDrawer::Failure::Other;
  drawer.AlphaMask(all, mask, ZPoint{}, 0xFFFFFFFFu, M::Copy);
  drawer.PatBlt(all, source, all, 255, M::Add);
  drawer.AlphaMask(all, mask, ZPoint{}, 0xFFFFFFFFu, 27);
  drawer.PatBlt(all, source, all, 255, 0);
  ASSERT_EQ(Logged().size(), 3u);
  EXPECT_EQ(Logged()[1], "SYSTEM EXCEPTION! ZDrawerToZBitmap::AlphaMask");
  EXPECT_EQ(Logged()[2], "SYSTEM EXCEPTION! ZDrawerToZBitmap::PatBlt");
  EXPECT_EQ(At(target, 3, 3), 0xFF102030u);
}

TEST(ZDrawerToZBitmap, AMeasuringDrawerDrawsNothing) {
  ZFakeStyle style;
  ZBitmap source(ZSize{4, 4});
  LogWatch watch;
  FailingDrawer drawer(nullptr, &style);
  drawer.failure = FailingDrawer::Failure::Other;
  for (ZBlendMode mode = 0; mode <= 26; ++mode)
    drawer.BitBlt(ZRect{0, 0, 3, 3}, source, ZPoint{}, 255, mode);
  drawer.SetPixel(ZPoint{0, 0}, 0);
  drawer.SetClipRect(ZRect{0, 0, 3, 3});
  EXPECT_EQ(drawer.loops, 0);
  EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(drawer.GetWidth(), 0);
  EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
  uint32_t color = 0;
  EXPECT_EQ(drawer.GetColor(color, 3), 0xFF000003u);  // the style services still answer
}

TEST(ZDrawerToZBitmap, ClipIsClampedAndReplacedNeverIntersected) {
  ZBitmap target(ZSize{100, 50});
  ZDrawerToZBitmap drawer(&target);
  drawer.SetClipRect(ZRect{-10, -10, 10000, 10000});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 99, 49}));
  drawer.SetClipRect(ZRect{20, 20, 30, 30});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{20, 20, 30, 30}));
  drawer.SetClipRect(ZRect{0, 0, 10, 10});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 10, 10}));

  // SetPixel writes all 32 bits inside the clip and nothing outside it.
  drawer.SetPixel(ZPoint{10, 10}, 0x12345678u);
  drawer.SetPixel(ZPoint{11, 10}, 0x12345678u);
  EXPECT_EQ(At(target, 10, 10), 0x12345678u);
  EXPECT_EQ(At(target, 11, 10), 0xFFFFFFFFu);
}

TEST(ZDrawerClipGuard, EveryChangeStartsFromTheSavedClipAndScopeExitRestoresIt) {
  ZBitmap target(ZSize{100, 50});
  ZDrawerToZBitmap drawer(&target);
  const ZRect before{10, 10, 60, 40};
  drawer.SetClipRect(before);
  {
    ZDrawerClipGuard guard(drawer, ZRect{0, 0, 30, 30}, true);
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{10, 10, 30, 30}));
    guard.SetClip(ZRect{50, 0, 99, 20}, true);  // from the saved clip, not the first change
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{50, 10, 60, 20}));
    guard.SetClip(ZRect{70, 0, 99, 20}, true);  // empty: the last clip stays
    EXPECT_TRUE(guard.IsEmpty());
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{50, 10, 60, 20}));
    guard.SetClip(ZRect{-5, -5, 200, 200}, false);  // without intersect: clamped to the target
    EXPECT_FALSE(guard.IsEmpty());
    EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 99, 49}));
  }
  EXPECT_EQ(drawer.GetClipRect(), before);

  {
    ZDrawerClipGuard empty(drawer, ZRect{70, 45, 90, 49}, true);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(drawer.GetClipRect(), before);
    drawer.SetClipRect(ZRect{1, 1, 2, 2});  // an empty guard restores nothing
  }
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{1, 1, 2, 2}));

  drawer.SetClipRect(before);
  try {
    ZDrawerClipGuard guard(drawer, ZRect{20, 20, 25, 25}, false);
    throw ZException({}, ZString("paint failed"), 0);
  } catch (const ZException&) {
  }
  EXPECT_EQ(drawer.GetClipRect(), before);
}

TEST(ZDrawerToZBitmap, StyleServicesAnswerForTheControlAndPaintState) {
  ZFakeStyle style;
  const auto* control = reinterpret_cast<const ZControl*>(&style);  // identity only
  ZDrawerToZBitmap alone(nullptr, &style);
  alone.GetFont(-1);
  EXPECT_EQ(style.last.service, "GetFont");
  EXPECT_EQ(style.last.index, 0);

  ZDrawerToZBitmap drawer(nullptr, &style, control, 9);
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.index, 5);  // the control's own font index
  EXPECT_EQ(style.last.control, control);
  drawer.GetFont(2);
  EXPECT_EQ(style.last.index, 2);
  drawer.SetPaintState(4);
  uint8_t state = 0;
  EXPECT_EQ(drawer.GetPaintState(state), 4);
  EXPECT_EQ(state, 4);
  uint32_t color = 0;
  EXPECT_EQ(drawer.AdjustColor(color, 0xFF102030u), 0xFFEFDFCFu);
  EXPECT_EQ(style.last.paintState, 4);
  drawer.GetStdBitmap(3);
  EXPECT_EQ(style.last.service, "GetStdBitmap");
  EXPECT_EQ(style.last.control, control);
  EXPECT_EQ(drawer.GetMetric(4), 40);
  EXPECT_EQ(style.last.control, nullptr);  // metrics pass without control or state
  EXPECT_EQ(drawer.ScaleX(7), 14);
  EXPECT_EQ(drawer.ScaleY(7), 21);

  // No style: a clear failure, not a crash.
  ZDrawerToZBitmap bare(nullptr);
  EXPECT_THROW(bare.GetFont(0), ZException);
  ZRecordingDrawer forwarding(10, 10);
  EXPECT_THROW(forwarding.GetMetric(0), ZException);
}

TEST(ZDrawer, BaseAdaptersRoundAndCopy) {
  ZRecordingDrawer drawer(200, 100);
  const ZBitmap image(ZSize{2, 2});
  const struct {
    double x1;
    const char* expected;
  } cases[] = {{2.5, "StretchBlt (2,1,4,6) (0,0,1,1)"}, {3.5, "StretchBlt (4,1,4,6) (0,0,1,1)"},
               {-0.5, "StretchBlt (0,1,4,6) (0,0,1,1)"}, {2.51, "StretchBlt (3,1,4,6) (0,0,1,1)"}};
  for (const auto& c : cases) {
    drawer.StretchBlt(ZDoubleRect{c.x1, 1.4, 4.5, 5.5}, image, ZRect{0, 0, 1, 1}, 255,
                      M::AlphaBlend);
    EXPECT_EQ(drawer.last, c.expected) << c.x1;
  }
  const ZRect rect{1, 2, 3, 4};
  drawer.BitBlt(&rect, image, ZPoint{5, 6}, 77, M::Add);
  EXPECT_EQ(drawer.last, "BitBlt (1,2,3,4) (5,6) 77 15");
  drawer.last.clear();
  drawer.BitBlt(static_cast<const ZRect*>(nullptr), image, ZPoint{}, 77, M::Add);
  EXPECT_EQ(drawer.last, "");
}

TEST(ZDrawerToZBitmap, RectangleOperationsPutTheCallersCornersInOrder) {
  ZBitmap target(ZSize{4, 4});
  ZDrawerToZBitmap drawer(&target);
  ZRect a{10, 5, 2, 1}, b{3, 9, 7, 2}, c{8, 1, 1, 9};
  drawer.Rectangle(a, 0, M::AlphaBlend);
  drawer.FillRectangle(b, 0, 0);  // every mode, also one that draws nothing
  drawer.FillRectangleGradient(c, 0, 0, 1, -4);
  EXPECT_EQ(a, (ZRect{2, 1, 10, 5}));
  EXPECT_EQ(b, (ZRect{3, 2, 7, 9}));
  EXPECT_EQ(c, (ZRect{1, 1, 8, 9}));
}

TEST(ZDrawerToZBitmap, ShapeAndLineFailuresStayInsideUnderTheirOwnNames) {
  ZBitmap target(ZSize{8, 8});
  target.Fill(0xFF102030u);
  const ZPen pen{0xFFFFFFFFu, 1, M::Add};
  struct Case {
    const char* name;
    void (*draw)(ZDrawer&, const ZPen&);
  };
  for (const Case& c : {
           Case{"FillRectangle",
                [](ZDrawer& d, const ZPen& p) {
                  ZRect r{0, 0, 7, 7};
                  d.FillRectangle(r, p.color, p.mode);
                }},
           Case{"FillRectangleGradient",
                [](ZDrawer& d, const ZPen& p) {
                  ZRect r{0, 0, 7, 7};
                  d.FillRectangleGradient(r, p.color, p.color, 1, p.mode);
                }},
           Case{"Rectangle",
                [](ZDrawer& d, const ZPen& p) {
                  ZRect r{0, 0, 7, 7};
                  d.Rectangle(r, p.color, p.mode);
                }},
           Case{"Line", [](ZDrawer& d, const ZPen& p) { d.Line(ZPoint{0, 0}, ZPoint{7, 3}, p); }},
           Case{"Line",
                [](ZDrawer& d, const ZPen& p) { d.Line(ZDoublePoint{0, 0}, ZDoublePoint{7, 3}, p); }},
           Case{"LineTo", [](ZDrawer& d, const ZPen& p) { d.LineTo(ZPoint{7, 3}, p); }},
           Case{"LineToF", [](ZDrawer& d, const ZPen& p) { d.LineToF(ZDoublePoint{7, 3}, p); }}}) {
    LogWatch watch;
    FailingDrawer drawer(&target);
    drawer.LineTo(ZPoint{1, 1}, pen);  // a chain under way, pen at (1, 1)
    drawer.failure = FailingDrawer::Failure::Other;
    c.draw(drawer, pen);
    ASSERT_EQ(Logged().size(), 1u) << c.name;
    EXPECT_EQ(Logged()[0], std::string("SYSTEM EXCEPTION! ZDrawerToZBitmap::") + c.name);
    drawer.failure = FailingDrawer::Failure::Framework;
    c.draw(drawer, pen);
    EXPECT_EQ(Logged().size(), 1u) << c.name;
    // A failed chain call leaves the pens and the point count as they were.
    EXPECT_EQ(drawer.GetPointCount(), 1) << c.name;
    EXPECT_EQ(target.PenPoint(), (ZPoint{1, 1})) << c.name;
    for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(target.Pixels()[i], 0xFF102030u) << c.name;
    // Without a target nothing is drawn and no loop is reached.
    FailingDrawer measuring(nullptr);
    measuring.failure = FailingDrawer::Failure::Other;
    c.draw(measuring, pen);
    EXPECT_EQ(measuring.loops, 0) << c.name;
  }
}
