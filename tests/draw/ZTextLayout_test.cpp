#include "draw/ZTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/ZAlphaMask.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "tests/draw/ZFontFixtures.h"

namespace {

struct Laid {
  std::u16string text;       // the characters handed out, in order
  std::vector<ZRect> boxes;  // their boxes
  int32_t lines = 0, height = 0, widest = 0;
};

// Lays the text out and names each item by the character whose glyph it carries.
Laid Lay(const ZFont& font, const ZString& text, const ZRect& rect, uint8_t flags) {
  ZStringTextSource source(text, &font);
  ZTextLayout layout(rect, source, flags);
  Laid laid{u"", {}, layout.GetLineCount(), layout.GetTotalHeight(), layout.GetWidestLine()};
  ZTextItem item;
  while (layout.NextItem(item)) {
    char16_t code = u'?';
    for (int32_t i = 0; i < text.Length(); ++i)
      if (font.GetFace()->GetGlyph(font.MapCase(text[i])) == layout.GetCurrentGlyph()) code = text[i];
    laid.text += code;
    laid.boxes.push_back(item.box);
  }
  return laid;
}

class ZTextLayouts : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetBundled(font_, 16);
    lh_ = font_.GetFace()->GetLineHeight();
  }
  void TearDown() override {
    font_.Clear();
    FontTest::TearDown();
  }
  int32_t W(const char* text) const { return font_.GetTextWidth(ZString::FromCString(text)); }

  ZFont font_;
  int32_t lh_ = 0;
};

TEST_F(ZTextLayouts, BreaksLinesAsThePartSays) {
  const struct {
    const char* name;
    const char* text;
    int32_t width;
    uint8_t flags;
    const char16_t* shown;
    int32_t lines, height, widest;
  } cases[] = {
      {"empty text", "", 500, 0, u"", 0, 0, 0},
      {"blank consumed at the break", "ab cd", W("ab") + 1, 0, u"abcd", 2, 2 * lh_,
       std::max(W("ab"), W("cd"))},
      {"blanks inside a line stay", "ab cd", 500, 0, u"ab cd", 1, lh_, W("ab cd")},
      {"a long word is cut", "abcdef", W("abc"), 0, u"abcdef", 2, 2 * lh_,
       std::max(W("abc"), W("def"))},
      {"narrower than one character", "abc", W("a") - 1, 0, u"", 0, 0, 0},
      {"a final line feed adds no line", "ab\n", 500, 0, u"ab", 1, lh_, W("ab")},
      {"two line feeds make an empty line", "ab\n\ncd", 500, 0, u"abcd", 3, 3 * lh_, W("ab")},
      {"single line stops at a line feed", "ab cd\nef", 10, 0x10, u"ab cd", 1, lh_, W("ab cd")},
      {"single line drops a final blank", "ab ", 10, 0x10, u"ab", 1, lh_, W("ab ")},
      {"control characters take no room", "a\x01" "b", 500, 0, u"ab", 1, lh_, W("ab")},
  };
  for (const auto& c : cases) {
    const Laid laid = Lay(font_, ZString::FromCString(c.text), ZRect{0, 0, c.width - 1, 999}, c.flags);
    EXPECT_EQ(laid.text, std::u16string(c.shown)) << c.name;
    EXPECT_EQ(laid.lines, c.lines) << c.name;
    EXPECT_EQ(laid.height, c.height) << c.name;
    EXPECT_EQ(laid.widest, c.widest) << c.name;
  }
}

