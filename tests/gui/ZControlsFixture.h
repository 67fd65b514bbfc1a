#pragma once
// Standard controls in a window of the scripted window system, with the GUI object and the fake
// clock: a base style ("LabelSpace" 6) whose fonts 0 and 1 are the bundled face at 12 pixels, a
// 300 x 200 window laid out by hand, a drawer of set colours and a log of controls' events.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/draw/ZBundledFace.h"
#include "tests/gui/ZStyleFixture.h"

// A bitmap drawer whose colours are set by the test instead of a style.
class ZColorDrawer : public ZDrawerToZBitmap {
 public:
  explicit ZColorDrawer(ZBitmap& target, ZStyle* style = nullptr, const ZControl* control = nullptr)
      : ZDrawerToZBitmap(&target, style, control, 1) {}
  uint32_t& GetColor(uint32_t& color, int32_t index) override {
    color = colors[static_cast<size_t>(index) % 10];
    return color;
  }
  uint32_t colors[10] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                         0xFFFFFFFFu, 0xFF000000u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u};
};

inline bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  const int64_t n = int64_t{a.Width()} * a.Height();
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels(), a.Pixels() + n, b.Pixels());
}

// Notes what it hears, with the fake clock's time.
class ZEventLog : public ZEventLinks {
 public:
  explicit ZEventLog(ZFakeWindowServices& clock) : clock_(clock) {}
  void OnClick(ZClickEventPayload*) { entries.push_back("click"); times.push_back(clock_.NowMs()); }
  void OnChange(ZControlEventPayload*) { entries.push_back("change"); }
  // Delivers what is pending.
  std::vector<std::string> Take() {
    ZEventQueue::Global().ExecutePendingEvents();
    std::vector<std::string> out;
    out.swap(entries);
    return out;
  }
  std::vector<std::string> entries;
  std::vector<uint64_t> times;

 private:
  ZFakeWindowServices& clock_;
};

class ZControlsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ZFont::AddLibraryRef(); }
  static void TearDownTestSuite() { ZFont::ReleaseLibraryRef(); }

  void SetUp() override {
    style.SetResources(StyleLibrary(std::string(R"(<style LabelSpace="6">)") + kTestStyleFonts +
                                    "</style>"));
    style.Initialize(nullptr);
    LoadBundledFace(style.fonts[0], 12.0);
    LoadBundledFace(style.fonts[1], 12.0);
    system.Initialize();
    root = std::make_unique<ZControl>(nullptr, ZString("root"));
    root->ownStyle = &style;
    root->size = {300, 200};
  }
  void TearDown() override {
    ZEventQueue::Global().ExecutePendingEvents();
    root.reset();
    ZEventQueue::Global().ExecutePendingEvents();
  }

  // Places a child of the root at a position with a size: what the layout pass would leave.
  static void Place(ZControl& control, ZPoint at, ZPoint extent) {
    control.position = at;
    control.windowPosition = at;
    control.size = extent;
    control.clientRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
    control.visibleRect = control.clientRect;
  }
  // Opens the root's native window.
  void Open() {
    system.CreateNativeWindow(*root, ZString("Controls"), false, {0, 0}, root->size, false);
    root->SetFlag(ZControlFlag::WindowLaidOut, true);
    root->visibleRect = ZRect{0, 0, root->size.x - 1, root->size.y - 1};
  }
  static ZInputEvent Event(int32_t type, ZPoint point = {}, uint8_t modifiers = 0,
                           uint32_t key = 0) {
    ZInputEvent e;
    e.type = type;
    e.point = point;
    e.modifiers = modifiers;
    e.keyCode = key;
    return e;
  }

  ZStyle style;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::unique_ptr<ZControl> root;
};
