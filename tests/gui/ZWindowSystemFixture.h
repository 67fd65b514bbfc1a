#pragma once

#include <gtest/gtest.h>

#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "ZTestWindow.h"
#include "tests/gui/ZPointerEvent.h"

// A window system on scripted services with one top-level window at (10, 20).
class ZWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.Initialize();
    system.CreateNativeWindow(window, ZString("Test"), false, {10, 20}, window.size, false);
    handle = system.GetNativeHandle(window);
  }

  platform::NativeEvent Event(platform::NativeEventKind kind, int32_t x = 5, int32_t y = 6) {
    return ZPointerEvent(kind, handle, {x, y});
  }
  int64_t Send(platform::NativeEvent e) { return system.WindowProc(e); }
  std::vector<int32_t> SeenTypes(const ZTestWindow& w) const {
    std::vector<int32_t> types;
    for (const auto& s : w.seen) types.push_back(s.type);
    return types;
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZTestWindow window;
  platform::WindowHandle handle = 0;
};
