// The product's Rack window, opened as its "RACK" button opens it, on a screen smaller than the
// window would be: it opens inside the screen's work area and its panel area scrolls, so that
// every control of the tallest panel (a modulator's, down to its shape's buttons) can be
// brought into view, at 1x and 2x; the wheel scrolls it with Ctrl, Alt or Shift held where the
// control under the pointer leaves such a wheel to it. On a screen that holds it the window
// shows the whole panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/rack/ZModulatorShapeDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackPanelArea.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZControlFlags.h"
#include "gui/ZNativeWindow.h"
#include "platform/WindowServices.h"
#include "tests/gui/ZPointerEvent.h"
#include "tests/product/ZProductOnAScreen.h"
#include "tests/product/ZFindShown.h"
#include "core/ZEvent.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZSignalGeneratorEditor.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/controls/ZTrackerBase.h"

namespace {

// The item's first modulator, depth first, or null.
ZRackTreeItem* FirstModulator(ZTreeItem& item) {
  for (int32_t i = 0; i < item.ChildCount(); ++i) {
    auto& child = static_cast<ZRackTreeItem&>(*item.GetChild(i));
    if (child.Modulator() != nullptr) return &child;
    if (ZRackTreeItem* below = FirstModulator(child)) return below;
  }
  return nullptr;
}

// The lowest and the rightmost end of the visible controls below the control, in window pixels.
ZPoint FarEnd(const ZControl& control) {
  ZPoint end{control.windowPosition.x + control.size.x, control.windowPosition.y + control.size.y};
  for (const ZControl* child : control.children) {
    if (!child->IsVisibleInTree()) continue;
    const ZPoint below = FarEnd(*child);
    end = {std::max(end.x, below.x), std::max(end.y, below.y)};
  }
  return end;
}

// The first visible control below the control (depth first) that is a T, or null.
template <class T>
T* FirstShown(ZControl& control) {
  for (ZControl* child : control.children) {
    if (!child->IsVisibleInTree()) continue;
    if (auto* found = dynamic_cast<T*>(child)) return found;
    if (T* below = FirstShown<T>(*child)) return below;
  }
  return nullptr;
}

class ProductRackScrolling : public ZProductOnAScreen {
 protected:
  void SetUp() override {
    ZProductOnAScreen::SetUp();
    root_->OpenRackWindow();
    rack_ = root_->GetRackWindow();
    ASSERT_NE(rack_, nullptr);
    rack_->Select(FirstModulator(rack_->RootItem()));
    rack_->Tick();
    ASSERT_NE(rack_->Panel(), nullptr);
  }
  void TearDown() override {
    if (rack_ != nullptr) {
      rack_->SetFlag(ZControlFlag::AutoSaveState, false);
      rack_->Close();
    }
    ZHostedProductEditor::TearDown();
  }
  // The panel area's middle, inside its bars, in window pixels.
  ZRect Middle() const {
    const ZRackPanelArea& area = rack_->PanelArea();
    return {area.windowPosition.x + area.clientRect.x1, area.windowPosition.y + area.clientRect.y1,
            area.windowPosition.x + area.clientRect.x2, area.windowPosition.y + area.clientRect.y2};
  }

