#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"

namespace {

// Pixel (x, y) of a bitmap numbered x + 100 y, opaque.
ZBitmap NumberedBitmap(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap.Pixels()[x + y * width] = 0xFF000000u | static_cast<uint32_t>(x + 100 * y);
  return bitmap;
}

struct BlitCase {
  const char* name;
  ZRect clip;
  ZRect dst;
  ZPoint offset;
  ZSize source;
  bool empty;
  ZRect clippedDst;
  ZPoint clippedOffset;
};

}  // namespace

TEST(ZBitmap, ClipBlitRectsKeepsEverySourcePixelInside) {
  const BlitCase cases[] = {
      {"left of the clip", {0, 0, 9, 0}, {-3, 0, 6, 0}, {0, 0}, {10, 1}, false, {0, 0, 6, 0}, {3, 0}},
      {"negative offset", {0, 0, 9, 0}, {0, 0, 9, 0}, {-2, 0}, {10, 1}, false, {2, 0, 9, 0}, {0, 0}},
      {"past the source", {0, 0, 9, 9}, {0, 0, 9, 9}, {4, 6}, {6, 8}, false, {0, 0, 1, 1}, {4, 6}},
      {"above the clip", {2, 3, 9, 9}, {0, 0, 4, 4}, {0, 0}, {10, 10}, false, {2, 3, 4, 4}, {2, 3}},
      {"empty destination", {0, 0, 9, 9}, {5, 0, 4, 9}, {0, 0}, {10, 10}, true, {5, 0, 4, 9}, {0, 0}},
      {"offset beyond the source", {0, 0, 9, 9}, {0, 0, 9, 9}, {10, 0}, {10, 10}, true, {0, 0, -1, 9}, {10, 0}},
      {"empty source", {0, 0, 9, 9}, {0, 0, 9, 9}, {0, 0}, {0, 0}, true, {0, 0, -1, -1}, {0, 0}},
  };
  for (const BlitCase& c : cases) {
    ZBitmap target(ZSize{10, 10});
    target.SetClipRect(c.clip);
    const ZBitmap source(c.source);
    ZRect dst = c.dst;
    ZPoint offset = c.offset;
    EXPECT_EQ(target.ClipBlitRects(dst, source, offset), c.empty) << c.name;
    EXPECT_EQ(dst, c.clippedDst) << c.name;
    EXPECT_EQ(offset, c.clippedOffset) << c.name;
  }
}

TEST(ZBitmap, SetClipRectClampsToTheBitmap) {
  const struct {
    ZRect requested;
    ZRect clip;
  } cases[] = {
      {{-5, -5, 1000, 1000}, {0, 0, 9, 9}},
      {{2, 3, 4, 5}, {2, 3, 4, 5}},
      {{8, 8, 3, 3}, {8, 8, 3, 3}},
  };
  ZBitmap bitmap(ZSize{10, 10});
  for (const auto& c : cases) {
    bitmap.SetClipRect(c.requested);
    EXPECT_EQ(bitmap.Clip(), c.clip);
  }
  ZRect rect{0, 0, 9, 9};
  EXPECT_TRUE(bitmap.ClipRect(rect)) << "an inverted clip rectangle leaves nothing";
}

TEST(ZBitmap, NonPositiveSizesGiveTheEmptyBitmap) {
  for (const ZSize size : {ZSize{0, 5}, ZSize{5, 0}, ZSize{-1, 5}, ZSize{5, -7}, ZSize{0, 0}}) {
    ZBitmap bitmap(ZSize{4, 4});
    bitmap.SetSize(size);
    EXPECT_EQ(bitmap.Size(), (ZSize{0, 0}));
    EXPECT_EQ(bitmap.Clip(), (ZRect{0, 0, -1, -1}));
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    ZRect rect{-100, -100, 100, 100};
    EXPECT_TRUE(bitmap.ClipRect(rect));
    bitmap.SetSizePalette(size);
    EXPECT_FALSE(bitmap.IsPaletteMode());
    bitmap.Fill(0xFF123456u);  // nothing to fill, nothing to break
  }
}

