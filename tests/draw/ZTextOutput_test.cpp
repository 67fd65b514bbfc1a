// AlignedTextOut of the software drawer against a reference built here: glyph bitmaps straight
// from FreeType, placed by the alignment rules (lines broken at line feeds only), painted with
// the reference blend formulas.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/ZFontLibrary.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "tests/draw/ZBlendReference.h"
#include "tests/draw/ZDrawerFailures.h"
#include "tests/draw/ZFontFixtures.h"
#include "tests/draw/ZPixelAt.h"

namespace {

constexpr double kSize = 16;
constexpr int32_t kShift = 2;
constexpr int32_t kLineSpace = 3;

struct RefGlyph {
  int32_t left = 0, top = 0, advance64 = 0, width = 0, rows = 0;
  std::vector<uint8_t> bytes;
};

// The bundled face as FreeType itself renders it, with the drawer's fixed settings.
class ReferenceFace {
 public:
  ReferenceFace() {
    const std::span<const uint8_t> data = ZBundledFontData();
    FT_New_Memory_Face(FontLibraryHandle(), data.data(), static_cast<FT_Long>(data.size()), 0,
                       &face_);
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(64 * kSize), 0, 0);
    const FT_Size_Metrics& m = face_->size->metrics;
    ascent = static_cast<int32_t>(m.ascender / 64);
    lineHeight = std::max(static_cast<int32_t>(m.height / 64),
                          ascent - static_cast<int32_t>(m.descender / 64));
  }
  ~ReferenceFace() { FT_Done_Face(face_); }