TEST_F(ZTextLayouts, AlignsLinesAndBlocks) {
  const int32_t line = W("ab");
  const struct {
    const char* name;
    int32_t slack;
    int32_t height;  // of the rectangle, against a two-line block
    uint8_t flags;
    int32_t x, y;    // of the first box, from the rectangle's corner
  } cases[] = {
      {"left", 5, 100, 0, 0, 0},
      {"centre, odd slack: the extra pixel on the left", 5, 100, 0x01, 3, 0},
      {"centre, even slack", 4, 100, 0x01, 2, 0},
      {"right", 5, 100, 0x02, 5, 0},
      {"bottom", 0, 2 * lh_ + 7, 0x04, 0, 7},
      {"vertical centre truncates", 0, 2 * lh_ + 7, 0x08, 0, 3},
      {"vertical centre wins over bottom", 0, 2 * lh_ + 7, 0x0C, 0, 3},
      {"a taller block starts at the top", 0, lh_ - 10, 0x08, 0, 0},
      {"a taller block is not bottom-aligned above it", 0, lh_ - 10, 0x04, 0, 0},
  };
  for (const auto& c : cases) {
    const ZRect rect{10, 20, 10 + line + c.slack - 1, 20 + c.height - 1};
    const Laid laid = Lay(font_, "ab\ncd", rect, c.flags);
    ASSERT_FALSE(laid.boxes.empty()) << c.name;
    EXPECT_EQ(laid.boxes[0].x1 - rect.x1, c.x) << c.name;
    EXPECT_EQ(laid.boxes[0].y1 - rect.y1, c.y) << c.name;
  }
  // Right alignment ends the advance-width at x2; a line wider than the rectangle overhangs.
  const Laid right = Lay(font_, "ab", ZRect{0, 0, 99, 99}, 0x02);
  EXPECT_EQ(right.boxes.back().x2, 99);
  const Laid over = Lay(font_, "abcdef", ZRect{0, 0, W("ab") - 1, 99}, 0x11);
  EXPECT_EQ(over.boxes[0].x1, (W("ab") - W("abcdef") + 1) >> 1);
}

TEST_F(ZTextLayouts, JustifiesAllButTheLastLineOfAParagraph) {
  // Lines: "aa" (ended by a line feed), "bb cc" (broken, so justified), "dd" (the last).
  const int32_t width = W("bb cc") + 9;
  const Laid laid = Lay(font_, "aa\nbb cc dd", ZRect{0, 0, width - 1, 999}, 0x03);
  ASSERT_EQ(laid.text, u"aabb ccdd");
  EXPECT_EQ(laid.boxes[0].x1, 0);
  EXPECT_EQ(laid.boxes[2].x1, 0);
  // "bb cc" consumes six elements (its breaking blank too): each of the five items gets
  // 9 / 5 = 1 extra pixel, and the blank the remaining 4, so the pen reaches the right edge.
  const int32_t extra = 9 / 5;
  EXPECT_EQ(laid.boxes[6].x2 + 1 + extra, width);
  EXPECT_EQ(laid.boxes[4].x2 - laid.boxes[4].x1 + 1, W(" ") + 4);
  EXPECT_EQ(laid.boxes[7].x1, 0);
}

TEST_F(ZTextLayouts, StopsAtTheFirstLineThatStartsBelowTheRectangle) {
  const Laid two = Lay(font_, "ab\ncd\nef", ZRect{0, 0, 99, lh_}, 0);
  EXPECT_EQ(two.lines, 3);
  EXPECT_EQ(two.text, u"abcd");  // the second line's top is y2 itself
  const Laid one = Lay(font_, "ab\ncd", ZRect{0, 0, 99, lh_ - 1}, 0);
  EXPECT_EQ(one.text, u"ab");
}

