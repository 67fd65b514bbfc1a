#include <gtest/gtest.h>

#include "core/ZException.h"
#include "draw/ZDrawerToZBitmap.h"
#include "tests/widgets/menus/ZMenuFixture.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/menus/ZMenuBar.h"

namespace {

// Menu-bar metrics L = 4, R = 4, O = 2.
class ZBarStyle : public ZStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == kMenuBarLeftSize || index == kMenuBarRightSize) return 4;
    if (index == kMenuBarOverlapSize) return 2;
    return ZStyle::GetMetric(index);
  }
};

uint32_t TabPixel(const ZBitmap& bitmap, int32_t x, int32_t y) {
  return bitmap.Pixels()[y * bitmap.Size().width + x];
}

class ZMenuBarTest : public ZMenuFixture {
 protected:
  void SetUp() override {
    ZMenuFixture::SetUp();
    InitializeTestStyle(barStyle);
    LoadBundledFace(barStyle.fonts[0], 20.0);
    window = std::make_unique<ZControl>(nullptr, ZString("Editor"));
    window->ownStyle = &barStyle;
    bar = new ZMenuBar(window.get(), ZString("Bar"));  // the window owns it
    bar->size = {120, 20};
    bar->activeRect = ZRect{0, 0, 119, 19};
    bar->commandEvent.AddListener(&commands, &ZPostCounter::On<ZMenuBarCommandPayload>);
  }
  void TearDown() override {
    window.reset();
    menus.clear();
    ZMenuFixture::TearDown();
  }

  // Entries 30 and 40 pixels wide; the first drops a menu it owns, the second has none.
  void AddTwoEntries() {
    dropped = new ZMenu(nullptr);
    dropped->ownStyle = &style;
    dropped->AddItem(ZCaptionRef::FromText("Open", 0x10), 7);
    bar->AddEntry(std::make_unique<ZMenuBarItem>(ZCaptionRef::FromText("File", 0x10), dropped,
                                                 true, true));
    bar->AddEntry(
        std::make_unique<ZMenuBarItem>(ZCaptionRef::FromText("Help", 0x10), nullptr, true, true));
    bar->Entry(0).width = 30;
    bar->Entry(1).width = 40;
  }
  ZInputEvent Mouse(int32_t type, int32_t x) {
    ZInputEvent event;
    event.type = type;
    event.point = {x, 5};
    return event;
  }

  ZBarStyle barStyle;
  std::unique_ptr<ZControl> window;
  ZMenuBar* bar = nullptr;
  ZMenu* dropped = nullptr;
  ZPostCounter commands;
};

TEST_F(ZMenuBarTest, EntriesOverlapAndTheFirstMatchWins) {
  AddTwoEntries();
  EXPECT_EQ(bar->EntryLeft(0), 0);
  EXPECT_EQ(bar->EntryRight(0), 37);
  EXPECT_EQ(bar->EntryLeft(1), 36);
  EXPECT_EQ(bar->EntryRight(1), 83);
  const struct {
    int32_t x, entry;
  } hits[] = {{0, 0}, {36, 0}, {37, 0}, {38, 1}, {83, 1}, {84, -1}};
  for (const auto& hit : hits) EXPECT_EQ(bar->EntryAt(hit.x, 5), hit.entry) << hit.x;
  EXPECT_EQ(bar->EntryAt(10, 20), -1);  // below the active rows
  EXPECT_EQ(bar->GetCursorAt(ZPoint{10, 5}, nullptr), ZListCursors::kHand);
}

TEST_F(ZMenuBarTest, MinimalSizeSumsTheMeasuredEntries) {
  EXPECT_EQ(bar->GetMinimalClientSize(), (ZPoint{0, 0}));
  AddTwoEntries();
  const ZPoint extent = bar->GetMinimalClientSize();
  const int32_t w0 = bar->Entry(0).width;
  const int32_t w1 = bar->Entry(1).width;
  EXPECT_GT(w0, 0);
  EXPECT_EQ(extent.x, 8 + w0 + 8 + w1 - 2);
  EXPECT_EQ(extent.y, std::max(bar->Entry(0).height, bar->Entry(1).height));
}

