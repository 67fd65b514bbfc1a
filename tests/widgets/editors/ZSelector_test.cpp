#include "widgets/editors/ZSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/ZGuiTypeRegistry.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "values/ZNumericValue.h"
#include "widgets/editors/ZEditorTypes.h"
#include "widgets/editors/ZVectorEditor.h"

namespace {

// Five steps 0..4 whose position is set directly, between the steps too.
class ZPositionedValue : public ZIntValue {
 public:
  explicit ZPositionedValue(double n) : ZIntValue(ZValueRef<int32_t>::Own(0), 0, 4), position(n) {}
  double GetNormalized() const override { return position; }
  double position;
};

class ZSelectorTest : public ZControlsFixture {
 protected:
  ZSelector& Make(int32_t items, ZPoint extent, ZNormalizedValue* value = nullptr) {
    auto* selector = new ZSelector(root.get(), ZString("Selector"), value, true);  // a child
    for (int32_t k = 0; k < items; ++k) selector->AddItem(ZCaptionRef::FromText("item", 24));
    Place(*selector, {0, 0}, extent);
    selector->LayoutItems();
    selector->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    return *selector;
  }
  static int32_t Key(ZSelector& selector, uint32_t key) {
    ZInputEvent e = Event(ZInputEvent::kKeyDown, {}, 0, key);
    return selector.OnEvent(e);
  }
  static void Click(ZSelector& selector, ZPoint at) {
    ZInputEvent e = Event(ZInputEvent::kLeftDown, at, ZInputEvent::kLeftButton);
    selector.OnEvent(e);
  }
  ZEventLog log{fake};
};

}  // namespace

TEST_F(ZSelectorTest, ItemsTileTheClientRectangleInARowOrAGrid) {
  ZSelector& row = Make(3, {100, 20});
  std::vector<ZRect> rects;
  for (const ZSelector::Item& item : row.Items()) rects.push_back(item.rect);
  EXPECT_EQ(rects, (std::vector<ZRect>{{0, 0, 32, 19}, {33, 0, 65, 19}, {66, 0, 99, 19}}));

  ZSelector& grid = Make(5, {100, 30});
  grid.grid = true;
  grid.columns = 2;
  grid.LayoutItems();
  EXPECT_EQ(grid.Items()[1].rect, (ZRect{50, 0, 99, 9}));
  EXPECT_EQ(grid.Items()[4].rect, (ZRect{0, 20, 49, 29}));  // the last row from the left
  EXPECT_EQ(grid.GetResizableAxes(), 3);
}

TEST_F(ZSelectorTest, ArrowsStopAtTheEndsAndClickingTheSelectedItemPostsNothing) {
  ZSelector& selector = Make(3, {90, 20});
  EXPECT_EQ(Key(selector, 37), 1);  // Left on the first: swallowed
  EXPECT_EQ(selector.GetSelection(), 0);
  EXPECT_EQ(Key(selector, 39), 1);
  EXPECT_EQ(Key(selector, 39), 1);
  EXPECT_EQ(Key(selector, 39), 1);  // Right on the last: swallowed
  EXPECT_EQ(selector.GetSelection(), 2);
  EXPECT_EQ(log.Take().size(), 2u);
  Key(selector, 38);  // Up and Down are passed on
  Key(selector, 40);
  EXPECT_EQ(selector.GetSelection(), 2);

  Click(selector, {75, 5});
  EXPECT_TRUE(log.Take().empty());
  Click(selector, {10, 5});
  EXPECT_EQ(selector.GetSelection(), 0);
  EXPECT_EQ(selector.GetHover(), 0);
  EXPECT_EQ(log.Take().size(), 1u);
}

