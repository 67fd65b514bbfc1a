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
    ZXMLItem& node = Element({{"size", "90,20"}, {"items", c.items}});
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
  ZXMLItem& node = Element({{"size", "90,20"}, {"items", "Low cut;Mid^band;High"}, {"spaceisnewline", "1"}});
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
    ZXMLItem& node = Element({{"size", "20,90"}, {"items", "A;B"}});
    if (text != nullptr) Set(node, "vertical", text);
    ASSERT_EQ(LoadError(control, node), "");
    EXPECT_EQ((control.flags & ZOrderControl::kVertical) != 0, vertical) << (text ? text : "none");
    EXPECT_EQ(control.GetResizableAxes(), vertical ? 2 : 1);
    delete &control;
  }
}

TEST_F(ZSkinOrderControlTest, ASwitchedOffItemIsDrawnAtAThird) {
  ZSkinOrderControl& control = Control();
  ZXMLItem& node = Element({{"size", "100,20"}, {"items", "A;B"}, {"itemcolors", "FF0000;0000FF"}});
  ASSERT_EQ(LoadError(control, node), "");
  ZNumberParameter off(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  control.AddItemSwitch(&off);
  const ZBitmap picture = PaintedWhole(control);
  // Background alpha 160 at the faded alpha (255 * 80 + 80) >> 8 = 80; B at full alpha.
  EXPECT_EQ(At(picture, 2, 2), Over(0xFFFFFFFFu, 0xFFFF0000u, ((80 + 1) * 160) >> 8));
  EXPECT_EQ(At(picture, 97, 2), Over(0xFFFFFFFFu, 0xFF0000FFu, (256 * 160) >> 8));
}

TEST_F(ZSkinOrderControlTest, TheImageFormShowsOneFrameOfTheStripPerItem) {
  Strip("strip", 40, 160, 40);
  ZSkinOrderControl& control = Control();
  ZXMLItem& node = Element({{"size", "160,40"}, {"image", "strip"}, {"count", "4"}});
  ASSERT_EQ(LoadError(control, node), "");
  EXPECT_EQ(control.spacing, 0);
  ASSERT_EQ(control.Items().size(), 4u);
  EXPECT_EQ(control.Items()[2].caption.GetText(), ZString("2"));
  const ZBitmap picture = PaintedWhole(control);
  // Item 2 (rows 80..119 of the strip) fills x 80..119.
  for (int32_t x : {80, 100, 119}) EXPECT_EQ(At(picture, x, 20), FrameColor(2)) << x;
  EXPECT_EQ(At(picture, 79, 20), FrameColor(1));

  for (const char* count : {"1", "13"}) {
    ZSkinOrderControl& bad = Control();
    ZXMLItem& wrong = Element({{"size", "160,40"}, {"image", "strip"}, {"count", count}});
    EXPECT_EQ(LoadError(bad, wrong), ZSkinOrderControl::kItemCountMessage) << count;
    EXPECT_TRUE(bad.Items().empty());
    delete &bad;
  }
}

}  // namespace