TEST_F(ZMenuBarTest, TheSelectedTabIsPaintedOverItsNeighbours) {
  AddTwoEntries();
  const uint32_t selection = bar->GetColor(4);
  for (const int32_t selected : {0, 1}) {
    bar->selectedEntry = selected;
    ZBitmap target(ZSize{120, 20});
    target.Fill(0xFF000000u);
    ZDrawerToZBitmap drawer(&target, &barStyle);
    bar->Paint(drawer);
    // Columns 36 and 37 belong to both tabs: the selected one's fill shows over the other's
    // frame.
    EXPECT_EQ(TabPixel(target, selected == 0 ? 36 : 37, 10), selection) << selected;
  }
}

TEST_F(ZMenuBarTest, AClickOnAnEntryWithoutMenuPostsAtOnce) {
  AddTwoEntries();
  ZPostCounter clicks;
  bar->Entry(1).chosenEvent.AddListener(&clicks, &ZPostCounter::On<ZMenuBarItemEventPayload>);
  ZInputEvent press = Mouse(ZInputEvent::kLeftDown, 60);
  EXPECT_EQ(bar->OnEvent(press), 1);
  EXPECT_EQ(bar->selectedEntry, -1);
  EXPECT_FALSE(bar->menuMode);
  EXPECT_EQ(bar->commandEvent.PendingCount(), 1);
  EXPECT_EQ(bar->Entry(1).chosenEvent.PendingCount(), 1);
  EXPECT_EQ(clicks.Take(), 1);
  EXPECT_EQ(commands.Take(), 1);
}

TEST_F(ZMenuBarTest, OpenEntryMenuNeedsMenuModeAndAnEnabledEntry) {
  AddTwoEntries();
  bar->OpenEntryMenu(0);
  EXPECT_FALSE(Shown(*dropped));
  bar->menuMode = true;
  bar->Entry(0).flags &= ~ZMenuBarItem::kEntryEnabled;
  bar->OpenEntryMenu(0);
  EXPECT_FALSE(Shown(*dropped));
  bar->Entry(0).flags |= ZMenuBarItem::kEntryEnabled;
  window->position = {100, 200};
  bar->windowPosition = {5, 6};
  bar->OpenEntryMenu(0);
  EXPECT_TRUE(Shown(*dropped));
  EXPECT_EQ(dropped->position, (ZPoint{105, 226}));  // just below the bar
  EXPECT_EQ(dropped->ownerBar, bar);
  EXPECT_TRUE(bar->HasFlag(ZControlFlag::PopupOpen));
}

TEST_F(ZMenuBarTest, EscapeInADroppedChainKeepsTheEntry) {
  AddTwoEntries();
  ZMenu& sub = Menu({"Recent"});
  dropped->GetMenuItem(0)->SetSubmenu(&sub, false);
  ZInputEvent press = Mouse(ZInputEvent::kLeftDown, 10);
  bar->OnEvent(press);  // menu mode on, File dropped
  ASSERT_TRUE(Shown(*dropped));
  dropped->OpenSubmenu(&sub, 0);
  ZInputEvent escape = Key(ZListKeys::kEscape);
  sub.OnEvent(escape);
  EXPECT_FALSE(Shown(sub));
  EXPECT_FALSE(Shown(*dropped));
  EXPECT_EQ(bar->selectedEntry, 0);
  EXPECT_FALSE(bar->menuMode);
  EXPECT_EQ(dropped->modalResult, 0);
  EXPECT_EQ(commands.Take(), 0);

  // A choice reaches the bar as its command and removes the highlight.
  bar->menuMode = true;
  bar->OpenEntryMenu(0);
  dropped->GetMenuItem(0)->SetSubmenu(nullptr, false);
  dropped->SelectItem(0, false);
  dropped->ActivateCurrentItem();
  EXPECT_EQ(bar->selectedEntry, -1);
  EXPECT_FALSE(Shown(*dropped));
  EXPECT_EQ(commands.Take(), 1);
}