TEST_F(ZTextLayouts, MeasuresWordsWrappedHeightsAndWidths) {
  ZStringTextSource source("aa bbbb c", &font_);
  EXPECT_EQ(ZTextLayout::GetWidestWord(source), W("bbbb"));
  EXPECT_EQ(ZTextLayout::GetMinimalWidth(source, 0), W("bbbb"));
  EXPECT_EQ(ZTextLayout::GetMinimalWidth(source, 0x10), W("aa bbbb c"));
  int32_t widest = 0;
  EXPECT_EQ(ZTextLayout::GetWrappedHeight(source, W("bbbb"), &widest, 0), 3 * lh_);
  EXPECT_EQ(widest, W("bbbb"));
  // The narrowest two lines: "aa" and "bbbb c" (greedy breaking puts "aa bbbb" first when wider).
  EXPECT_EQ(ZTextLayout::GetWidthForHeight(source, 2 * lh_, 0), W("bbbb c"));
  EXPECT_EQ(ZTextLayout::GetWidthForHeight(source, lh_, 0), W("aa bbbb c"));
  EXPECT_EQ(ZTextLayout::GetWidthForHeight(source, 10 * lh_, 0), W("bbbb"));
  const ZTextExtent extent = font_.MeasureText("ab\nlonger line");
  EXPECT_EQ(extent.width, W("longer line"));
  EXPECT_EQ(extent.height, 2 * lh_);
}

// The width search by whole layouts, each probe laid out in full.
int32_t WidthForHeightByFullLayouts(ZTextSource& source, int32_t maxHeight) {
  constexpr int32_t kWide = 2147483645;
  int32_t lo = ZTextLayout::GetWidestWord(source);
  int32_t hi = ZTextLayout(ZRect{0, 0, kWide, kWide + 1}, source, 0).GetWidestLine();
  while (hi - lo >= 2) {
    const int32_t mid = lo + (hi - lo) / 2;
    const ZTextLayout layout(ZRect{0, 0, mid - 1, kWide + 1}, source, 0);
    if (layout.GetTotalHeight() > maxHeight)
      lo = mid;
    else
      hi = layout.GetWidestLine();
  }
  return hi;
}

TEST_F(ZTextLayouts, WidthForHeightGivesWhatWholeLayoutsGiveAtEveryHeight) {
  std::string text;
  while (text.size() < 600) text += "The preset could not be read. Its file\nis damaged ";
  const ZString message = ZString::FromCString(text.c_str());
  for (const int32_t extraLineSpace : {0, 3, -2}) {
    font_.SetExtraLineSpace(extraLineSpace);
    ZStringTextSource source(message, &font_);
    for (int32_t height = 0; height <= 60 * lh_; height += lh_ / 3 + 1) {
      const int32_t expected = WidthForHeightByFullLayouts(source, height);
      ASSERT_EQ(ZTextLayout::GetWidthForHeight(source, height, 0), expected)
          << "height " << height << ", extra line space " << extraLineSpace;
      int32_t widest = 0;
      const ZTextLayout full(ZRect{0, 0, expected - 1, 2147483646}, source, 0);
      ASSERT_EQ(ZTextLayout::GetWrappedHeight(source, expected, &widest, 0), full.GetTotalHeight());
      ASSERT_EQ(widest, full.GetWidestLine());
    }
  }
}

TEST_F(ZTextLayouts, ReadsEightBitTextAsLatin1) {
  ZStringTextSource source("\x80\xE9\xFF", &font_);
  for (char16_t expected : {u'\u0080', u'\u00E9', u'\u00FF'}) {
    char16_t code = 0;
    EXPECT_EQ(source.NextCharacter(code), &font_);
    EXPECT_EQ(code, expected);
  }
  EXPECT_TRUE(source.IsEnd());
  // Laid out, é is é's glyph, also with the capitals flag.
  font_.SetUpperCase(true);
  EXPECT_EQ(Lay(font_, "\xE9" "a", ZRect{0, 0, 99, 99}, 0).text, u"\u00E9a");
  EXPECT_EQ(Lay(font_, "a", ZRect{0, 0, 99, 99}, 0).boxes[0].x2 + 1, W("A"));
}

