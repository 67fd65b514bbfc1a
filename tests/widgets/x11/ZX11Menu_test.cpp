#include <gtest/gtest.h>

#include "tests/gui/ZStyleFixture.h"

#include <memory>

#include "gui/ZNativeWindow.h"
#include "gui/ZTestWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"
#include "tests/gui/x11/ZX11EmbeddedTest.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/menus/ZMenu.h"

namespace {

// A menu of the editor embedded in a host's window.
class ZX11MenuTest : public ZX11EmbeddedTest {
 protected:
  void TearDown() override {
    menu.reset();
    ZX11EmbeddedTest::TearDown();
  }

  std::unique_ptr<ZMenu> menu;
};

TEST_F(ZX11MenuTest, AMenuOpensAtThePointerHoldsItAndAnOutsideClickEndsIt) {
  const ZFontLibraryHold fonts;
  ZStyle style;
  InitializeTestStyle(style);
  menu = std::make_unique<ZMenu>(&editor);
  menu->ownStyle = &style;
  menu->AddItem(ZCaptionRef::FromText("Copy", 0x10), 1);
  menu->AddItem(ZCaptionRef::FromText("Paste", 0x10), 2);
  services->WarpCursor(120, 140);
  services->Sync();
  menu->ShowWindow();
  services->Sync();

  // Its own override-redirect window, where the menu placed itself, with the pointer grabbed.
  const platform::WindowHandle handle = system->GetNativeHandle(*menu);
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(system->IsVisible(*menu));
  EXPECT_EQ(menu->position, (ZPoint{120, 140}));
  const platform::NativeRect placed = services->WindowRect(handle);
  EXPECT_EQ(placed.x1, 120);
  EXPECT_EQ(placed.y1, 140);
  EXPECT_EQ(placed.Width(), menu->size.x);
  EXPECT_TRUE(host->PointerGrabbedElsewhere());

  // Under the grab a press anywhere reaches the menu, in its own coordinates.
  host->SendButton(handle, 1, -60, 10, true, 1000);
  EXPECT_TRUE(HandleEventsUntil([&] { return menu->modalResult != 0; }));
  EXPECT_EQ(menu->modalResult, ZMenu::kCancelled);
  EXPECT_EQ(menu->chosenCommand, -1);
  EXPECT_FALSE(system->IsVisible(*menu));
  EXPECT_FALSE(host->PointerGrabbedElsewhere());

  // Again: a submenu opens at the menu's right edge, and the menu keeps the pointer when the
  // submenu closes.
  menu->ShowWindow();
  ZMenu sub(&editor);
  sub.AddItem(ZCaptionRef::FromText("Special", 0x10), 3);
  menu->OpenSubmenu(&sub, 1);
  services->Sync();
  const platform::NativeRect beside = services->WindowRect(system->GetNativeHandle(sub));
  EXPECT_EQ(beside.x1, 120 + menu->size.x);
  EXPECT_EQ(beside.y1, 140 + menu->GetRowRect(1).y1);
  menu->CloseChainBelow();
  services->Sync();
  EXPECT_FALSE(system->IsVisible(sub));
  EXPECT_TRUE(host->PointerGrabbedElsewhere());

  ZInputEvent escape;
  escape.type = ZInputEvent::kKeyDown;
  escape.keyCode = ZListKeys::kEscape;
  menu->OnEvent(escape);
  services->Sync();
  EXPECT_FALSE(host->PointerGrabbedElsewhere());
}

}  // namespace
