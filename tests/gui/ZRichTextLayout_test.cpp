#include <gtest/gtest.h>

#include <algorithm>

#include "tests/gui/ZRichTextFixture.h"
#include "values/ZCaption.h"

namespace {

using ZRichTextLayout = ZRichTextTest;
using ZRichTextPainting = ZRichTextTest;

const ZRichTextTableRow& RowOf(const ZRichText& document, size_t index = 0) {
  return static_cast<const ZRichTextTableRow&>(*document.children.at(index));
}

TEST_F(ZRichTextLayout, ColumnsShareTheRowWidth) {
  struct Case {
    const char* markup;
    std::vector<int32_t> percents;
  };
  const Case cases[] = {{"<tr><td width=40%>a</td><td>b</td></tr>", {40, 60}},
                        {"<tr><td width=40%>a</td><td>b</td><td>c</td></tr>", {40, 30, 30}},
                        {"<tr><td>a</td><td>b</td><td>c</td></tr>", {33, 33, 34}},
                        {"<tr><td width=100%>a</td><td>b</td></tr>", {100, 0}}};
  for (const Case& c : cases) {
    auto document = Read(c.markup);
    auto context = Context(*document);
    document->Layout(context, 200, 100);
    const ZRichTextTableRow& row = RowOf(*document);
    ASSERT_EQ(row.children.size(), c.percents.size()) << c.markup;
    for (size_t i = 0; i < c.percents.size(); ++i) {
      EXPECT_EQ(row.Cell(i).width.value, c.percents[i]) << c.markup << " cell " << i;
      EXPECT_EQ(row.Cell(i).columnWidth, 200 * c.percents[i] / 100) << c.markup << " cell " << i;
    }
  }
  // The 0 % cell adds nothing to the measured width; the full one needs its text.
  auto full = Read("<tr><td width=100%>abc</td><td>b</td></tr>");
  auto context = Context(*full);
  int32_t used = 0;
  full->MeasureHeight(context, 300, used);
  EXPECT_EQ(used, TextWidth("abc") + 4);
}

TEST_F(ZRichTextLayout, AutosizeAndFixedColumnsAndCellSpaces) {
  // A 16 px icon with padding 2: the measured width holds the insets once, the column twice.
  auto document = Read(
      "<li>x</li>"
      "<tr cellspaces=4><td width=20%>a</td><td width=30%>b</td><td width=50%>c</td></tr>"
      "<tr><td width=10px>a</td><td width=MaxStdIconSizeY>b</td><td>c</td></tr>");
  auto context = Context(*document);
  document->Layout(context, 300, 200);
  const ZRichTextTableRow& list = RowOf(*document);
  EXPECT_EQ(list.Cell(0).columnWidth, 16 + 4 + 4);
  const ZRichTextTableRow& spaced = RowOf(*document, 1);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(spaced.Cell(i).columnWidth, (300 - 8) * spaced.Cell(i).width.value / 100) << i;
  const ZRichTextTableRow& fixed = RowOf(*document, 2);
  EXPECT_EQ(fixed.Cell(0).columnWidth, 10 + 4);
  EXPECT_EQ(fixed.Cell(1).columnWidth, 20 + 4);  // metric 19 is 20 here
  EXPECT_EQ(fixed.Cell(2).columnWidth, 300 - 14 - 24);

  style->zoom = 2;
  document->Layout(context, 300, 200);
  EXPECT_EQ(list.Cell(0).columnWidth, 16 + 8 + 8);  // the style's icon keeps its size
}

TEST_F(ZRichTextLayout, ParagraphHeightsAndMinimumWidths) {
  auto empty = Read("<p>one<p><p>two");
  auto context = Context(*empty);
  EXPECT_EQ(empty->Layout(context, 200, 100), 3 * LineHeight());
  EXPECT_EQ(empty->children.at(1)->height, LineHeight());

  // A group given less room than its children need reports the room; children keep theirs.
  EXPECT_EQ(empty->Layout(context, 200, 20), 20);
  EXPECT_EQ(empty->children.at(2)->height, LineHeight());

  auto single = Read("<p singleline=1>one two three<p>one two three");
  EXPECT_EQ(single->children.at(0)->GetMinWidth(context), TextWidth("one two three"));
  EXPECT_EQ(single->children.at(1)->GetMinWidth(context), TextWidth("three"));
  EXPECT_FALSE(single->children.at(0)->IsWrapping());
  EXPECT_TRUE(single->IsWrapping());

  // Runs in other fonts: the tallest font is the minimum height.
  auto mixed = Read("a<l4>b</l4>");
  EXPECT_EQ(mixed->GetMinHeight(context), LineHeight(7));
  int32_t used = 0;
  EXPECT_EQ(mixed->MeasureHeight(context, ZRichText::kUnlimited, used), LineHeight(7));
  EXPECT_EQ(used, TextWidth("a") + TextWidth("b", 7));

  // An image keeps its natural width over a smaller size; a fixed-height row answers its height.
  auto boxes = Read("<img icon=ok width=10><tr height=30><td>x</td></tr>");
  EXPECT_EQ(boxes->children.at(0)->GetMinWidth(context), 16);
  EXPECT_EQ(boxes->children.at(1)->MeasureHeight(context, 100, used), 30);
  EXPECT_EQ(boxes->children.at(1)->GetMinHeight(context), 30);
}

TEST_F(ZRichTextLayout, DocumentKeepsItsLastLayout) {
  auto document = Read("<p>one two three four");
  const ZRect rect{0, 0, 99, 49};
  document->PaintInRect(*drawer, rect, -1, 0, false);
  ZRichTextElement& paragraph = *document->children.at(0);
  const int32_t laidOut = paragraph.height;
  paragraph.height = 7;  // a marker that only a new layout overwrites
  document->PaintInRect(*drawer, rect, -1, 0, false);
  EXPECT_EQ(paragraph.height, 7);
  style->zoom = 2;
  document->PaintInRect(*drawer, rect, -1, 0, false);
  EXPECT_EQ(paragraph.height, laidOut);
  paragraph.height = 7;
  document->PaintInRect(*drawer, ZRect{0, 0, 199, 49}, -1, 0, false);
  EXPECT_NE(paragraph.height, 7);

  int32_t used = 0;
  const int32_t h = document->MeasureDocumentHeight(*drawer, -1, 60, &used);
  EXPECT_EQ(document->MeasureDocumentHeight(*drawer, -1, 60, &used), h);
  EXPECT_GT(h, document->MeasureDocumentHeight(*drawer, -1, ZRichText::kUnlimited, nullptr));
}

TEST_F(ZRichTextPainting, FillGradientRunsToTheBevelAndBack) {
  struct Case {
    const char* markup;
    uint32_t edge, middle;
  };
  const Case cases[] = {{"<p fill=202020>", 0xFF202020u, 0xFF303030u},
                        {"<p fill=E0E0E0>", 0xFFE0E0E0u, 0xFFD0D0D0u}};
  for (const Case& c : cases) {
    target->Fill(0);
    auto document = Read(c.markup);
    document->PaintInRect(*drawer, ZRect{0, 0, 99, 99}, -1, 0, false);
    const int32_t h = LineHeight();
    const int32_t mid = (h - 1) / 2;
    EXPECT_EQ(Pixel(50, 0), c.edge) << c.markup;
    EXPECT_EQ(Pixel(50, mid), c.middle) << c.markup;
    EXPECT_EQ(Pixel(50, h - 1), c.edge) << c.markup;
    EXPECT_EQ(Pixel(50, h), 0u) << c.markup;
  }
}

TEST_F(ZRichTextPainting, InvertedCellHasNoRingsAndContrastingContent) {
  auto document = Read("<tr><td invert=1 border=1 padding=0>Inverted</td></tr>");
  document->PaintInRect(*drawer, ZRect{0, 0, 99, 99}, -1, 0, false);
  const int32_t h = document->children.at(0)->height;
  ASSERT_EQ(h, LineHeight() + 2);
  // The left column at mid-height is the background's bevel, not a ring in the text colour.
  EXPECT_EQ(Pixel(0, (h - 1) / 2), 0xFF505050u);
  EXPECT_EQ(Pixel(0, 0), style->colors[0]);
  int32_t light = 0;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < TextWidth("Inverted"); ++x)
      light += (Pixel(x, y) & 0xF0F0F0u) == 0xF0F0F0u;
  EXPECT_GT(light, 10);
}