TEST_F(ZTextLayouts, RendersATextTurnedAQuarterTurn) {
  const ZString text("Hi!");
  const ZTextExtent extent = font_.MeasureText(text);
  ZAlphaMask upright;
  upright.SetSize(ZSize{extent.width, extent.height});
  upright.Fill(0);
  upright.DrawText(ZRect{0, 0, extent.width - 1, extent.height - 1}, text, font_, 0x19, 255);
  ZAlphaMask left, right;
  font_.RenderTextToAlphaMask(text, left, true);
  font_.RenderTextToAlphaMask(text, right, false);
  ASSERT_EQ(left.Size(), (ZSize{extent.height, extent.width}));
  ASSERT_EQ(right.Size(), (ZSize{extent.height, extent.width}));
  EXPECT_EQ(left.Clip(), (ZRect{0, 0, extent.height - 1, extent.width - 1}));
  const int32_t w = extent.width, h = extent.height;
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) {
      const uint8_t byte = upright.Coverage()[i * w + j];
      ASSERT_EQ(left.Coverage()[(w - 1 - j) * h + i], byte) << i << " " << j;
      ASSERT_EQ(right.Coverage()[j * h + (h - 1 - i)], byte) << i << " " << j;
    }
  // Counter-clockwise, the first character (the left columns) is at the bottom.
  int32_t bottom = 0;
  for (int32_t x = 0; x < h; ++x) bottom += left.Coverage()[(w - 2) * h + x];
  EXPECT_EQ(bottom, 0);  // H's left bearing
  int32_t ink = 0;
  for (int32_t y = w - W("H"); y < w; ++y)
    for (int32_t x = 0; x < h; ++x) ink += left.Coverage()[y * h + x];
  EXPECT_GT(ink, 0);
}

TEST(ZAlphaMaskAdd, AddsSaturatesInvertsClipsAndFollowsSpans) {
  ZAlphaMask src;
  src.SetSize(ZSize{5, 1});
  const uint8_t bytes[] = {0, 100, 128, 200, 255};
  std::copy(std::begin(bytes), std::end(bytes), src.Coverage());
  const struct {
    const char* name;
    int times;
    uint8_t intensity;
    bool invert;
    ZRect rect;
    ZPoint offset;
    std::vector<uint8_t> expected;  // the destination row of 6
  } cases[] = {
      {"once", 1, 255, false, {0, 0, 4, 0}, {0, 0}, {0, 100, 128, 200, 255, 0}},
      {"twice saturates", 2, 255, false, {0, 0, 4, 0}, {0, 0}, {0, 200, 255, 255, 255, 0}},
      {"half weight", 1, 127, false, {0, 0, 4, 0}, {0, 0}, {0, 50, 64, 100, 127, 0}},
      {"inverted", 1, 255, true, {0, 0, 4, 0}, {0, 0}, {255, 155, 127, 55, 0, 0}},
      {"left of the clip", 1, 255, false, {-2, 0, 2, 0}, {0, 0}, {128, 200, 255, 0, 0, 0}},
      {"negative offset", 1, 255, false, {0, 0, 5, 0}, {-1, 0}, {0, 0, 100, 128, 200, 255}},
      {"cut to the source", 1, 255, false, {3, 0, 5, 0}, {3, 0}, {0, 0, 0, 200, 255, 0}},
      {"empty rectangle", 1, 255, false, {3, 0, 2, 0}, {0, 0}, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ZAlphaMask dst;
    dst.SetSize(ZSize{6, 1});
    dst.Fill(0);
    for (int i = 0; i < c.times; ++i) dst.AddMask(c.rect, src, c.offset, c.intensity, c.invert);
    EXPECT_EQ(std::vector<uint8_t>(dst.Coverage(), dst.Coverage() + 6), c.expected) << c.name;
  }
  const ZMaskSpan spans[] = {{0, 1, 2}};
  src.SetSpans(spans);
  ZAlphaMask dst;
  dst.SetSize(ZSize{6, 1});
  dst.Fill(0);
  dst.AddMask(ZRect{0, 0, 4, 0}, src, ZPoint{0, 0}, 255, false);
  EXPECT_EQ(std::vector<uint8_t>(dst.Coverage(), dst.Coverage() + 6),
            (std::vector<uint8_t>{0, 100, 128, 0, 0, 0}));
}

}  // namespace
