#include "widgets/menus/ZComboEditMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZComboEditMenuTest : public ZMenuFixture {
 protected:
  void TearDown() override {
    combos.clear();
    ZMenuFixture::TearDown();
  }
  ZComboEditMenu& Combo(int32_t count, ZControl* owner = nullptr) {
    combos.push_back(std::make_unique<ZComboEditMenu>(owner));
    ZComboEditMenu& menu = *combos.back();
    menu.ownStyle = &style;
    for (int32_t i = 0; i < count; ++i) {
      menu.AddItem(std::make_unique<ZComboEditItem>(ZString::FromInteger(i, 10, 0, u' '), i));
    }
    return menu;
  }
  // Root of three values; value 0 opens a submenu of two, whose value 1 opens one of two.
  void BuildChain() {
    root = &Combo(3);
    sub1 = &Combo(2);
    sub2 = &Combo(2);
    root->GetMenuItem(0)->SetSubmenu(sub1, false);
    sub1->GetMenuItem(1)->SetSubmenu(sub2, false);
    root->ShowWindow();
    root->OpenSubmenu(sub1, 0);
    sub1->OpenSubmenu(sub2, 1);
  }
  std::vector<std::unique_ptr<ZComboEditMenu>> combos;
  ZComboEditMenu* root = nullptr;
  ZComboEditMenu* sub1 = nullptr;
  ZComboEditMenu* sub2 = nullptr;
};

TEST_F(ZComboEditMenuTest, ThirtyValuesOfTwentyPixelsInTwoHundredMakeThreeColumns) {
  LoadBundledFace(style.fonts[0], 9.0);  // captions lower than the 20-pixel rows
  struct Case {
    int32_t workWidth;
    int32_t columns;
  };
  for (const Case c : {Case{800, 3}, Case{0, 2}}) {
    ZComboEditMenu& probe = Combo(30);
    probe.itemHeight = 20;
    SetWorkArea(ZRect{0, 0, 799, 199});
    probe.GetMinimalClientSize();
    const int32_t column = probe.GetMinimalClientSize().x / probe.columns;
    // Too narrow for three column widths: as many as fit.
    const int32_t width = c.workWidth != 0 ? c.workWidth : 3 * column - 1;
    SetWorkArea(ZRect{0, 0, width - 1, 199});
    ZComboEditMenu& menu = Combo(30);
    menu.itemHeight = 20;
    const ZPoint extent = menu.GetMinimalClientSize();
    EXPECT_EQ(menu.rowHeight, 20) << width;
    EXPECT_EQ(menu.columns, c.columns) << width;
    EXPECT_EQ(extent.y, 20 * ((30 + c.columns - 1) / c.columns)) << width;
  }
  // One column when asked: every value on it.
  SetWorkArea(ZRect{0, 0, 799, 199});
  ZComboEditMenu& single = Combo(30);
  single.singleColumn = true;
  const ZPoint one = single.GetMinimalClientSize();
  EXPECT_EQ(single.columns, 1);
  EXPECT_EQ(single.itemHeight, 0);
  EXPECT_GE(one.y, 30 * lineHeight / 2);
}

TEST_F(ZComboEditMenuTest, EscapeCancelsTheChainAndLeftClosesOneLevel) {
  BuildChain();
  ZInputEvent left = Key(ZListKeys::kLeft);
  sub2->OnEvent(left);
  EXPECT_EQ(sub1->openSubmenu, nullptr);
  EXPECT_FALSE(Shown(*sub2));
  EXPECT_TRUE(Shown(*sub1));
  EXPECT_EQ(root->modalResult, 0);
  sub1->OpenSubmenu(sub2, 1);
  ZInputEvent escape = Key(ZListKeys::kEscape);
  sub2->OnEvent(escape);
  EXPECT_EQ(root->chosenCommand, -1);
  EXPECT_EQ(root->modalResult, ZMenu::kCancelled);
  for (ZComboEditMenu* menu : {root, sub1, sub2}) EXPECT_FALSE(Shown(*menu));
}

TEST_F(ZComboEditMenuTest, ADisabledValueCannotBeChosen) {
  ZComboEditMenu& menu = Combo(3);
  menu.GetMenuItem(1)->SetEnabled(false);
  menu.ShowWindow();
  menu.SelectItem(0, false);
  const ZRect row = menu.GetRowRect(1);
  for (int32_t type : {ZInputEvent::kMouseMove, ZInputEvent::kLeftDown, ZInputEvent::kLeftUp}) {
    ZInputEvent event;
    event.type = type;
    event.point = {row.x1 + 2, row.y1 + 2};
    menu.OnEvent(event);
  }
  EXPECT_EQ(menu.chosenCommand, -1);
  EXPECT_EQ(menu.modalResult, 0);
  EXPECT_TRUE(Shown(menu));
  menu.SelectItem(1, false);
  menu.ActivateCurrentItem();
  EXPECT_EQ(menu.chosenCommand, -1);
  EXPECT_TRUE(Shown(menu));
  // Enter on an enabled value chooses it.
  menu.SelectItem(2, false);
  ZInputEvent enter = Key(ZListKeys::kSpace);
  menu.OnEvent(enter);
  EXPECT_EQ(menu.chosenCommand, 2);
  EXPECT_EQ(menu.modalResult, ZMenu::kChosen);
}

TEST_F(ZComboEditMenuTest, AnotherWindowOfTheProcessClosesAnOwnerlessMenu) {
  BuildChain();
  EXPECT_TRUE(root->HasFlag(ZControlFlag::CloseOnDeactivate));  // restored after opening
  EXPECT_EQ(root->modalResult, 0);
  ZControl other(nullptr, ZString("Other"));
  other.ownStyle = &style;
  other.InitAsWindow(nullptr, ZString("Other"), false, {0, 0}, {50, 50}, false);
  ZInputEvent lost;
  lost.type = ZInputEvent::kActivationChanged;
  lost.active = 0;
  lost.related = sub2;  // its own submenu
  sub1->OnEvent(lost);
  EXPECT_EQ(root->modalResult, 0);
  EXPECT_TRUE(Shown(*sub2));
  lost.related = &other;
  sub2->OnEvent(lost);
  EXPECT_EQ(root->modalResult, ZMenu::kCancelled);
  EXPECT_EQ(root->chosenCommand, -1);
  EXPECT_FALSE(Shown(*sub1));
}

TEST_F(ZComboEditMenuTest, ValuesKeepTheirTextAndSubmenusArrowTwelvePixelsAway) {
  ZComboEditMenu& menu = Combo(2);
  auto* item = static_cast<ZComboEditItem*>(menu.GetMenuItem(1));
  EXPECT_EQ(item->value.ToUtf8(), "1");
  EXPECT_EQ(item->GetCaption().GetText().ToUtf8(), "1");
  EXPECT_EQ(menu.arrowGap, ZComboEditMenu::kArrowMargin);
  ZComboEditMenu& sub = Combo(1);
  const int32_t plain = menu.GetMinimalClientSize().x;
  menu.GetMenuItem(0)->SetSubmenu(&sub, false);
  EXPECT_EQ(menu.GetMinimalClientSize().x, plain + 12);  // the base style has no arrow mask
}

}  // namespace