TEST_F(ZRichTextPainting, InvertedRunIsOneBoxWithContrastingGlyphs) {
  auto document = Read("<ci>Press F1</ci>");
  document->PaintInRect(*drawer, ZRect{0, 0, 199, 49}, -1, 0, false);
  const int32_t width = TextWidth("Press F1");
  const int32_t space = TextWidth("Press");
  // The space and the pixels between glyphs are the text colour; the glyphs' cores the contrast
  // of the dark text colour (its brightest form).
  EXPECT_EQ(Pixel(space + 1, 0), style->colors[0]);
  EXPECT_EQ(Pixel(space + 1, LineHeight() - 1), style->colors[0]);
  EXPECT_EQ(Pixel(width, 0), 0u);
  int32_t contrast = 0;
  for (int32_t y = 0; y < LineHeight(); ++y)
    for (int32_t x = 0; x < width; ++x) contrast += (Pixel(x, y) & 0xF0F0F0u) == 0xF0F0F0u;
  EXPECT_GT(contrast, 10);

  // Painted inverted, plain text takes the contrast colour.
  target->Fill(0);
  auto plain = Read("Press");
  plain->PaintInRect(*drawer, ZRect{0, 0, 199, 49}, -1, 0, true);
  int32_t white = 0;
  for (int32_t y = 0; y < LineHeight(); ++y)
    for (int32_t x = 0; x < space; ++x) white += (Pixel(x, y) & 0xF0F0F0u) == 0xF0F0F0u;
  EXPECT_GT(white, 10);
}