  const RefGlyph& Glyph(char16_t code) {
    auto [it, added] = glyphs_.try_emplace(code);
    if (!added) return it->second;
    RefGlyph& g = it->second;
    FT_Load_Glyph(face_, FT_Get_Char_Index(face_, code), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
    const FT_GlyphSlot slot = face_->glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance64 = static_cast<int32_t>(slot->advance.x);
    g.width = static_cast<int32_t>(slot->bitmap.width);
    g.rows = static_cast<int32_t>(slot->bitmap.rows);
    for (int32_t y = 0; y < g.rows; ++y)
      for (int32_t x = 0; x < g.width; ++x)
        g.bytes.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    return g;
  }

  int32_t ascent = 0;
  int32_t lineHeight = 0;

 private:
  FT_Face face_ = nullptr;
  std::map<char16_t, RefGlyph> glyphs_;
};

// Paints text the way the alignment rules place it, for texts whose lines end at line feeds.
void PaintReference(ZBitmap& bitmap, ReferenceFace& face, const std::u16string& text,
                    const ZRect& rect, uint8_t flags, uint32_t color, int mode) {
  std::vector<std::u16string> lines{u""};
  for (char16_t c : text) {
    if (c == u'\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  if ((flags & 0x10) != 0) lines.resize(1);
  const int32_t advance = face.lineHeight + kLineSpace;
  const auto count = static_cast<int32_t>(lines.size());
  const int32_t block = (count - 1) * advance + face.lineHeight;
  const int32_t height = rect.y2 - rect.y1 + 1, width = rect.x2 - rect.x1 + 1;
  int32_t top = rect.y1;
  if ((flags & 8) != 0)
    top += std::max(0, (height - block) / 2);
  else if ((flags & 4) != 0)
    top += std::max(0, height - block);
  const ZRect& clip = bitmap.Clip();
  for (int32_t i = 0; i < count; ++i, top += advance) {
    if (i > 0 && top > rect.y2) break;
    int32_t lineWidth = 0;
    for (char16_t c : lines[i]) lineWidth += face.Glyph(c).advance64 / 64;
    int32_t pen = rect.x1;
    if ((flags & 3) == 1) pen += (width - lineWidth + 1) >> 1;
    if ((flags & 3) == 2) pen += width - lineWidth;
    for (char16_t c : lines[i]) {
      const RefGlyph& g = face.Glyph(c);
      const int32_t gx = pen + g.left;
      const int32_t gy = top + face.ascent - g.top - kShift;
      for (int32_t y = 0; y < g.rows; ++y)
        for (int32_t x = 0; x < g.width; ++x) {
          if (gx + x < clip.x1 || gx + x > clip.x2 || gy + y < clip.y1 || gy + y > clip.y2)
            continue;
          uint32_t& pixel = drawtest::At(bitmap, gx + x, gy + y);
          pixel = blendtest::ReferenceCoverage(mode, pixel, color, g.bytes[y * g.width + x]);
        }
      pen += g.advance64 / 64;
    }
  }
}

class ZTextOutput : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetBundled(font_, kSize);
    font_.SetVerticalShift(kShift);
    font_.SetExtraLineSpace(kLineSpace);
  }
  void TearDown() override {
    font_.Clear();
    FontTest::TearDown();
  }

  // A bitmap of random pixels, every byte value's ends well represented.
  static void Randomize(ZBitmap& bitmap, uint32_t seed) {
    std::mt19937 rng(seed);
    bitmap.SetSize(ZSize{200, 120});
    for (int64_t i = 0; i < int64_t{200} * 120; ++i) bitmap.Pixels()[i] = blendtest::RandomPixel(rng);
  }

  ZFont font_;
};

TEST_F(ZTextOutput, GlyphsLandAtPenPlusBearingForEveryFlagCombination) {
  ReferenceFace reference;
  const std::u16string text = u"H\u00E9 yo,\nlong line";
  const ZRect rects[] = {{5, 7, 154, 86}, {30, 10, 60, 20}};  // roomy; narrower and lower
  for (const ZRect& rect : rects)
    for (uint8_t flags = 0; flags < 32; ++flags) {
      if (rect.x2 - rect.x1 < 100 && (flags & 0x10) == 0) continue;  // lines would wrap
      ZBitmap actual, expected;
      Randomize(actual, flags);
      Randomize(expected, flags);
      ZDrawerToZBitmap drawer(&actual);
      drawer.SetClipRect(ZRect{2, 0, 180, 119});
      expected.SetClipRect(ZRect{2, 0, 180, 119});
      drawer.AlignedTextOut(font_, rect, ZString(text.c_str()), flags, 0xC0336699, 1);
      PaintReference(expected, reference, text, rect, flags, 0xC0336699, 1);
      ASSERT_EQ(drawtest::PixelsOf(actual), drawtest::PixelsOf(expected))
          << "flags " << int(flags) << " rect x1 " << rect.x1;
    }
}

TEST_F(ZTextOutput, EveryModePaintsItsColourOperationThroughTheGlyphMasks) {
  ReferenceFace reference;
  const std::u16string text = u"Wave AV";
  for (int mode = 1; mode <= 26; ++mode)
    for (uint32_t color : {0xFF20C040u, 0x80F01010u, 0x00FFFFFFu}) {
      ZBitmap actual, expected;
      Randomize(actual, mode);
      Randomize(expected, mode);
      ZDrawerToZBitmap drawer(&actual);
      const ZRect rect{-3, 100, 199, 119};  // the last glyphs' boxes reach below the bitmap
      drawer.AlignedTextOut(font_, rect, ZString(text.c_str()), 0x10, color, mode);
      PaintReference(expected, reference, text, rect, 0x10, color, mode);
      ASSERT_EQ(drawtest::PixelsOf(actual), drawtest::PixelsOf(expected))
          << "mode " << mode << " colour " << std::hex << color;
    }
}

TEST_F(ZTextOutput, NothingIsDrawnForAnInvalidModeOrAFacelessFont) {
  ZBitmap bitmap, before;
  Randomize(bitmap, 7);
  Randomize(before, 7);
  ZDrawerToZBitmap drawer(&bitmap);
  const ZRect rect{0, 0, 199, 119};
  for (int mode : {0, 27, -1})
    EXPECT_EQ(drawer.AlignedTextOut(font_, rect, "Text", 0, 0xFFFFFFFF, mode), 0);
  ZFont none;
  drawer.AlignedTextOut(none, rect, "Text", 0, 0xFFFFFFFF, 1);
  ZFont empty;
  ZMemoryStream junk;
  junk.Write("junk", 4);
  junk.Seek(0, 0);
  EXPECT_THROW(empty.LoadFromStream(junk, false, false, 12, 0), ZException);
  drawer.AlignedTextOut(empty, rect, "Text", 0, 0xFFFFFFFF, 12);
  drawer.AlignedTextOut(font_, rect, "   \t\x01", 0, 0xFFFFFFFF, 12);
  EXPECT_EQ(drawtest::PixelsOf(bitmap), drawtest::PixelsOf(before));
}

TEST_F(ZTextOutput, TextLinesBlendTheColourThroughEachLinesGlyphs) {
  ReferenceFace reference;
  const std::u16string text = u"Two lines\nof text";
  const ZRect rect{4, 6, 150, 100};
  ZBitmap actual, expected;
  Randomize(actual, 3);
  Randomize(expected, 3);
  actual.DrawTextLines(rect, ZString(text.c_str()), font_, 0x08, 0xA0102030u);
  PaintReference(expected, reference, text, rect, 0x08, 0xA0102030u, ZBlendModes::Copy);
  EXPECT_EQ(drawtest::PixelsOf(actual), drawtest::PixelsOf(expected));
  ZBitmap before = actual;
  actual.DrawTextLines(rect, ZString("Text"), ZFont(), 0, 0xFFFFFFFFu);
  EXPECT_EQ(drawtest::PixelsOf(actual), drawtest::PixelsOf(before));
}

TEST_F(ZTextOutput, FailuresInsideTheLoopAreContained) {
  ZBitmap bitmap;
  Randomize(bitmap, 3);
  LogWatch watch;
  FailingDrawer drawer(&bitmap);
  drawer.failure = FailingDrawer::Failure::Framework;
  drawer.AlignedTextOut(font_, ZRect{0, 0, 199, 119}, "x", 0, 0xFFFFFFFF, 1);
  EXPECT_TRUE(Logged().empty());
  drawer.failure = FailingDrawer::Failure::Other;
  drawer.AlignedTextOut(font_, ZRect{0, 0, 199, 119}, "x", 0, 0xFFFFFFFF, 12);
  EXPECT_EQ(Logged(), std::vector<std::string>{"SYSTEM EXCEPTION! ZDrawerToZBitmap::AlignedTextOut"});
}

}  // namespace
