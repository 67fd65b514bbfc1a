#include "gui/ZWindowPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ZControl.h"
#include "tests/gui/ZPaintFixture.h"

namespace {

// A box that also notes its style background.
class ZBackgroundBox : public ZBox {
 public:
  using ZBox::ZBox;
  bool PaintStyleBackground(ZDrawer&) override {
    backgrounds.push_back(name);
    return true;
  }
  std::vector<std::string> backgrounds;
};

TEST(ZWindowPainter, InvalidationsInsideTheDirtyRectangleChangeNothing) {
  ZControl window(nullptr, ZString("w"));
  window.visibleRect = ZRect{0, 0, 99, 99};
  ZControl child(&window, ZString("c"));
  child.windowPosition = {10, 10};
  ZWindowPainter painter;
  EXPECT_TRUE(painter.AddDirtyRect(child, ZRect{0, 0, 9, 9}));
  EXPECT_EQ(child.dirtyArea.dirtyRect, (ZRect{0, 0, 9, 9}));
  EXPECT_EQ(window.dirtyArea.dirtyRect, (ZRect{10, 10, 19, 19}));
  // Held already: false, and the window's rectangle and flags stay too.
  window.dirtyArea.dirty = 0;
  EXPECT_FALSE(painter.AddDirtyRect(child, ZRect{2, 2, 5, 5}));
  EXPECT_EQ(window.dirtyArea.dirty, 0);
  EXPECT_EQ(window.dirtyArea.dirtyRect, (ZRect{10, 10, 19, 19}));
  // An empty rectangle outside leaves both rectangles but still sets the dirty flags.
  child.dirtyArea.dirty = 0;
  EXPECT_TRUE(painter.AddDirtyRect(child, ZRect{50, 50, 40, 40}));
  EXPECT_EQ(child.dirtyArea.dirtyRect, (ZRect{0, 0, 9, 9}));
  EXPECT_EQ(child.dirtyArea.dirty, 1);
  EXPECT_EQ(window.dirtyArea.dirtyRect, (ZRect{10, 10, 19, 19}));
  EXPECT_EQ(window.dirtyArea.dirty, 1);
  // Without forwarding only the control's rectangle grows.
  ZWindowPainter own(false);
  EXPECT_TRUE(own.AddDirtyRect(child, ZRect{0, 0, 30, 30}));
  EXPECT_EQ(child.dirtyArea.dirtyRect, (ZRect{0, 0, 30, 30}));
  EXPECT_EQ(window.dirtyArea.dirtyRect, (ZRect{10, 10, 19, 19}));
}

TEST_F(ZPaintTest, PaintControlSkipsEmptyControlsAndPaintsCollapsedOnesBackgroundOnly) {
  auto* empty = new ZBackgroundBox(root.get(), "empty", painted, 0xFF0000FFu);
  auto* collapsed = new ZBackgroundBox(root.get(), "collapsed", painted, 0xFF00FF00u);
  empty->controlType = ZControl::kEmpty;
  for (ZControl* c : {static_cast<ZControl*>(empty), static_cast<ZControl*>(collapsed)}) {
    c->size = {20, 20};
  }
  Open();
  collapsed->SetCollapsedState(true);
  painted.clear();
  collapsed->backgrounds.clear();
  ZWindowPainter& painter = *root->Painter();
  painter.PaintControl(*empty, ZRect{0, 0, 19, 19});
  painter.PaintControl(*collapsed, ZRect{0, 0, 19, 19});
  EXPECT_TRUE(empty->backgrounds.empty());
  EXPECT_EQ(collapsed->backgrounds, std::vector<std::string>{"collapsed"});
  EXPECT_TRUE(painted.empty());
}

}  // namespace
