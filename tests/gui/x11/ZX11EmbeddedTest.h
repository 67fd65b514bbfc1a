#pragma once
// The GUI thread's part in the x11 tests: another program on its own connection waits for
// answers that only this side's event handling gives; and the editor those tests mostly need,
// embedded in a host's window on another connection.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "gui/ZTestWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "platform/x11/X11HostWindow.h"
#include "platform/x11/X11WindowServices.h"

// Handles the window system's events as the GUI thread does until done() holds or about five
// seconds passed; done()'s last answer.
template <class Done>
bool HandleX11EventsUntil(platform::x11::X11WindowServices& services, ZWindowSystem& system,
                          Done done) {
  for (int32_t i = 0; i < 500 && !done(); ++i) {
    services.Sync();
    services.WaitForEvent(10);
    platform::NativeEvent e;
    while (services.NextEvent(e)) system.WindowProc(e);
  }
  return done();
}

// A test window embedded in a 400 x 300 host window on another connection, as an editor inside
// a host, with the GUI object over its window system. Skips without a display.
class ZX11EmbeddedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = platform::x11::X11HostWindow::Open(nullptr, 400, 300);
    services = platform::x11::X11WindowServices::Open(nullptr);
    if (host == nullptr || services == nullptr) GTEST_SKIP() << "no X display";
    system = std::make_unique<ZWindowSystem>(*services);
    system->Initialize();
    gui = std::make_unique<ZWindows>(*system);
    editor.MakeNativeWindow(false, true);
    editor.SetNativeParent(host->Handle());
    system->ShowNormal(editor);
    services->Sync();
    editorHandle = system->GetNativeHandle(editor);
  }
  void TearDown() override {
    if (system != nullptr) system->DestroyNativeWindow(editor);
    gui.reset();
  }
  template <class Done>
  bool HandleEventsUntil(Done done) {
    return HandleX11EventsUntil(*services, *system, done);
  }

  std::unique_ptr<platform::x11::X11HostWindow> host;
  std::unique_ptr<platform::x11::X11WindowServices> services;
  std::unique_ptr<ZWindowSystem> system;
  std::unique_ptr<ZWindows> gui;
  ZTestWindow editor;
  platform::WindowHandle editorHandle = 0;
};
