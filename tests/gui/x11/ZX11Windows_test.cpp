#include <gtest/gtest.h>

#include <memory>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZPopupWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"

namespace {

using platform::x11::X11HostWindow;
using platform::x11::X11WindowServices;

std::unique_ptr<ZControl> NewWindow(ZControl* owner, const char* name, ZPoint at, ZPoint extent) {
  auto w = std::make_unique<ZControl>(nullptr, ZString::FromUtf8(name));
  w->SetFlag(ZControlFlag::AutoWidth, false);
  w->SetFlag(ZControlFlag::AutoHeight, false);
  w->size = extent;
  w->InitAsWindow(owner, ZString::FromUtf8(name), owner == nullptr, at, extent, false);
  return w;
}

// A window with a modal dialog and a popup, opened and closed twenty times on a real display:
// every native window goes with its control.
TEST(ZX11Windows, AWindowWithADialogAndAPopupOpensAndClosesTwentyTimes) {
  std::unique_ptr<X11WindowServices> services = X11WindowServices::Open(nullptr);
  if (services == nullptr) GTEST_SKIP() << "no X display";
  ZWindowSystem system(*services);
  system.Initialize();
  ZWindows gui(system);
  for (int32_t round = 0; round < 20; ++round) {
    std::unique_ptr<ZControl> main = NewWindow(nullptr, "Main", {40, 40}, {320, 200});
    main->ShowWindow();
    EXPECT_TRUE(main->IsOnScreen());
    {
      std::unique_ptr<ZControl> dialog = NewWindow(main.get(), "Dialog", {60, 60}, {200, 120});
      ZControl& d = *dialog;
      const int32_t timer = system.Timers().Add(5, [&d] { d.EndModal(1); }, services->NowMs());
      EXPECT_EQ(d.ShowModal(), 1);
      system.Timers().Remove(timer);
      EXPECT_FALSE(d.IsOnScreen());
    }
    {
      ZPopupWindow popup(*main, ZString("Popup"));
      const int32_t timer = system.Timers().Add(5, [&popup] { popup.Close(); }, services->NowMs());
      EXPECT_EQ(popup.ShowAtCursor(), 2);
      system.Timers().Remove(timer);
    }
    main->Close();
    EXPECT_FALSE(main->IsOnScreen());
  }
  EXPECT_TRUE(gui.OpenWindows().empty());
}

// A window manager frames a window where the window asked to be, and the server then reports
// the window at the frame's corner. The window keeps its place: taken as the corner of the
// screen, the place went to the manager with the window's next resize, which moved it there.
TEST(ZX11Windows, AWindowFramedByAWindowManagerKeepsItsPlaceOnTheScreen) {
  std::unique_ptr<X11WindowServices> services = X11WindowServices::Open(nullptr);
  if (services == nullptr) GTEST_SKIP() << "no X display";
  std::unique_ptr<X11HostWindow> manager = X11HostWindow::Open(nullptr, 16, 16);
  ASSERT_NE(manager, nullptr);
  ZWindowSystem system(*services);
  system.Initialize();
  ZWindows gui(system);
  std::unique_ptr<ZControl> w = NewWindow(nullptr, "Framed", {300, 200}, {160, 100});
  w->ShowWindow();
  services->Sync();
  system.ProcessPendingMessages();
  const ZPoint place = w->position;
  ASSERT_NE(place, (ZPoint{0, 0}));
  manager->Frame(w->NativeRecord()->handle);
  services->Sync();
  system.ProcessPendingMessages();
  EXPECT_EQ(w->position, place);
  w->Close();
}

}  // namespace