TEST_F(ZRichTextPainting, ExplicitColourTakesTheTextBrightness) {
  style->colors[0] = 0xFFC8C8C8u;
  auto document = Read("<c color=0000FF>x</c>");
  document->PaintInRect(*drawer, ZRect{0, 0, 99, 49}, -1, 0, false);
  uint32_t bluest = 0;
  for (int32_t y = 0; y < LineHeight(); ++y)
    for (int32_t x = 0; x < 20; ++x) {
      bluest = std::max(bluest, Pixel(x, y) & 0xFF);
      EXPECT_EQ(Pixel(x, y) & 0x00FFFF00u, 0u);
    }
  // 0xC8 through the blend of full coverage.
  EXPECT_GE(bluest, 0xC6u);
  EXPECT_LE(bluest, 0xC8u);
}

TEST_F(ZRichTextPainting, LineIsInsetAndCentred) {
  auto document = Read("<p>a<hline><p>b");
  document->PaintInRect(*drawer, ZRect{0, 0, 99, 99}, -1, 0, false);
  ASSERT_EQ(document->children.at(1)->height, 13);
  ZBitmap expected(ZSize{320, 200});
  expected.Fill(0);
  ZDrawerToZBitmap reference(&expected, style.get());
  const int32_t y = LineHeight() + 6;
  ZRect bar{6, y, 93, y};
  reference.FillRectangle(bar, 0xC8808080u, ZBlendModes::AlphaBlend);
  for (int32_t row = LineHeight(); row < LineHeight() + 13; ++row)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(Pixel(x, row), expected.Pixels()[x + row * 320]) << x << "," << row;
}

TEST_F(ZRichTextPainting, IndicatorBarAndMarker) {
  constexpr uint32_t kGround = 0xFF202020u;
  target->Fill(kGround);
  auto document = Read(
      "<indicator value=0.75 middle=0.5 width=100% height=10 bordercolor=000000 color=FF0000>"
      "<indicator min=1 max=1 value=3 width=100% height=10>");
  document->PaintInRect(*drawer, ZRect{10, 0, 110, 99}, -1, 0, false);
  const int32_t x1 = 10;
  const int32_t mid = 4;
  for (int32_t x = x1 + 52; x <= x1 + 75; ++x) EXPECT_GT(Pixel(x, mid) >> 16 & 0xFF, 0xE0u) << x;
  EXPECT_EQ(Pixel(x1 + 76, mid), kGround);
  EXPECT_EQ(Pixel(x1 + 48, mid), kGround);
  for (int32_t x = x1 + 49; x <= x1 + 51; ++x) EXPECT_EQ(Pixel(x, mid), 0xFF000000u) << x;
  // Without a range: the outline, no bar and no marker.
  for (int32_t x = x1 + 2; x < x1 + 99; ++x) EXPECT_EQ(Pixel(x, 10 + mid), kGround) << x;
  EXPECT_EQ(Pixel(x1 + 1, 10 + mid), 0xFF000000u);
}

TEST_F(ZRichTextPainting, HalfCellsWithCellSpaces) {
  auto document = Read(
      "<tr cellspaces=4><td width=50% fill=FF0000>a</td><td width=50% fill=00FF00>b</td></tr>");
  document->PaintInRect(*drawer, ZRect{5, 0, 5 + 207, 49}, -1, 0, false);
  const int32_t y = LineHeight() + 2;  // below the text, above the padding
  const auto red = [&](int32_t x) {
    return (Pixel(x, y) & 0x00FFFF00u) == 0x00FF0000u || (Pixel(x, y) >> 16 & 0xFF) > 0xD0;
  };
  const auto green = [&](int32_t x) { return (Pixel(x, y) >> 8 & 0xFF) > 0xD0; };
  EXPECT_TRUE(red(5));
  EXPECT_TRUE(red(5 + 101));
  for (int32_t x = 5 + 102; x < 5 + 106; ++x) EXPECT_EQ(Pixel(x, y), 0u) << x;
  EXPECT_TRUE(green(5 + 106));
  EXPECT_TRUE(green(5 + 207));
  EXPECT_FALSE(green(5 + 208));
}

TEST_F(ZRichTextPainting, CaptionsWithMarkupMeasureAndPaintThroughTheDocument) {
  ZCaptionRef caption;
  caption.Modify().SetMarkup(ZString("<b>Bold</b> <img icon=ok>"));
  caption.Modify().SetBorders(0, 0);
  int32_t w = 0, h = 0;
  ZCaption::MeasureSize(caption, *drawer, w, h);
  EXPECT_EQ(w, TextWidth("Bold", 1) + TextWidth(" ") + 16);
  EXPECT_EQ(h, std::max(LineHeight(1), LineHeight()));
  target->Fill(0xFFFFFFFFu);
  ZCaption::Paint(caption, *drawer, ZRect{0, 0, w - 1, h - 1}, nullptr, 255);
  // The icon in the text colour, after the bold word and the blank.
  const int32_t iconX = TextWidth("Bold", 1) + TextWidth(" ");
  EXPECT_EQ(Pixel(iconX + 8, h / 2), style->colors[0]);
  EXPECT_EQ(Pixel(iconX - 1, h / 2), 0xFFFFFFFFu);
}

}  // namespace
