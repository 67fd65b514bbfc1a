#include "widgets/skin/ZSkinOrderControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZColorHSV.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "tests/widgets/skin/ZSkinFixture.h"

namespace {

class ZSkinOrderControlTest : public ZSkinFixture {
 protected:
  ZSkinOrderControl& Control() {
    auto* control = new ZSkinOrderControl(root.get(), ZString("Order"), nullptr);
    Place(*control, {0, 0}, {1, 1});
    return *control;
  }
  ZBitmap PaintAll(ZSkinOrderControl& c) {
    c.clientRect = ZRect{0, 0, c.size.x - 1, c.size.y - 1};
    ZBitmap target(ZSize{c.size.x, c.size.y});
    target.Fill(0xFFFFFFFFu);
    ZDrawerToZBitmap drawer(&target);
    if (c.PaintStyleBackground(drawer)) c.Paint(drawer);
    return target;
  }
};

TEST_F(ZSkinOrderControlTest, TheTextFormChecksItsNamesAndColours) {
  struct Case {
    const char* items;
    const char* colors;
    const char* error;
  };
  for (const Case& c : {Case{"A", nullptr, ZSkinOrderControl::kItemCountMessage},
                        Case{"a;b;c;d;e;f;g;h;i;j;k;l;m", nullptr, ZSkinOrderControl::kItemCountMessage},
                        Case{"A;B;C", "FF0000;00FF00", ZSkinOrderControl::kItemColorsMessage},
                        Case{"A;B;C", "FF0000;00FF00;0000FF80", ""}}) {
    SCOPED_TRACE(c.items);
    ZSkinOrderControl& control = Control();
    ZXMLItem& node = Element();
    Set(node, "size", "90,20");
    Set(node, "items", c.items);
    if (c.colors != nullptr) Set(node, "itemcolors", c.colors);
    ASSERT_EQ(LoadError(control, node), c.error);
    if (*c.error != 0) {
      EXPECT_TRUE(control.Items().empty());
      EXPECT_EQ(control.size, (ZPoint{1, 1})) << "a failed load changes nothing";
    } else {
      ASSERT_EQ(control.Items().size(), 3u);
      EXPECT_EQ(control.Items()[2].color, 0x800000FFu);
      EXPECT_EQ(control.Order().Count, 3);
    }
    delete &control;
  }
}

TEST_F(ZSkinOrderControlTest, NamesBreakLinesAndDefaultColoursStepTheHue) {
  ZSkinOrderControl& control = Control();
  ZXMLItem& node = Element();
  Set(node, "size", "90,20");
  Set(node, "items", "Low cut;Mid^band;High");
  Set(node, "spaceisnewline", "1");
  ASSERT_EQ(LoadError(control, node), "");
  EXPECT_EQ(control.Items()[0].caption.GetText(), ZString("Low\ncut"));
  EXPECT_EQ(control.Items()[1].caption.GetText(), ZString("Mid\nband"));
  const uint8_t hues[3] = {255, 208, 161};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(control.Items()[size_t(i)].color, ColorFromHSV(hues[i], 128, 128));
}

TEST_F(ZSkinOrderControlTest, VerticalUnlessEmptyOrStartingWithZero) {
  for (const auto& [text, vertical] : std::vector<std::pair<const char*, bool>>{
           {nullptr, false}, {"0", false}, {"1", true}, {"yes", true}}) {
    ZSkinOrderControl& control = Control();
    ZXMLItem& node = Element();
    Set(node, "size", "20,90");
    Set(node, "items", "A;B");
    if (text != nullptr) Set(node, "vertical", text);
    ASSERT_EQ(LoadError(control, node), "");
    EXPECT_EQ((control.flags & ZOrderControl::kVertical) != 0, vertical) << (text ? text : "none");
    EXPECT_EQ(control.GetResizableAxes(), vertical ? 2 : 1);
    delete &control;
  }
}

TEST_F(ZSkinOrderControlTest, ASwitchedOffItemIsDrawnAtAThird) {
  ZSkinOrderControl& control = Control();
  ZXMLItem& node = Element();
  Set(node, "size", "100,20");
  Set(node, "items", "A;B");
  Set(node, "itemcolors", "FF0000;0000FF");
  ASSERT_EQ(LoadError(control, node), "");
  ZNumberParameter off(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  control.AddItemSwitch(&off);
  const ZBitmap picture = PaintAll(control);
  // Background alpha 160 at the faded alpha (255 * 80 + 80) >> 8 = 80; B at full alpha.
  EXPECT_EQ(At(picture, 2, 2), Over(0xFFFFFFFFu, 0xFFFF0000u, ((80 + 1) * 160) >> 8));
  EXPECT_EQ(At(picture, 97, 2), Over(0xFFFFFFFFu, 0xFF0000FFu, (256 * 160) >> 8));
}

TEST_F(ZSkinOrderControlTest, TheImageFormShowsOneFrameOfTheStripPerItem) {
  Strip("strip", 40, 160, 40);
  ZSkinOrderControl& control = Control();
  ZXMLItem& node = Element();
  Set(node, "size", "160,40");
  Set(node, "image", "strip");
  Set(node, "count", "4");
  ASSERT_EQ(LoadError(control, node), "");
  EXPECT_EQ(control.spacing, 0);
  ASSERT_EQ(control.Items().size(), 4u);
  EXPECT_EQ(control.Items()[2].caption.GetText(), ZString("2"));
  const ZBitmap picture = PaintAll(control);
  // Item 2 (rows 80..119 of the strip) fills x 80..119.
  for (int32_t x : {80, 100, 119}) EXPECT_EQ(At(picture, x, 20), FrameColor(2)) << x;
  EXPECT_EQ(At(picture, 79, 20), FrameColor(1));

  for (const char* count : {"1", "13"}) {
    ZSkinOrderControl& bad = Control();
    ZXMLItem& wrong = Element();
    Set(wrong, "size", "160,40");
    Set(wrong, "image", "strip");
    Set(wrong, "count", count);
    EXPECT_EQ(LoadError(bad, wrong), ZSkinOrderControl::kItemCountMessage) << count;
    EXPECT_TRUE(bad.Items().empty());
    delete &bad;
  }
}

}  // namespace
