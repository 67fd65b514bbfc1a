#pragma once

// Windows of a GUI module on the scripted window system: a 1920 x 1080 monitor whose work area
// ends at 1039, the module's root control as the parent of every window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/gui/ZStyleFixture.h"

// A control with a style zoom of its own that logs the hidden events and deferred events it
// gets ("name hidden", "name deferred").
class ZLoggedControl : public ZControl {
 public:
  ZLoggedControl(ZControl* parent, const char* name, std::vector<std::string>* log = nullptr)
      : ZControl(parent, ZString::FromUtf8(name)), log_(log) {
    changeEvents[2].AddListener(this, &ZLoggedControl::OnDeferred);
  }
  double StyleZoomX() const override { return zoom; }
  int32_t OnEvent(ZInputEvent& event) override {
    if (event.type == ZInputEvent::kWindowHidden && log_ != nullptr) {
      log_->push_back(id.ToUtf8() + " hidden");
    }
    if (event.type == ZInputEvent::kWindowActivated && log_ != nullptr) {
      log_->push_back(id.ToUtf8() + " activated");
    }
    return ZControl::OnEvent(event);
  }
  void OnDeferred(ZControlEventPayload*) {
    if (log_ != nullptr) log_->push_back(id.ToUtf8() + " deferred");
  }

  double zoom = 1.0;

 private:
  std::vector<std::string>* log_;
};

class ZWindowsTest : public ::testing::Test {
 protected:
  static constexpr platform::NativeRect kWorkArea{0, 0, 1919, 1039};

  void SetUp() override {
    fake.SetMonitors({{{0, 0, 1919, 1079}, kWorkArea, 96}});
    module = std::make_unique<ZWindowsModule>();
    module->Windows().styleFactory = [] { return TestStyle(); };
    module->InitializeGUI(nullptr, nullptr, &system);
  }
  void TearDown() override {
    ZEventQueue::Global().ExecutePendingEvents();
    controls.clear();
    ZEventQueue::Global().ExecutePendingEvents();
  }

  // A control under the root (a window without a native window yet) of the given size.
  ZLoggedControl& Control(const char* name, ZPoint extent = {200, 100}) {
    controls.push_back(std::make_unique<ZLoggedControl>(module->RootControl(), name, &log));
    ZLoggedControl& c = *controls.back();
    c.size = extent;
    // Sized by the tests, not by a layout pass over no content.
    c.SetFlag(ZControlFlag::AutoWidth, false);
    c.SetFlag(ZControlFlag::AutoHeight, false);
    return c;
  }
  // A native window, hidden, at (100, 100) (a position keeps the size as asked at zoom 1).
  ZLoggedControl& Window(const char* name, ZControl* owner = nullptr, ZPoint extent = {200, 100}) {
    ZLoggedControl& w = Control(name, extent);
    w.InitAsWindow(owner, ZString::FromUtf8(name), false, {100, 100}, extent, false);
    return w;
  }
  platform::WindowHandle Handle(ZControl& w) { return system.GetNativeHandle(w); }
  bool Shown(ZControl& w) { return fake.IsVisible(Handle(w)); }
  void Tick() { ZEventQueue::Global().ExecutePendingEvents(); }

  ZFontLibraryHold fonts;  // outlives the module's style
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  std::unique_ptr<ZWindowsModule> module;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<ZLoggedControl>> controls;
};