  ZRackWindow* rack_ = nullptr;
};

using ProductRackOnASmallScreen = ProductRackScrolling;

TEST_P(ProductRackOnASmallScreen, TheWindowFitsTheScreenAndItsBarsReachTheWholePanel) {
  const ZScreenSize screen = GetParam();
  // Grown for the modulator's panel, the window stays on the screen.
  EXPECT_GE(rack_->position.x, 0);
  EXPECT_GE(rack_->position.y, 0);
  EXPECT_LE(rack_->position.x + rack_->size.x, screen.width);
  EXPECT_LE(rack_->position.y + rack_->size.y, screen.height);
  EXPECT_EQ(rack_->size.y, screen.height) << "the panel area takes what the screen has";
  // The tree keeps its width: every name shows whole.
  EXPECT_GE(rack_->Tree().size.x, rack_->Tree().minimalSize.x);
  ZRackPanelArea& area = rack_->PanelArea();
  ZScrollBar& down = *area.verticalBar;
  ZScrollBar& across = *area.horizontalBar;
  const ZControl& content = *area.content;
  const ZRect middle = Middle();
  const int32_t height = middle.y2 - middle.y1 + 1;
  // The bar's range is the whole panel's height, its page the middle's.
  ASSERT_TRUE(down.HasFlag(ZControlFlag::Enabled));
  EXPECT_EQ(down.GetMaximum(), content.minimalSize.y);
  EXPECT_EQ(down.GetPage(), height);
  EXPECT_EQ(content.size.y, content.minimalSize.y);
  EXPECT_EQ(content.windowPosition.x, middle.x1);
  EXPECT_EQ(content.windowPosition.y, middle.y1);
  EXPECT_GT(FarEnd(*rack_->Panel()).y, rack_->size.y) << "the panel's foot lies below the window";

  down.ScrollToEnd(true);
  across.ScrollToEnd(true);
  EXPECT_EQ(down.GetPosition(), content.minimalSize.y - height + 1);
  EXPECT_EQ(content.windowPosition.y, middle.y1 - down.GetPosition());
  EXPECT_EQ(content.windowPosition.x, middle.x1 - across.GetPosition());
  const ZPoint end = FarEnd(*rack_->Panel());
  EXPECT_LE(end.x, middle.x2 + 1);
  EXPECT_LE(end.y, middle.y2 + 1);
  // The shape's buttons, below the screen at first, are brought into the window.
  ZSignalGeneratorEditor* shape = nullptr;
  for (const auto& display : rack_->Panel()->Displays())
    if (auto* found = dynamic_cast<ZModulatorShapeDisplay*>(display.get())) shape = &found->Editor();
  ASSERT_NE(shape, nullptr);
  const ZControl* presets = FindShown(*shape, ZString("Presets"));
  ASSERT_NE(presets, nullptr);
  const ZPoint from{presets->windowPosition.x - content.windowPosition.x,
                    presets->windowPosition.y - content.windowPosition.y};
  down.ScrollIntoView(from.y, from.y + presets->size.y, true);
  across.ScrollIntoView(from.x, from.x + presets->size.x, true);
  EXPECT_GE(presets->windowPosition.x, middle.x1);
  EXPECT_GE(presets->windowPosition.y, middle.y1);
  EXPECT_LE(presets->windowPosition.y + presets->size.y, middle.y2 + 1);
  EXPECT_LE(presets->windowPosition.x + presets->size.x, middle.x2 + 1);
}

// What a wheel notch towards the user does over the panel with modifier keys held: over the
// panel's own background and over a knob (which leaves a modified wheel to its parents) any of
// Ctrl, Alt or Shift scrolls the panel down and the plain wheel does not (it turns the knob);
// a graph takes the plain wheel (its zoom), Shift and Ctrl (its own views) and leaves Alt to
// the panel. The window system reads the keys held, as for every wheel, when the notch comes.
TEST_P(ProductRackOnASmallScreen, AWheelNotchWithAModifierKeyScrollsThePanel) {
  ZModulePanel& panel = *rack_->Panel();
  ZRackPanelArea& area = rack_->PanelArea();
  ZScrollBar& down = *area.verticalBar;
  ZScrollBar& across = *area.horizontalBar;
  ASSERT_TRUE(down.HasFlag(ZControlFlag::Enabled));
  ZControl* knob = FirstShown<ZTrackerBase>(panel);
  ZControl* graph = FirstShown<ZGraphEditor>(panel);
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(graph, nullptr);
  const ZRect middle = Middle();
  // The control scrolled into view as a user brings it there, and the middle of its part in
  // view; for the panel's own background (null), a point of its top left part where no child
  // lies.
  const auto bringIntoView = [&](ZControl* control) {
    down.SetPosition(0, true);
    across.SetPosition(0, true);
    if (control == nullptr) {
      for (int32_t y = middle.y1; y < middle.y2; y += 4) {
        for (int32_t x = middle.x1; x < middle.x2; x += 4)
          if (rack_->FindDeepestChildAt({x, y}, false) == &panel) return ZPoint{x, y};
      }
      return ZPoint{-1, -1};
    }
    const ZControl& content = *area.content;
    const ZPoint from{control->windowPosition.x - content.windowPosition.x,
                      control->windowPosition.y - content.windowPosition.y};
    down.ScrollIntoView(from.y, from.y + control->size.y, true);
    across.ScrollIntoView(from.x, from.x + control->size.x, true);
    // A graph wider than the view shows a part of it.
    const ZPoint at = control->windowPosition;
    const ZRect shown{std::max(at.x, middle.x1), std::max(at.y, middle.y1),
                      std::min(at.x + control->size.x - 1, middle.x2),
                      std::min(at.y + control->size.y - 1, middle.y2)};
    return ZPoint{(shown.x1 + shown.x2) / 2, (shown.y1 + shown.y2) / 2};
  };
  struct Place {
    const char* name;
    ZControl* control;
    bool takesShiftAndCtrl;
  };
  const Place places[] = {
      {"background", nullptr, false}, {"knob", knob, false}, {"graph", graph, true}};
  struct Keys {
    const char* name;
    uint8_t modifiers;
  };
  const Keys keys[] = {{"none", 0},
                       {"Shift", platform::kModShift},
                       {"Ctrl", platform::kModCtrl},
                       {"Alt", platform::kModAlt}};
  const platform::WindowHandle handle = rack_->NativeRecord()->handle;
  for (const Place& place : places) {
    for (const Keys& held : keys) {
      SCOPED_TRACE(std::string(place.name) + ", " + held.name);
      const ZPoint at = bringIntoView(place.control);
      ASSERT_TRUE(middle.Contains(at)) << "not in view";
      const int32_t before = down.GetPosition();
      ASSERT_LT(before + down.GetPage(), down.GetMaximum()) << "no room below";
      fake_->SetModifierState(held.modifiers);
      fake_->SetCursorScreenPos(rack_->position.x + at.x, rack_->position.y + at.y);
      platform::NativeEvent notch =
          ZPointerEvent(platform::NativeEventKind::Wheel, handle, at, 0, held.modifiers);
      notch.wheel = -120;
      platform_->System().WindowProc(notch);
      ZEventQueue::Global().ExecutePendingEvents();
      const bool scrolls = held.modifiers == platform::kModAlt ||
                           (held.modifiers != 0 && !place.takesShiftAndCtrl);
      EXPECT_EQ(down.GetPosition() > before, scrolls)
          << "the bar went from " << before << " to " << down.GetPosition();
    }
  }
  fake_->SetModifierState(0);
}

// Each plug-in's panel in turn after the modulator's, which the screen cuts most: the tree keeps
// at least its minimal width and the panel area lies beside it, never over its captions.
TEST_P(ProductRackOnASmallScreen, TheTreeKeepsItsWidthBesideEachPanelThatOpens) {
  std::vector<ZRackTreeItem*> items;
  const std::function<void(ZRackTreeItem&)> collect = [&](ZRackTreeItem& item) {
    items.push_back(&item);
    for (int32_t i = 0; i < item.ChildCount(); ++i)
      collect(static_cast<ZRackTreeItem&>(*item.GetChild(i)));
  };
  collect(rack_->RootItem());
  const ZRackTree& tree = rack_->Tree();
  const ZRackPanelArea& area = rack_->PanelArea();
  for (ZRackTreeItem* item : items) {
    SCOPED_TRACE(item->CaptionText().ToUtf8());
    rack_->Select(item);
    rack_->Tick();
    EXPECT_GE(tree.size.x, tree.minimalSize.x);
    EXPECT_GE(area.windowPosition.x, tree.windowPosition.x + tree.size.x)
        << "the panel area covers the tree's right edge";
    EXPECT_LE(area.windowPosition.x + area.size.x, rack_->size.x);
  }
}

// 1280 by 1024 pixels at 1x and at 2x; at 2x the panel is wider than the screen too.
constexpr ZScreenSize kSmallScreens[] = {{1, 1280, 1024}, {2, 1280, 1024}};
INSTANTIATE_TEST_SUITE_P(Screens, ProductRackOnASmallScreen, ::testing::ValuesIn(kSmallScreens),
                         [](const ::testing::TestParamInfo<ZScreenSize>& info) {
                           return std::to_string(info.param.scale) + "x";
                         });

using ProductRackOnALargeScreen = ProductRackScrolling;

// The window is as wide as the panel asks and keeps the height that the root's taller panel gave
// it when it opened (a window that may be resized keeps a size above its minimum).
TEST_P(ProductRackOnALargeScreen, TheWindowShowsTheWholePanelWithoutScrolling) {
  ZRackPanelArea& area = rack_->PanelArea();
  EXPECT_FALSE(area.verticalBar->HasFlag(ZControlFlag::Enabled));
  EXPECT_FALSE(area.horizontalBar->HasFlag(ZControlFlag::Enabled));
  const ZRect middle = Middle();
  EXPECT_EQ(area.content->windowPosition.x, middle.x1);
  EXPECT_EQ(area.content->windowPosition.y, middle.y1);
  const ZPoint end = FarEnd(*rack_->Panel());
  EXPECT_LE(end.x, middle.x2 + 1);
  EXPECT_LE(end.y, middle.y2 + 1);
  EXPECT_EQ(rack_->size.x, rack_->minimalSize.x);
  EXPECT_GT(rack_->size.y, rack_->minimalSize.y);
}

constexpr ZScreenSize kLargeScreens[] = {{1, 1920, 4000}, {2, 3840, 8000}};
INSTANTIATE_TEST_SUITE_P(Screens, ProductRackOnALargeScreen, ::testing::ValuesIn(kLargeScreens),
                         [](const ::testing::TestParamInfo<ZScreenSize>& info) {
                           return std::to_string(info.param.scale) + "x";
                         });

}  // namespace
