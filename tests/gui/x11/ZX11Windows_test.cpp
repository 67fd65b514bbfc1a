#include <gtest/gtest.h>

#include <memory>

#include "gui/ZControl.h"
#include "gui/ZPopupWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11WindowServices.h"

namespace {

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

}  // namespace