TEST(ZBitmap, HostileSizesAreRefusedAndLeaveTheBitmapWhole) {
  const ZSize hostile[] = {{65536, 65536}, {46341, 46341}, {2147483647, 2147483647},
                           {16385, 16385}, {1, 268435457}};
  for (const ZSize size : hostile) {
    ZBitmap bitmap = NumberedBitmap(3, 2);
    EXPECT_THROW(bitmap.SetSize(size), ZException) << size.width << " x " << size.height;
    EXPECT_THROW(bitmap.SetSizePalette(size), ZException) << size.width << " x " << size.height;
    EXPECT_EQ(bitmap.Size(), (ZSize{3, 2}));
    EXPECT_EQ(bitmap.Clip(), (ZRect{0, 0, 2, 1}));
    EXPECT_EQ(bitmap.Pixels()[2 + 3], 0xFF000000u | 102u);
  }
  try {
    ZBitmap bitmap;
    bitmap.SetSize(ZSize{65536, 65536});
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(),
              "A bitmap of 65536 x 65536 pixels is larger than the limit of 268435456 pixels.");
  }
}

TEST(ZBitmap, SetSizeFillsWhiteAndKeepsPixelsOfTheSameSize) {
  ZBitmap bitmap(ZSize{2, 3});
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels()[i], 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Flags(), ZImageBase::kConstructed | ZImageBase::kChanged);
  EXPECT_EQ(bitmap.Scale(), 1);
  bitmap.Pixels()[4] = 0x12345678u;
  bitmap.SetClipRect({1, 1, 1, 1});
  bitmap.ClearChanged();
  bitmap.SetSize(ZSize{2, 3});
  EXPECT_EQ(bitmap.Pixels()[4], 0x12345678u);
  EXPECT_EQ(bitmap.Clip(), (ZRect{1, 1, 1, 1}));
  EXPECT_TRUE(bitmap.IsChanged());
  bitmap.SetSize(ZSize{3, 2});
  EXPECT_EQ(bitmap.Pixels()[4], 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Clip(), (ZRect{0, 0, 2, 1}));
}

TEST(ZBitmap, PaletteFillAndAlphaChangeOnlyThePalette) {
  ZBitmap bitmap;
  bitmap.SetSizePalette(ZSize{3, 2});
  for (int i = 0; i < 6; ++i) bitmap.Indices()[i] = static_cast<uint8_t>(i * 40);
  bitmap.ClearChanged();
  bitmap.Fill(0x80112233u);
  EXPECT_TRUE(bitmap.IsChanged());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bitmap.Indices()[i], i * 40);
    EXPECT_EQ(bitmap.Palette()[bitmap.Indices()[i]], 0x80112233u);
  }
  for (int i = 0; i < ZBitmap::kPaletteSize; ++i) EXPECT_EQ(bitmap.Palette()[i], 0x80112233u);
  bitmap.Palette()[40] = 0xFF000040u;
  bitmap.SetAlpha(0x7F);
  EXPECT_EQ(bitmap.Palette()[40], 0x7F000040u);
  EXPECT_EQ(bitmap.Indices()[1], 40);
  bitmap.ConvertPaletteToColors();
  EXPECT_FALSE(bitmap.IsPaletteMode());
  EXPECT_EQ(bitmap.Clip(), (ZRect{0, 0, 2, 1}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixels()[i], i == 1 ? 0x7F000040u : 0x7F112233u);
  bitmap.SetAlpha(0xFF);
  EXPECT_EQ(bitmap.Pixels()[1], 0xFF000040u);
}