TEST_F(ZSelectorTest, ABoundValueGivesTheItemsAndTheSelectionAndTakesItsStep) {
  struct Case {
    double position;
    int32_t selection;
  };
  for (const Case c : {Case{0.625, 2}, Case{0.875, 4}, Case{0.0, 0}}) {  // halves to even
    ZSelector& selector = Make(0, {100, 20}, new ZPositionedValue(c.position));
    EXPECT_EQ(selector.Items().size(), 5u);
    EXPECT_EQ(selector.GetSelection(), c.selection) << c.position;
  }
  auto* value = new ZIntValue(ZValueRef<int32_t>::Own(1), 0, 3);
  ZSelector& selector = Make(0, {100, 20}, value);
  selector.SetSelection(9, false);
  EXPECT_EQ(selector.GetSelection(), 3);
  EXPECT_EQ(value->Get(), 3);
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(ZSelectorTest, TheSelectedStateLoadsClampedWithoutPosting) {
  ZSelector& selector = Make(3, {90, 20});
  for (auto [stored, loaded] : {std::pair{7, 2}, std::pair{-4, 0}}) {
    ZXMLItem state;
    state.SetAttribute(ZXMLKey("selected"), ZVariant(stored));
    selector.LoadControlState(state);
    EXPECT_EQ(selector.GetSelection(), loaded) << stored;
  }
  ZXMLItem saved;
  selector.SetSelection(1, false);
  ASSERT_TRUE(selector.StoreControlState(saved));
  ASSERT_TRUE(saved.HasAttribute(ZXMLKey("selected")));
  EXPECT_EQ(saved.GetAttribute().GetInt(), 1);
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(ZSelectorTest, ItemsComeFromItemElementsAndAnEmptySelectorMeasuresSixteen) {
  ZSelector& empty = Make(0, {40, 20});
  EXPECT_EQ(empty.GetMinimalClientSize(), (ZPoint{16, 16}));
  Click(empty, {5, 5});
  EXPECT_EQ(Key(empty, 39), 1);
  EXPECT_EQ(empty.GetSelection(), 0);

  ZXMLItem node;
  for (const char* text : {"One", "Two"}) node.AddSubItem(ZString("item"))->Value() = ZVariant(ZString::FromCString(text));
  node.AddSubItem(ZString("other"));
  empty.LoadFromDescription(node);
  ASSERT_EQ(empty.Items().size(), 2u);
  EXPECT_EQ(empty.Items()[1].caption.GetText(), ZString("Two"));
  const ZPoint size = empty.GetMinimalClientSize();
  EXPECT_EQ(size.x % 2, 0);  // two cells of the widest item
  EXPECT_GT(size.y, 2);
}

TEST_F(ZSelectorTest, TheEditorTagsBuildDescribedSelectorsAndVectorEditors) {
  ZGuiTypeRegistry registry;
  RegisterEditorTypes(registry);
  ZGuiTypeRegistry* previous = ZGuiTypeRegistry::Install(&registry);
  ZXMLItem panel(ZString("panel"));
  ZXMLItem* selector = panel.AddSubItem(ZString("selector"));
  selector->AddSubItem(ZString("item"))->Value() = ZVariant(ZString("A"));
  panel.AddSubItem(ZString("vector2deditor"))->SetAttribute(ZXMLKey("value"), ZVariant(ZString("0;-2")));
  const size_t before = root->children.size();
  registry.CreateChildren(*root, panel, false);
  ZGuiTypeRegistry::Install(previous);
  ASSERT_EQ(root->children.size(), before + 2);
  auto* made = dynamic_cast<ZSelector*>(root->children[before]);
  auto* vector = dynamic_cast<ZVectorEditor*>(root->children[before + 1]);
  ASSERT_TRUE(made != nullptr && vector != nullptr);
  EXPECT_EQ(made->Items().size(), 1u);
  EXPECT_EQ(made->GetValue(), nullptr);
  EXPECT_EQ(made->controlType, ZControl::kSelector);
  EXPECT_DOUBLE_EQ(vector->GetVector().y, -1.0);
}

TEST_F(ZSelectorTest, TheSelectedItemGetsAMirroredGradientAndTheHoveredOneAFaintFill) {
  ZSelector& selector = Make(3, {60, 21});
  selector.SetSelection(1, false);
  ZInputEvent move = Event(ZInputEvent::kMouseMove, {50, 5});
  selector.OnEvent(move);
  ASSERT_EQ(selector.GetHover(), 2);
  ZBitmap bitmap(ZSize{60, 21});
  bitmap.Fill(0xFF000000u);
  ZColorDrawer drawer(bitmap, &style, &selector);
  selector.Paint(drawer);
  const auto at = [&](int32_t x, int32_t y) { return bitmap.Pixels()[y * 60 + x]; };
  ASSERT_NE(style.GetMetric(ZSelector::kSelectorGradientMetric), 0);
  // Item 1 spans x 20..39, y 0..20: the halves meet at y 10 and 11.
  const auto red = [&](int32_t y) { return at(25, y) >> 16 & 0xFF; };
  EXPECT_NE(at(25, 0), 0xFF000000u);
  EXPECT_GT(red(0), red(10));   // down to the far colour in the upper half
  EXPECT_GT(red(20), red(11));  // and back in the lower half
  EXPECT_EQ(at(5, 18), 0xFF000000u);  // neither selected nor hovered
  EXPECT_NE(at(55, 18), 0xFF000000u);
}
