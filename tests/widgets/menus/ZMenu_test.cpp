#include <gtest/gtest.h>

#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"

namespace {

class ZMenuTest : public ZMenuFixture {
 protected:
  void TearDown() override {
    menus.clear();
    ZMenuFixture::TearDown();
  }
  // Root "A", "B", "C"; A opens sub1 ("A1", "A2"), A2 opens sub2 ("deep1", "deep2").
  void BuildChain() {
    root = &Menu({"A", "B", "C"});
    sub1 = &Menu({"A1", "A2"});
    sub2 = &Menu({"deep1", "deep2"});
    root->GetMenuItem(0)->SetSubmenu(sub1, false);
    sub1->GetMenuItem(1)->SetSubmenu(sub2, false);
    root->ShowWindow();
  }
  ZMenu* root = nullptr;
  ZMenu* sub1 = nullptr;
  ZMenu* sub2 = nullptr;
};

TEST_F(ZMenuTest, ColumnsGrowUntilTheItemsFitTheWorkArea) {
  ZMenu& few = Menu({"One", "Two", "Three"});
  const ZPoint small = few.GetMinimalClientSize();
  const int32_t d = few.rowHeight;
  EXPECT_EQ(few.columns, 1);
  EXPECT_EQ(small.y, 3 * d);
  EXPECT_GE(d, lineHeight + 2);
  EXPECT_NE(few.listFlags & ZListControl::kItemHeightFixed, 0);
  EXPECT_EQ(few.GetMinimalClientSize(), small);  // measuring again changes nothing

  std::vector<std::string> texts(100, "Entry");
  ZMenu& many = Menu(texts);
  const ZPoint big = many.GetMinimalClientSize();
  const int32_t rows = 600 / many.rowHeight;
  const int32_t columns = (100 + rows - 1) / rows;
  EXPECT_EQ(many.columns, columns);
  EXPECT_EQ(big.y, many.rowHeight * ((100 + columns - 1) / columns));
  EXPECT_EQ(big.x % columns, 0);

  // Taller than the work area: one row per column, as many columns as the width allows.
  SetWorkArea(ZRect{0, 0, 799, 9});
  ZMenu& tall = Menu({"a", "b", "c", "d"});
  const ZPoint one = tall.GetMinimalClientSize();
  EXPECT_EQ(tall.columns, 4);
  EXPECT_EQ(one.y, tall.rowHeight);
}

TEST_F(ZMenuTest, AnItemWiderThanTheWorkAreaWraps) {
  SetWorkArea(ZRect{0, 0, 99, 599});
  ZMenu& wide = Menu({"a rather long caption that cannot fit"});
  wide.GetModel()->GetItem(0);
  static_cast<ZMenuItem*>(wide.GetItem(0))->caption.Modify().TextFlags = ZCaption::kDefaultTextFlags;
  const ZPoint extent = wide.GetMinimalClientSize();
  EXPECT_LE(extent.x, 100 + 4);
  EXPECT_GT(wide.rowHeight, 2 * lineHeight);  // wrapped onto several lines
}

TEST_F(ZMenuTest, CursorIsTheHandOverItemsAndNotAllowedElsewhere) {
  ZMenu& menu = Menu({"One", "Two"});
  menu.ShowWindow();
  EXPECT_EQ(menu.GetCursorAt(ZPoint{3, menu.rowHeight + 2}, nullptr), ZListCursors::kHand);
  EXPECT_EQ(menu.GetCursorAt(ZPoint{menu.size.x + 4, 2}, nullptr), ZListCursors::kNotAllowed);
  EXPECT_EQ(menu.GetCursorAt(ZPoint{3, 2 * menu.rowHeight + 1}, nullptr),
            ZListCursors::kNotAllowed);
}

TEST_F(ZMenuTest, PlacementStaysInsideTheWorkArea) {
  ZMenu& menu = Menu({"One", "Two"});
  fake.SetCursorScreenPos(790, 590);
  menu.ShowWindow();
  EXPECT_TRUE(Shown(menu));
  EXPECT_TRUE(fake.Get(menu.NativeRecord()->handle).spec.popup);
  EXPECT_EQ(menu.position.x + menu.size.x - 1, 799);
  EXPECT_EQ(menu.position.y + menu.size.y - 1, 599);
  fake.SetCursorScreenPos(40, 50);
  menu.ShowWindow();
  EXPECT_EQ(menu.position, (ZPoint{40, 50}));
}

TEST_F(ZMenuTest, SelectionOpensTheSubmenuAtTheNextTick) {
  BuildChain();
  root->GetMenuItem(1)->SetSubmenu(sub2, false);
  root->GetMenuItem(1)->SetEnabled(false);
  root->SelectItem(0, true);
  EXPECT_EQ(root->openSubmenu, nullptr);
  Tick();
  EXPECT_EQ(root->openSubmenu, sub1);
  EXPECT_TRUE(Shown(*sub1));
  EXPECT_EQ(sub1->parentMenu, root);
  EXPECT_EQ(sub1->position.x, root->position.x + root->size.x);
  root->SelectItem(1, true);
  Tick();
  EXPECT_EQ(root->openSubmenu, nullptr);
  EXPECT_FALSE(Shown(*sub1));
  // Indices outside the items do nothing.
  root->OpenSubmenu(sub1, 0);
  root->OpenItemSubMenu(3);
  root->OpenItemSubMenu(-1);
  EXPECT_EQ(root->openSubmenu, sub1);
  // Activating the disabled item with a submenu closes the open one and opens none.
  root->SelectItem(1, false);
  root->ActivateCurrentItem();
  EXPECT_EQ(root->openSubmenu, nullptr);
  EXPECT_FALSE(Shown(*sub1));
  EXPECT_FALSE(Shown(*sub2));
}

TEST_F(ZMenuTest, ADeepChoiceEndsTheRootWithOne) {
  BuildChain();
  ZPostCounter activated;
  sub2->GetMenuItem(1)->activationEvent.AddListener(&activated,
                                                    &ZPostCounter::On<ZMenuItemEventPayload>);
  root->SelectItem(0, false);
  root->ActivateCurrentItem();  // opens sub1
  sub1->SelectItem(1, false);
  ZInputEvent right = Key(ZListKeys::kRight);
  sub1->OnEvent(right);  // opens sub2
  ASSERT_EQ(sub1->openSubmenu, sub2);
  sub2->SelectItem(1, false);
  ZInputEvent enter = Key(ZListKeys::kEnter);
  EXPECT_EQ(sub2->OnEvent(enter), 1);
  EXPECT_EQ(root->chosenItem, sub2->GetMenuItem(1));
  EXPECT_EQ(root->chosenCommand, 2);
  EXPECT_FALSE(Shown(*sub1));
  EXPECT_FALSE(Shown(*sub2));
  EXPECT_EQ(root->openSubmenu, nullptr);
  EXPECT_EQ(root->modalResult, ZMenu::kChosen);
  EXPECT_EQ(activated.Take(), 1);
}

TEST_F(ZMenuTest, ShowModalRunsUntilAChoice) {
  ZMenu& menu = Menu({"One", "Two"});
  menu.ShowWindow();  // makes the window the key goes to
  menu.SelectItem(1, false);
  platform::NativeEvent key;
  key.kind = platform::NativeEventKind::KeyDown;
  key.window = menu.NativeRecord()->handle;
  key.key = ZListKeys::kEnter;
  fake.Queue(key);
  EXPECT_EQ(menu.ShowModal(), ZMenu::kChosen);
  EXPECT_EQ(menu.chosenCommand, 2);
  EXPECT_FALSE(Shown(menu));
}

TEST_F(ZMenuTest, EscapeEndsAStandAloneMenuWithTwo) {
  BuildChain();
  root->OpenSubmenu(sub1, 0);
  ZInputEvent escape = Key(ZListKeys::kEscape);
  EXPECT_EQ(sub1->OnEvent(escape), 1);
  EXPECT_EQ(root->modalResult, ZMenu::kCancelled);
  EXPECT_EQ(root->chosenCommand, -1);
  EXPECT_FALSE(Shown(*sub1));
  EXPECT_FALSE(Shown(*root));
  ZInputEvent released = Key(ZListKeys::kEscape, ZInputEvent::kKeyUp);
  EXPECT_EQ(root->OnEvent(released), 1);
}

TEST_F(ZMenuTest, LeftGoesBackToTheParent) {
  BuildChain();
  root->OpenSubmenu(sub1, 0);
  sub1->OpenSubmenu(sub2, 1);
  ZInputEvent left = Key(ZListKeys::kLeft);
  sub1->OnEvent(left);
  EXPECT_EQ(root->openSubmenu, nullptr);
  EXPECT_FALSE(Shown(*sub1));
  EXPECT_FALSE(Shown(*sub2));
  EXPECT_TRUE(Shown(*root));
}

TEST_F(ZMenuTest, DeactivationInsideTheChainClosesNothing) {
  BuildChain();
  root->OpenSubmenu(sub1, 0);
  ZMenu& stranger = Menu({"x"});
  ZInputEvent lost;
  lost.type = ZInputEvent::kActivationChanged;
  lost.active = 0;
  lost.related = sub1;
  root->OnEvent(lost);  // into its own submenu
  lost.related = root;
  sub1->OnEvent(lost);  // back to its parent
  EXPECT_TRUE(Shown(*sub1));
  EXPECT_EQ(root->modalResult, 0);
  lost.related = &stranger;
  sub1->OnEvent(lost);
  EXPECT_EQ(root->modalResult, ZMenu::kCancelled);
  EXPECT_EQ(sub1->chosenCommand, -1);
  EXPECT_FALSE(Shown(*sub1));
}

TEST_F(ZMenuTest, APressOutsideTheChainEndsIt) {
  BuildChain();
  root->OpenSubmenu(sub1, 0);
  ZInputEvent press;
  press.type = ZInputEvent::kLeftDown;
  press.point = {root->size.x + sub1->size.x + 30, 5};  // beyond both menus
  root->OnEvent(press);
  EXPECT_EQ(root->modalResult, ZMenu::kCancelled);
  EXPECT_FALSE(Shown(*root));
}

TEST_F(ZMenuTest, SubmenuArrowsWidenTheItems) {
  ZMenu& plain = Menu({"Item"});
  ZMenu& arrowed = Menu({"Item"});
  ZMenu& sub = Menu({"x"});
  arrowed.GetMenuItem(0)->SetSubmenu(&sub, false);
  const int32_t width = plain.GetMinimalClientSize().x;
  EXPECT_EQ(arrowed.GetMinimalClientSize().x, width + arrowed.arrowGap + 0);  // base: no mask
  EXPECT_TRUE(arrowed.hasSubmenuArrows);
  EXPECT_FALSE(plain.hasSubmenuArrows);
}

}  // namespace