TEST(ZBitmap, ACopyOwnsItsStorageAndOutlivesItsSource) {
  auto source = std::make_unique<ZBitmap>();
  source->SetSizePalette(ZSize{3, 2});
  for (int i = 0; i < 6; ++i) source->Indices()[i] = static_cast<uint8_t>(5 - i);
  source->Palette()[5] = 0xFFABCDEFu;
  ZBitmap copy(*source);
  source.reset();
  ASSERT_TRUE(copy.IsPaletteMode());
  EXPECT_EQ(copy.Clip(), (ZRect{0, 0, 2, 1}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.Indices()[i], 5 - i);
  EXPECT_EQ(copy.Palette()[copy.Indices()[0]], 0xFFABCDEFu);

  ZBitmap colors = NumberedBitmap(4, 3);
  ZBitmap other;
  other = colors;
  colors.Pixels()[0] = 0;
  EXPECT_EQ(other.Pixels()[0], 0xFF000000u);
  EXPECT_EQ(other.Pixels()[11], 0xFF000000u | 203u);
  const ZBitmap& same = other;
  other = same;  // assigning a bitmap to itself keeps it
  EXPECT_EQ(other.Pixels()[11], 0xFF000000u | 203u);
}

TEST(ZBitmap, FillRectAndCopyRectWriteOnlyTheClippedArea) {
  ZBitmap bitmap(ZSize{5, 4});
  bitmap.Fill(0);
  ZRect rect{-2, 1, 1, 9};
  bitmap.FillRect(rect, 0xAABBCCDDu);
  EXPECT_EQ(rect, (ZRect{0, 1, 1, 3}));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x)
      EXPECT_EQ(bitmap.Pixels()[x + 5 * y], (x <= 1 && y >= 1) ? 0xAABBCCDDu : 0u) << x << ',' << y;

  const ZBitmap source = NumberedBitmap(3, 3);
  ZRect dst{2, 0, 9, 9};
  bitmap.CopyRect(dst, source, ZPoint{1, 1});
  EXPECT_EQ(dst, (ZRect{2, 0, 3, 1}));
  EXPECT_EQ(bitmap.Pixels()[2], 0xFF000000u | 101u);
  EXPECT_EQ(bitmap.Pixels()[3 + 5], 0xFF000000u | 202u);
  EXPECT_EQ(bitmap.Pixels()[4], 0u);

  // Within one bitmap, overlapping rows move intact.
  ZBitmap self = NumberedBitmap(2, 4);
  ZRect down{0, 1, 1, 3};
  self.CopyRect(down, self, ZPoint{0, 0});
  for (int32_t y = 1; y < 4; ++y) EXPECT_EQ(self.Pixels()[1 + 2 * y], 0xFF000000u | (1u + 100u * (y - 1)));

  ZBitmap palette;
  palette.SetSizePalette(ZSize{2, 2});
  ZRect any{0, 0, 1, 1};
  EXPECT_THROW(palette.FillRect(any, 0), ZException);
  EXPECT_THROW(bitmap.CopyRect(any, palette, ZPoint{}), ZException);
}

TEST(ZBitmap, FillsReachEveryPixelOfLongRows) {
  ZBitmap bitmap(ZSize{2500, 3});
  bitmap.Fill(0x01020304u);
  ZRect rect{3, 1, 2400, 1};
  bitmap.FillRect(rect, 0xA0B0C0D0u);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2500; ++x) {
      const bool inside = y == 1 && x >= 3 && x <= 2400;
      ASSERT_EQ(bitmap.Pixels()[x + 2500 * y], inside ? 0xA0B0C0D0u : 0x01020304u) << x << ',' << y;
    }
  }
}

TEST(ZBitmap, OwnedAttachmentsGoWithTheBitmap) {
  struct Counted : ZImageAttachment {
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }
    int& deleted_;
  };
  int deleted = 0;
  {
    ZBitmap bitmap(ZSize{1, 1});
    bitmap.Attach(7, std::make_unique<Counted>(deleted));
    bitmap.Attach(7, std::make_unique<Counted>(deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_NE(bitmap.Attachment(7), nullptr);
    EXPECT_EQ(bitmap.Attachment(8), nullptr);
    for (int32_t key = 0; key < 7; ++key) bitmap.Attach(key, std::make_unique<Counted>(deleted));
    EXPECT_THROW(bitmap.Attach(20, std::make_unique<Counted>(deleted)), ZException);
  }
  EXPECT_EQ(deleted, 10);
}
