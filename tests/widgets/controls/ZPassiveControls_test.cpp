#include <gtest/gtest.h>

#include <cmath>

#include "gui/ZLabel.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "widgets/controls/ZColorBox.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZProgressBar.h"
#include "widgets/controls/ZSplitter.h"
#include "widgets/controls/ZStatic.h"

namespace {

using ZPassiveControls = ZControlsFixture;

TEST_F(ZPassiveControls, LabelsAddTheLabelSpaceAndStaticsStretchOnlyWhenAsked) {
  const ZCaptionRef caption = ZCaptionRef::FromText("Threshold", 24);
  ZCaptionControl plain(root.get(), ZString("plain"), caption);
  ZLabel label(root.get(), ZString("label"), caption);
  const ZPoint natural = plain.GetMinimalClientSize();
  EXPECT_EQ(label.GetMinimalClientSize(), (ZPoint{natural.x + 6, natural.y}));
  EXPECT_EQ(label.captionAlpha, 180);
  EXPECT_EQ(label.layoutPlacement, 1);
  ZStatic fixed(root.get(), ZString("fixed"), caption, false);
  ZStatic stretched(root.get(), ZString("stretched"), caption, true);
  EXPECT_EQ(fixed.layoutRatio.x, 0);
  EXPECT_EQ(stretched.layoutRatio.x, 100);
  EXPECT_EQ(fixed.controlType, ZControl::kStatic);
  EXPECT_FALSE(fixed.HasFlag(ZControlFlag::TabStop));
}

TEST_F(ZPassiveControls, AColourBoxPaintsItsExplicitColourElseStyleColourOne) {
  ZColorBox box(root.get(), ZString("ColorBox"));
  Place(box, {0, 0}, {6, 4});
  EXPECT_EQ(box.GetMinimalClientSize(), (ZPoint{1, 1}));
  struct Case {
    uint32_t explicitColor;
    uint32_t styleColor1;
    uint32_t expected;
  } cases[] = {
      // ((((0x80 + 1) x 255) >> 8) + 1) x 255 >> 8 = 0x80.
      {0x80FF0000u, 0xFF00FF00u, 0x80FF0000u},
      {0x00FF0000u, 0xFF00FF00u, 0xFF00FF00u},
      // The state's alpha of colour 1 scales it: (((256 x 255 >> 8) + 1) x 0x80) >> 8 = 0x80.
      {0xFF0000FFu, 0x8000FF00u, 0x800000FFu},
  };
  for (const Case& c : cases) {
    box.explicitColor = c.explicitColor;
    ZBitmap target(ZSize{6, 4});
    ZBitmap reference(ZSize{6, 4});
    target.Fill(0xFF202020u);
    reference.Fill(0xFF202020u);
    ZColorDrawer drawer(target);
    drawer.colors[1] = c.styleColor1;
    box.Paint(drawer);
    ZColorDrawer into(reference);
    ZRect all{0, 0, 5, 3};
    into.FillRectangle(all, c.expected, ZBlendModes::AlphaBlend);
    EXPECT_TRUE(SamePixels(target, reference)) << std::hex << c.explicitColor;
  }
  EXPECT_NE(box.GetCursorAt({1, 1}, nullptr), ZColorBox::kHandCursor);
  box.clickable = true;
  EXPECT_EQ(box.GetCursorAt({1, 1}, nullptr), ZColorBox::kHandCursor);
  box.SetCaption(ZCaptionRef::FromText("#", 24));
  EXPECT_GT(box.GetMinimalClientSize().x, 1);
}

TEST_F(ZPassiveControls, PanelsAndSplittersTakeTheirTypesAndTheSplitterItsGrid) {
  ZPanel framed(root.get(), ZString("size"), true);
  ZPanel bare(root.get(), ZString("bare"), false);
  EXPECT_EQ(framed.controlType, ZControl::kPanel);
  EXPECT_EQ(bare.controlType, ZControl::kEmpty);
  EXPECT_TRUE(bare.HasFlag(ZControlFlag::UseParentHelp));
  EXPECT_FALSE(framed.HasFlag(ZControlFlag::UseParentHelp));

  ZSplitter splitter(root.get(), ZString("split"), false);
  EXPECT_EQ(splitter.controlType, ZControl::kNoBackground);
  EXPECT_EQ(splitter.Columns(), 0);
  splitter.SetGridSize(2, 3);
  ASSERT_EQ(splitter.Rows(), 3);
  ZControl a(&splitter, ZString("a"));
  a.layoutRatio = {30, 70};
  splitter.SetCell(0, 1, &a);
  EXPECT_EQ(splitter.Cell(0, 1), &a);
  EXPECT_EQ(splitter.columnSizes[0].size, 30.0);
  EXPECT_EQ(splitter.rowSizes[1].size, 70.0);
  // A weight already set stays.
  ZControl b(&splitter, ZString("b"));
  b.layoutRatio = {5, 5};
  splitter.SetCell(0, 2, &b);
  EXPECT_EQ(splitter.columnSizes[0].size, 30.0);
  EXPECT_EQ(splitter.rowSizes[2].size, 5.0);
  // Outside the grid: ignored. Fewer rows drop their records and cells.
  splitter.SetCell(5, 0, &b);
  splitter.SetGridSize(2, 1);
  EXPECT_EQ(splitter.rowSizes.size(), 1u);
  EXPECT_EQ(splitter.Cell(0, 1), nullptr);
  splitter.SetGridSize(-4, -1);
  EXPECT_EQ(splitter.Columns(), 0);
  EXPECT_EQ(splitter.Rows(), 0);
}

TEST_F(ZPassiveControls, ProgressRoundsHalvesToEvenAndHoldsToTheRange) {
  ZProgressBar bar(root.get(), ZString("progress"));
  EXPECT_EQ(bar.controlType, ZControl::kProgressBar);
  EXPECT_EQ(bar.GetResizableAxes(), 1);
  struct Case {
    double minimum, maximum, value;
    int32_t percent;
    double fraction;
  } cases[] = {
      {0, 100, 42.4, 42, 0.424}, {0, 100, 42.5, 42, 0.425}, {0, 100, 43.5, 44, 0.435},
      {10, 10, 3, 100, 1.0},     {0, 100, 150, 100, 1.0},   {0, 100, -20, 0, 0.0},
      {100, 0, 25, 75, 0.75},    {0, 100, std::nan(""), 0, 0.0},
  };
  for (const Case& c : cases) {
    bar.minimum = c.minimum;
    bar.maximum = c.maximum;
    EXPECT_EQ(bar.GetPercentage(c.value), c.percent) << c.value;
    EXPECT_DOUBLE_EQ(bar.GetProgress(c.value), c.fraction) << c.value;
  }
  // Always the size of "100%".
  const ZTextExtent full = style.fonts[0].MeasureText(ZString("100%"));
  bar.value = 3;
  EXPECT_EQ(bar.GetMinimalClientSize(), (ZPoint{full.width, full.height}));
  // A value beyond the maximum paints "100%", in colour 1 at the style's unit alpha.
  Place(bar, {0, 0}, {60, 20});
  bar.minimum = 0;
  bar.maximum = 100;
  bar.value = 250;
  ZBitmap target(ZSize{60, 20});
  ZBitmap reference(ZSize{60, 20});
  target.Fill(0xFF000000u);
  reference.Fill(0xFF000000u);
  ZColorDrawer drawer(target, &style, &bar);
  drawer.colors[1] = 0xFFFFFFFFu;
  bar.Paint(drawer);
  ZColorDrawer into(reference, &style, &bar);
  ZRect rect = bar.clientRect;
  static_cast<ZDrawer&>(into).AlignedTextOut(&style.fonts[0], rect, ZString("100%"), 25,
                                             0xFFFFFFFFu, ZBlendModes::AlphaBlend);
  EXPECT_TRUE(SamePixels(target, reference));
  ZXMLItem help;
  bar.StoreHelp(help);
  EXPECT_EQ(help.GetAttributeText(ZXMLKey("controlname"), ZString()).ToUtf8(), "Progress-bar");
}

}  // namespace
