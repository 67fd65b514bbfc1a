// The rack window of the product's own editor, opened as its "rack" button opens it, in a host's
// window: one panel of every module kind of the default rack (and a modulator's), each with a
// control for every registered parameter and every label in the row of its own control.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZMacroControlsDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZInputEvent.h"
#include "gui/ZNativeWindow.h"
#include "gui/layouts/ZGridLayout.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "tests/gui/ZPointerEvent.h"
#include "tests/product/ZHostedProductEditor.h"
#include "widgets/lists/ZTreeControl.h"

namespace {

void ForEachRackItem(ZTreeItem& item, const std::function<void(ZRackTreeItem&)>& visit) {
  visit(static_cast<ZRackTreeItem&>(item));
  for (int32_t i = 0; i < item.ChildCount(); ++i) ForEachRackItem(*item.GetChild(i), visit);
}

using ProductRackPanels = ZHostedProductEditor;

// The grid cell (row, column) that holds the control, or (-1, -1).
std::pair<int32_t, int32_t> GridCellOf(const ZGridLayout& grid, const ZControl& control) {
  for (int32_t r = 0; r < grid.Rows(); ++r)
    for (int32_t c = 0; c < grid.Columns(); ++c)
      if (grid.CellAt(r, c) == &control) return {r, c};
  return {-1, -1};
}

// The labels of the panel that do not stand in the row of their own control, right before it
// and level with it.
std::vector<std::string> MisplacedLabels(const ZModulePanel& panel) {
  std::vector<std::string> misplaced;
  for (const ZModulePanel::Entry& entry : panel.Entries()) {
    const ZControl* label = entry.control->attachedLabel;
    if (label == nullptr) continue;
    const auto* grid = dynamic_cast<const ZGridLayout*>(
        entry.control->parent->layouts.empty() ? nullptr : entry.control->parent->layouts.back().get());
    const auto [row, column] = grid != nullptr ? GridCellOf(*grid, *label) : std::pair{-1, -1};
    const ZControl* beside = grid != nullptr ? grid->CellAt(row, column + 1) : nullptr;
    // Laid out, the label stands level with its control: its middle within the control's rows.
    const int32_t middle = label->position.y + label->size.y / 2;
    const bool level = !entry.control->IsVisibleInTree() ||
                       (middle >= entry.control->position.y &&
                        middle < entry.control->position.y + entry.control->size.y);
    if (beside == entry.control && level) continue;
    std::string other = "nothing";
    for (const ZModulePanel::Entry& e : panel.Entries())
      if (e.control == beside) other = e.parameter->GetKey().ToUtf8();
    misplaced.push_back(entry.parameter->GetKey().ToUtf8() + " beside " + other);
  }
  return misplaced;
}

TEST_F(ProductRackPanels, EveryModuleKindsPanelPutsEachLabelBesideItsOwnParametersControl) {
  root_->OpenRackWindow();
  ZRackWindow* rack = root_->GetRackWindow();
  ASSERT_NE(rack, nullptr);
  // The first item of every module kind, and the first modulator.
  std::map<std::string, ZRackTreeItem*> kinds;
  ForEachRackItem(rack->RootItem(), [&](ZRackTreeItem& item) {
    const ZAudioPlugin& plugin = item.Plugin();
    const std::string kind = item.Modulator() != nullptr ? "modulator" : typeid(plugin).name();
    kinds.emplace(kind, &item);
  });
  ASSERT_GE(kinds.size(), 15u);
  int32_t labels = 0;
  size_t misplaced = 0;
  for (const auto& [kind, item] : kinds) {
    SCOPED_TRACE(item->CaptionText().ToUtf8());
    rack->Select(item);
    rack->UpdateLayout();
    const ZModulePanel* panel = rack->Panel();
    ASSERT_NE(panel, nullptr);
    const std::vector<ZParameter*> parameters =
        item->Modulator() != nullptr
            ? ZModulePanel::ModulatorParameters(item->Plugin(), *item->Modulator())
            : item->Plugin().GetRegisteredParameters();
    for (const ZParameter* parameter : parameters)
      EXPECT_NE(panel->ControlOf(*parameter), nullptr) << parameter->GetKey().ToUtf8();
    for (const ZModulePanel::Entry& entry : panel->Entries())
      if (entry.control->attachedLabel != nullptr && entry.control->attachedLabel->size.y > 0)
        ++labels;
    const std::vector<std::string> wrong = MisplacedLabels(*panel);
    misplaced += wrong.size();
    for (const std::string& text : wrong) ADD_FAILURE() << text;
  }
  EXPECT_EQ(misplaced, 0u);
  EXPECT_GT(labels, 200) << "labels laid out";
}

// On a screen tall enough for the rack's own panel with all its macro controls.
class ProductRackMacroControls : public ZHostedProductEditor {
 protected:
  void SetUp() override {
    fake_->SetMonitors({{{0, 0, 1919, 7999}, {0, 0, 1919, 7999}, 96}});
    ZHostedProductEditor::SetUp();
  }
};

// The rack's own panel shows its macro controls: a drag over a meter macro's knob leaves its
// value, which the meter pass sets from its source, alone; a drag over a plain macro's knob
// moves it.
TEST_F(ProductRackMacroControls, AMeterKnobTakesNoDrag) {
  root_->OpenRackWindow();
  ZRackWindow& rack = *root_->GetRackWindow();
  rack.Select(&rack.RootItem());
  rack.Tick();
  ASSERT_NE(rack.Panel(), nullptr);
  const ZMacroControlsDisplay* macros = nullptr;
  for (const auto& display : rack.Panel()->Displays())
    if (auto* found = dynamic_cast<const ZMacroControlsDisplay*>(display.get())) macros = found;
  ASSERT_NE(macros, nullptr);
  ZMultiParameter* meter = nullptr;
  ZMultiParameter* plain = nullptr;
  for (const auto& part : product_->MultiParameterList) {
    auto* mp = dynamic_cast<ZMultiParameter*>(part.get());
    if (mp == nullptr || macros->ControlOf(*mp) == nullptr) continue;
    const bool isMeter = mp->GetMode() == ZMultiParameter::kModeMeter;
    if (isMeter && meter == nullptr) meter = mp;
    if (!isMeter && mp->IsContinuous() && plain == nullptr) plain = mp;
  }
  ASSERT_NE(meter, nullptr);
  ASSERT_NE(plain, nullptr);
  const platform::WindowHandle window = rack.NativeRecord()->handle;
  const auto mouse = [&](platform::NativeEventKind kind, ZPoint at, uint8_t buttons) {
    fake_->SetCursorScreenPos(at.x, at.y);
    platform::NativeEvent event = ZPointerEvent(kind, window, at, 0, buttons);
    platform_->System().WindowProc(event);
    ZEventQueue::Global().ExecutePendingEvents();
  };
  for (ZMultiParameter* mp : {meter, plain}) {
    ZControl& knob = *macros->ControlOf(*mp);
    SCOPED_TRACE(knob.id.ToUtf8());
    ASSERT_TRUE(knob.IsVisibleInTree());
    ASSERT_LT(knob.windowPosition.y + knob.size.y, rack.size.y);
    const double before = mp->Value.GetNormalized();
    // The middle of the dial, left of the value text.
    const ZPoint from{knob.windowPosition.x + knob.size.y / 2,
                      knob.windowPosition.y + knob.size.y / 2};
    mouse(platform::NativeEventKind::MouseMove, from, 0);
    mouse(platform::NativeEventKind::ButtonDown, from, 0);
    for (int32_t step = 1; step <= 4; ++step) {
      fake_->Advance(20);
      mouse(platform::NativeEventKind::MouseMove, {from.x + 10 * step, from.y - 10 * step},
            ZInputEvent::kLeftButton);
    }
    mouse(platform::NativeEventKind::ButtonUp, {from.x + 40, from.y - 40}, 0);
    if (mp == meter)
      EXPECT_DOUBLE_EQ(mp->Value.GetNormalized(), before);
    else
      EXPECT_GT(mp->Value.GetNormalized(), before + 0.01);
  }
}

}  // namespace
