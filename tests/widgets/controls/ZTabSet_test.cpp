#include "widgets/controls/ZTabSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/menus/ZMenu.h"

namespace {


TEST(ZTabSetShares, FreeSpaceIsSharedInIndexOrderWithTheRoundingCarried) {
  struct Case {
    int32_t free;
    int32_t count;
    std::vector<int32_t> shares;
  } cases[] = {{10, 3, {3, 3, 4}}, {-10, 3, {-3, -3, -4}}, {0, 2, {0, 0}}, {5, 1, {5}}, {7, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    EXPECT_EQ(ZTabSet::ShareFreeSpace(c.free, c.count), c.shares);
  }
}

// The fixture's style keeps the default tab metrics: 12 on each side, no overlap.
class ZTabSetTest : public ZControlsFixture {
 protected:
  static constexpr int32_t kSides = 24;

  // Tabs of the given caption widths in a row x1 = 0 .. x2 = rowEnd.
  ZTabSet& Tabs(bool fitAll, const std::vector<int32_t>& widths, int32_t rowEnd) {
    tabs = new ZTabSet(root.get(), ZString("tabs"), fitAll);  // the root's child
    for (int32_t w : widths) tabs->AddTab(ZCaptionRef::FromString(ZString("Tab"), 0)).width = w;
    Place(*tabs, {0, 0}, {rowEnd + 1, 20});
    // The window keeps its size: no layout pass moves the row under the test.
    root->SetFlag(ZControlFlag::AutoWidth, false);
    root->SetFlag(ZControlFlag::AutoHeight, false);
    log = std::make_unique<ZEventLog>(fake);
    tabs->changeEvents[0].AddListener(log.get(), &ZEventLog::OnChange);
    return *tabs;
  }

  int32_t Send(int32_t type, ZPoint point = {}, uint32_t key = 0) {
    ZInputEvent e = Event(type, point, 0, key);
    return tabs->OnEvent(e);
  }

  void QueueKey(platform::WindowHandle window, uint32_t key) {
    platform::NativeEvent e;
    e.kind = platform::NativeEventKind::KeyDown;
    e.window = window;
    e.key = key;
    fake.Queue(e);
  }

  ZTabSet* tabs = nullptr;
  std::unique_ptr<ZEventLog> log;
};

TEST_F(ZTabSetTest, FitAllTabsShareTheRowExactly) {
  // free = 172 - (20 + 30 + 40 + 3 x 24) = 10: shares 3, 3, 4.
  ZTabSet& t = Tabs(true, {20, 30, 40}, 172);
  const ZRect expected[] = {{0, 0, 47, 19}, {47, 0, 104, 19}, {104, 0, 172, 19}};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(t.GetTabRect(i), expected[i]) << i;
  EXPECT_EQ(t.GetResizableAxes(), 0);
  t.UpdateScrollButtons();
  EXPECT_FALSE(t.LeftButton().HasFlag(ZControlFlag::Visible));
  EXPECT_FALSE(t.RightButton().HasFlag(ZControlFlag::Visible));
  // Narrower than the tabs: they shrink (free -10 gives -3, -3, -4).
  Place(t, {0, 0}, {153, 20});
  EXPECT_EQ(t.GetTabRect(2), (ZRect{92, 0, 152, 19}));
}

TEST_F(ZTabSetTest, ScrollingBringsTheSelectionIntoTheRow) {
  // Steps of 44, 54, 64: 162 in a row of 100.
  ZTabSet& t = Tabs(false, {20, 30, 40}, 99);
  EXPECT_EQ(t.GetResizableAxes(), 3);
  t.SetSelected(2, true);
  EXPECT_EQ(t.GetTabRect(2).x2, 99);
  EXPECT_EQ(t.GetScrollOffset(), 62);
  EXPECT_TRUE(t.LeftButton().HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(t.RightButton().HasFlag(ZControlFlag::Enabled));
  t.SetSelected(0, true);
  EXPECT_EQ(t.GetScrollOffset(), 0);
  EXPECT_FALSE(t.LeftButton().HasFlag(ZControlFlag::Enabled));
  EXPECT_TRUE(t.RightButton().HasFlag(ZControlFlag::Enabled));
  EXPECT_EQ(log->Take(), (std::vector<std::string>{"change", "change"}));

  // The right button steps one tab on; the left one back.
  ZClickEventPayload click;
  t.RightButton().clickEvent.ExecuteImmediately(&click);
  EXPECT_EQ(t.GetTabRect(2).x2, 99);
  t.LeftButton().clickEvent.ExecuteImmediately(&click);
  EXPECT_EQ(t.GetScrollOffset(), 0);
  EXPECT_TRUE(log->Take().empty());  // scrolling selects nothing
}

TEST_F(ZTabSetTest, OneScrollingTabHasBothButtonsShownAndDisabled) {
  ZTabSet& t = Tabs(false, {200}, 99);
  t.SetSelected(0, false);
  t.ScrollToTab(0);
  t.UpdateScrollButtons();
  EXPECT_EQ(t.GetScrollOffset(), 0);
  EXPECT_TRUE(t.LeftButton().HasFlag(ZControlFlag::Visible));
  EXPECT_TRUE(t.RightButton().HasFlag(ZControlFlag::Visible));
  EXPECT_FALSE(t.LeftButton().HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(t.RightButton().HasFlag(ZControlFlag::Enabled));
}

TEST_F(ZTabSetTest, ClicksAndArrowsSelectAndTheEndsConsumeTheKey) {
  ZTabSet& t = Tabs(true, {20, 30, 40}, 172);
  EXPECT_EQ(Send(ZInputEvent::kLeftDown, {60, 5}), 1);
  EXPECT_EQ(t.GetSelected(), 1);
  EXPECT_EQ(t.GetHover(), 1);
  EXPECT_EQ(t.GetCursorAt({10, 5}, nullptr), 4);  // the hand over another tab
  EXPECT_EQ(Send(ZInputEvent::kKeyDown, {}, ZListKeys::kRight), 1);
  EXPECT_EQ(t.GetSelected(), 2);
  EXPECT_EQ(log->Take(), (std::vector<std::string>{"change", "change"}));
  EXPECT_EQ(Send(ZInputEvent::kKeyDown, {}, ZListKeys::kRight), 1);
  EXPECT_EQ(Send(ZInputEvent::kKeyUp, {}, ZListKeys::kRight), 1);
  EXPECT_EQ(t.GetSelected(), 2);
  t.SetSelected(0, false);
  EXPECT_EQ(Send(ZInputEvent::kKeyDown, {}, ZListKeys::kLeft), 1);
  EXPECT_EQ(t.GetSelected(), 0);
  EXPECT_TRUE(log->Take().empty());
  // Key events never reach the shortcut table.
  ZInputEvent key = Event(ZInputEvent::kKeyDown, {}, 0, ZListKeys::kLeft);
  EXPECT_EQ(t.PreviewEvent(key), 0);
  // Fit all: the right release is the control's own (no help text: unhandled).
  EXPECT_EQ(Send(ZInputEvent::kRightUp, {10, 5}), 0);
  EXPECT_EQ(t.GetContextMenu(), nullptr);
}

TEST_F(ZTabSetTest, TheStateClampsAndRestoresWithoutAChange) {
  ZTabSet& t = Tabs(true, {20, 30, 40}, 172);
  auto node = ParseDescription("<tabs selected=\"7\"/>");
  t.LoadControlState(*node);
  EXPECT_EQ(t.GetSelected(), 2);
  auto none = ParseDescription("<tabs/>");
  t.LoadControlState(*none);
  EXPECT_EQ(t.GetSelected(), 2);
  EXPECT_TRUE(log->Take().empty());
  ZXMLItem stored(ZString("tabs"));
  EXPECT_TRUE(t.StoreControlState(stored));
  EXPECT_TRUE(stored.HasAttribute(ZXMLKey("selected")));
  EXPECT_EQ(stored.GetAttribute().GetInt(), 2);
}

TEST_F(ZTabSetTest, TheDescriptionGivesTheTabsAndTheMode) {
  tabs = new ZTabSet(root.get(), ZString("tabs"), true);
  auto node = ParseDescription(
      "<tabset fitallbuttons=\"2\"><items><item text=\"One\"/><item text=\"Two\"/></items>"
      "</tabset>");
  tabs->LoadFromDescription(*node);
  ASSERT_EQ(tabs->TabCount(), 2);
  EXPECT_FALSE(tabs->IsFitAll());  // the lowest bit only
  EXPECT_EQ(tabs->GetTab(1).caption.GetText().ToUtf8(), "Two");
  EXPECT_EQ(node->FindSubItem(ZString("items"))->CountSubItemsRecursive(ZString("item")), 2);
  auto bare = ParseDescription("<tabset/>");
  auto* empty = new ZTabSet(root.get(), ZString("empty"), true);  // the root's child
  empty->LoadFromDescription(*bare);
  EXPECT_EQ(empty->TabCount(), 0);
  EXPECT_EQ(bare->FindSubItem(ZString("items")), nullptr);  // the document is not changed
  EXPECT_EQ(empty->GetMinimalClientSize(), (ZPoint{0, 0}));
}

TEST_F(ZTabSetTest, TheTabMenuPostsTheChangeEvenForTheSelectedTab) {
  fake.SetMonitors({{{0, 0, 799, 599}, {0, 0, 799, 599}, 96}});
  Open();
  ZTabSet& t = Tabs(false, {20, 30, 40}, 99);
  // The menu's window is the next one made: Down reaches its first item, Enter chooses it.
  const platform::WindowHandle menuWindow = root->NativeRecord()->handle + 1;
  QueueKey(menuWindow, ZListKeys::kDown);
  QueueKey(menuWindow, ZListKeys::kEnter);
  EXPECT_EQ(Send(ZInputEvent::kRightUp, {10, 5}), 1);
  ASSERT_NE(t.GetContextMenu(), nullptr);
  EXPECT_EQ(t.GetContextMenu()->id.ToUtf8(), "ZTabSetContextMenu");
  EXPECT_EQ(t.GetContextMenu()->GetCount(), 3);
  EXPECT_EQ(t.GetSelected(), 0);
  EXPECT_EQ(log->Take(), std::vector<std::string>{"change"});
}

TEST_F(ZTabSetTest, TheHelpSaysWhatTheTabSetDoes) {
  ZTabSet& t = Tabs(true, {20}, 99);
  ZXMLItem help(ZString("help"));
  t.StoreHelp(help);
  EXPECT_TRUE(help.HasAttribute(ZXMLKey("controlname")));
  EXPECT_EQ(help.GetAttribute().ToString().ToUtf8(), "Tab-set");
  EXPECT_TRUE(t.HasKindHelp());
  std::vector<std::string> items;
  for (ZXMLItem* sub = help.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
    items.push_back(sub->Value().ToString().ToUtf8());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].find("pop-up window"), std::string::npos);
  EXPECT_NE(items[1].find("menu of all tabs"), std::string::npos);
}

TEST_F(ZTabSetTest, TheSelectedTabIsPaintedLastOverItsNeighbours) {
  ZTabSet& t = Tabs(true, {20, 30, 40}, 172);
  t.SetSelected(1, false);
  ZBitmap target(ZSize{173, 20});
  target.Fill(0xFF000000u);
  ZColorDrawer drawer(target, &style, &t);
  t.Paint(drawer);
  const uint32_t frame = style.GetColor(1, &t, ZStyle::kEnabled);
  // Tabs 0 and 1 share x = 47: the selected one's fill wins; tab 0's outline shows at x = 0.
  EXPECT_EQ(target.Pixels()[10 * 173 + 47], frame);
  EXPECT_EQ(target.Pixels()[10 * 173 + 60], frame);
  EXPECT_EQ(target.Pixels()[10 * 173 + 0], frame);
  EXPECT_EQ(target.Pixels()[10 * 173 + 10], 0xFF000000u);
}

}  // namespace