TEST_F(ZMenuBarTest, KeysHighlightAndClampAtTheEnds) {
  AddTwoEntries();
  ZInputEvent other = Key('A');
  bar->OnEvent(other);
  EXPECT_EQ(bar->selectedEntry, 0);
  ZInputEvent left = Key(ZListKeys::kLeft);
  bar->OnEvent(left);
  EXPECT_EQ(bar->selectedEntry, 0);
  ZInputEvent right = Key(ZListKeys::kRight);
  bar->OnEvent(right);
  bar->OnEvent(right);
  EXPECT_EQ(bar->selectedEntry, 1);
  ZInputEvent released = Key(ZListKeys::kRight, ZInputEvent::kKeyUp);
  EXPECT_EQ(bar->OnEvent(released), 1);
}

// --- The entries' links in their menus ---

TEST_F(ZMenuBarTest, DeletingTheBarDeletesEachOwnedMenuOnce) {
  int32_t destroyed = 0;
  struct Counter : ZEventLinks {
    int32_t* n;
    void On(ZControlEventPayload*) { ++*n; }
  } counter;
  counter.n = &destroyed;
  for (int i = 0; i < 3; ++i) {
    auto* menu = new ZMenu(nullptr);
    menu->destructionEvent.AddListener(&counter, &Counter::On);
    bar->AddEntry(std::make_unique<ZMenuBarItem>(ZCaptionRef::FromText("E", 0x10), menu, true,
                                                 true));
  }
  window.reset();
  EXPECT_EQ(destroyed, 3);
}

TEST_F(ZMenuBarTest, AMenuDeletedFirstClearsItsEntry) {
  auto* menu = new ZMenu(nullptr);
  ZMenuBarItem& owning = bar->AddEntry(
      std::make_unique<ZMenuBarItem>(ZCaptionRef::FromText("E", 0x10), menu, true, true));
  delete menu;
  EXPECT_EQ(owning.GetSubmenu(), nullptr);

  // An entry that does not own its menu and goes first takes its link with it.
  ZMenu& kept = Menu({"x"});
  {
    ZMenuBarItem borrowing(ZCaptionRef::FromText("B", 0x10), &kept, false, true);
    EXPECT_NE(kept.extensions.Find(borrowing.LinkTagInSubmenu()), nullptr);
  }
  // Only the menu's native window is left.
  for (int32_t i = 0; i < ZControlExtensions::kSlots; ++i) {
    const ZControlExtensions::Entry& e = kept.extensions.At(i);
    if (e.tag != ZControl::kNativeWindowTag) {
      EXPECT_NE(e.kind, ZControlExtensions::kOwned) << i;
    }
  }
}

TEST_F(ZMenuBarTest, TheLinkSlotSearchStartsAtFiveAndWraps) {
  ZMenu& menu = Menu({"x"});
  // The menu's native window holds slot 7; tags whose home is slot 5 take 5, 6 and 8 .. 15.
  ASSERT_EQ(menu.extensions.IndexOf(ZControl::kNativeWindowTag), 7);
  for (uint32_t i = 1; i <= 10; ++i) menu.extensions.Add(0x05u | (i << 8) | (i << 16), 1, 0);
  ZMenuBarItem entry(ZCaptionRef::FromText("E", 0x10), &menu, false, true);
  EXPECT_EQ(ZControlExtensions::Home(entry.LinkTagInSubmenu()), 5);
  EXPECT_EQ(menu.extensions.IndexOf(entry.LinkTagInSubmenu()), 0);
  // Two entries may share the menu; with every slot taken a third is refused.
  ZMenuBarItem second(ZCaptionRef::FromText("F", 0x10), &menu, false, true);
  EXPECT_EQ(menu.extensions.IndexOf(second.LinkTagInSubmenu()), 1);
  for (uint32_t i = 11; i <= 13; ++i) menu.extensions.Add(0x05u | (i << 8) | (i << 16), 1, 0);
  const auto make = [&menu] {
    ZMenuBarItem refused(ZCaptionRef::FromText("G", 0x10), &menu, false, true);
  };
  EXPECT_THROW(make(), ZException);
  EXPECT_EQ(entry.GetSubmenu(), &menu);
}

}  // namespace
