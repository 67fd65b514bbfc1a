#include <gtest/gtest.h>

#include <vector>

#include "gui/layouts/ZLayout.h"
#include "io/ZXMLItem.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListControl.h"
#include "widgets/lists/ZListModel.h"

namespace {

class ZListControlTest : public ZListFixture {};

TEST_F(ZListControlTest, ConstructionGivesTheScrollBarAndTheDefaults) {
  ZListControl list(nullptr, ZString("List"));
  ASSERT_EQ(list.children.size(), 1u);
  EXPECT_EQ(list.children[0], list.vScrollBar);
  EXPECT_EQ(list.vScrollBar->id, ZString("VScrollBar"));
  EXPECT_FALSE(list.vScrollBar->IsHorizontal());
  EXPECT_EQ(list.vScrollBar->GetMaximum(), 100);
  EXPECT_EQ(list.vScrollBar->GetPage(), 10);
  ASSERT_EQ(list.layouts.size(), 1u);
  EXPECT_EQ(list.layouts[0]->Controls(), std::vector<ZControl*>{list.vScrollBar});
  EXPECT_EQ(list.checkMargin, 4);
  EXPECT_EQ(list.GetResizableAxes(), 3);
}

TEST_F(ZListControlTest, DescriptionAttributesAndRowHeight) {
  struct Case {
    const char* itemChecks;  // null: absent
    const char* itemHeight;
    const char* minRows;
    bool checks;
    int32_t height;
    int32_t rows;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, 0, 2},
      {"2", nullptr, nullptr, false, 0, 2},  // the lowest bit only
      {"1", nullptr, nullptr, true, 0, 2},
      {"3", nullptr, nullptr, true, 0, 2},
      {"0", "5", "7", false, 5, 7},
      {nullptr, "40", "0", false, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.itemChecks ? c.itemChecks : "-") << " "
                                    << (c.itemHeight ? c.itemHeight : "-"));
    ZListControl list(nullptr, ZString("List"));
    Prepare(list, 5);
    list.listFlags = ZListControl::kItemChecks;  // "0" and absent must differ
    ZXMLItem node(ZString("listbox"));
    if (c.itemChecks) node.SetAttribute(ZXMLKey("itemchecks"), ZVariant(ZString::FromUtf8(c.itemChecks)));
    if (c.itemHeight) node.SetAttribute(ZXMLKey("itemheight"), ZVariant(ZString::FromUtf8(c.itemHeight)));
    if (c.minRows) node.SetAttribute(ZXMLKey("minvisiblerows"), ZVariant(ZString::FromUtf8(c.minRows)));
    list.LoadFromDescription(node);
    EXPECT_EQ(list.HasItemChecks(), c.itemChecks == nullptr ? true : c.checks);
    EXPECT_EQ(list.itemHeight, c.height);
    EXPECT_EQ(list.minVisibleRows, c.rows);
    list.UpdateRowHeight();
    // The line height floors the row; a taller item height wins.
    EXPECT_EQ(list.rowHeight, std::max(lineHeight, c.height));
    EXPECT_EQ(list.checkWidth, 8);
  }
}

TEST_F(ZListControlTest, RowHeightFollowsTheStyleFloorAndTheFixedFlag) {
  ZListControl list(nullptr, ZString("List"));
  list.ownStyle = &style;
  style.fonts[0].Clear();
  list.UpdateRowHeight();
  EXPECT_EQ(list.rowHeight, 14);  // no font: the style's default tree row
  style.ApplySettings(*[] {
    static ZXMLItem settings(ZString("style"));
    settings.SetAttribute(ZXMLKey("Resize"), ZVariant(2.0));
    return &settings;
  }());
  style.Initialize(nullptr);
  style.fonts[0].Clear();
  list.itemHeight = 20;
  list.UpdateRowHeight();
  EXPECT_EQ(list.rowHeight, 40);
  EXPECT_EQ(list.checkWidth, 8);  // the style's check-box metric is not scaled
  list.listFlags = ZListControl::kItemHeightFixed;  // already in pixels: not zoomed again
  list.itemHeight = 30;
  list.UpdateRowHeight();
  EXPECT_EQ(list.rowHeight, 30);
  list.itemHeight = 20;  // below the zoomed default row (2 x 14)
  list.UpdateRowHeight();
  EXPECT_EQ(list.rowHeight, 28);
}

struct NumberedItem : ZListItem {
  explicit NumberedItem(int32_t n) : number(n) {}
  int32_t number;
};

std::vector<int32_t> Numbers(const ZListItemArray& model) {
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < model.GetCount(); ++i) {
    numbers.push_back(static_cast<NumberedItem*>(model.GetItem(i))->number);
  }
  return numbers;
}

TEST(ZListItemArray, MoveItemClampsAndIndexOfAnswersMinusOneForStrangers) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {5, 0, {2, 0, 1}}, {0, 0, {0, 1, 2}}, {0, 99, {1, 2, 0}}, {-3, 1, {1, 0, 2}}};
  for (const Case& c : cases) {
    ZListItemArray model(true);
    for (int32_t i = 0; i < 3; ++i) model.Append(new NumberedItem(i));
    EXPECT_TRUE(model.MoveItem(c.from, c.to));
    EXPECT_EQ(Numbers(model), c.order) << c.from << " -> " << c.to;
  }
  ZListItemArray empty(false);
  EXPECT_TRUE(empty.MoveItem(1, 0));
  NumberedItem stranger(7);
  ZListItemArray borrowed(false);
  borrowed.Append(&stranger);
  EXPECT_EQ(borrowed.IndexOf(&stranger), 0);
  NumberedItem other(8);
  EXPECT_EQ(borrowed.IndexOf(&other), -1);
}

TEST(ZScrollBar, RangeAndScrollIntoView) {
  ZScrollBar bar(nullptr, ZString("V"), 0, 0, 100, 500, 10);
  EXPECT_EQ(bar.GetPosition(), 91);  // clamped at construction
  bar.SetRange(0, 99, 95, 500, false);
  EXPECT_EQ(bar.GetPage(), 100);
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_FALSE(bar.HasFlag(ZControlFlag::Enabled));
  bar.SetRange(0, 199, 0, 50, false);
  EXPECT_TRUE(bar.HasFlag(ZControlFlag::Enabled));
  bar.ScrollIntoView(10, 41, false);  // in view
  EXPECT_EQ(bar.GetPosition(), 0);
  bar.ScrollIntoView(60, 70, false);  // below: end-aligned, 69 the last pixel in view
  EXPECT_EQ(bar.GetPosition(), 20);
  bar.ScrollIntoView(20, 70, false);
  EXPECT_EQ(bar.GetPosition(), 20);
  bar.ScrollIntoView(5, 10, false);  // above: start-aligned
  EXPECT_EQ(bar.GetPosition(), 5);
  ZInputEvent wheel;
  wheel.type = ZInputEvent::kMouseWheel;
  wheel.wheelDelta = -240;  // two notches toward the end, 3 pixels each
  EXPECT_EQ(bar.OnEvent(wheel), 1);
  EXPECT_EQ(bar.GetPosition(), 11);
  wheel.wheelDelta = 30;  // less than a notch: one step toward the start
  bar.OnEvent(wheel);
  EXPECT_EQ(bar.GetPosition(), 8);
}

}  // namespace
