#pragma once

// A window of boxes on the scripted window system, with the GUI object ticking it: each box
// paints a colour (alpha-blended, so a part painted twice or out of order shows) and records
// its paints.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

struct ZPaintRecord {
  std::string name;
  ZRect clip;  // control pixels
};

class ZBox : public ZControl {
 public:
  ZBox(ZControl* parent, std::string boxName, std::vector<ZPaintRecord>& log, uint32_t argb)
      : ZControl(parent, ZString::FromUtf8(boxName)), name(std::move(boxName)), color(argb),
        log_(log) {}

  void Paint(ZDrawer& drawer) override {
    log_.push_back({name, drawer.GetClipRect()});
    if (onPaint) onPaint();
    ZBitmap solid(ZSize{size.x, size.y});
    solid.Fill(color);
    drawer.BitBlt(ZRect{0, 0, size.x - 1, size.y - 1}, solid, ZPoint{0, 0}, 255,
                  ZBlendModes::AlphaBlend);
  }

  std::string name;
  uint32_t color;
  std::function<void()> onPaint;

 private:
  std::vector<ZPaintRecord>& log_;
};

class ZPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.Initialize();
    root = std::make_unique<ZBox>(nullptr, "root", painted, 0xFF204060u);
    root->size = {120, 90};
  }
  void TearDown() override { root.reset(); }

  ZBox& Add(ZControl& parent, const char* name, ZPoint at, ZPoint extent,
            uint32_t argb = 0x80C08040u) {
    auto* box = new ZBox(&parent, name, painted, argb);  // owned by its parent
    box->position = at;
    box->size = extent;
    return *box;
  }

  // What the layout pass leaves: window positions and visible rectangles.
  static void Place(ZControl& control) {
    if (control.parent == nullptr) {
      control.windowPosition = {0, 0};
      control.visibleRect = ZRect{0, 0, control.size.x - 1, control.size.y - 1};
    }
    for (ZControl* child : control.children) {
      const ZPoint at = child->position;
      child->windowPosition = {control.windowPosition.x + at.x, control.windowPosition.y + at.y};
      const ZRect inParent =
          ZRect{at.x, at.y, at.x + child->size.x - 1, at.y + child->size.y - 1}.Intersect(
              control.visibleRect);
      child->visibleRect = inParent.IsEmpty() ? ZRect{}
                                              : ZRect{inParent.x1 - at.x, inParent.y1 - at.y,
                                                      inParent.x2 - at.x, inParent.y2 - at.y};
      Place(*child);
    }
  }

  // Opens the window and lets it paint its first frame.
  void Open() {
    system.CreateNativeWindow(*root, ZString("Paint"), false, {0, 0}, root->size, false);
    root->SetFlag(ZControlFlag::WindowLaidOut, true);
    Place(*root);
    handle = system.GetNativeHandle(*root);
    root->Invalidate();
    Tick();
    painted.clear();
  }

  void Tick() {
    fake.Advance(windows.TickPeriod());
    system.Timers().RunDue(fake.NowMs());
    system.ProcessPendingMessages();
  }

  ZBitmap& Buffer() { return root->NativeRecord()->backBuffer; }

  std::vector<std::string> PaintedNames() const {
    std::vector<std::string> names;
    for (const auto& p : painted) names.push_back(p.name);
    return names;
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::vector<ZPaintRecord> painted;
  std::unique_ptr<ZBox> root;
  platform::WindowHandle handle = 0;
};
