// The rack window of the product's own editor, opened as its "rack" button opens it, in a host's
// window: one panel of every module kind of the default rack (and a modulator's), each with a
// control for every registered parameter and every label in the row of its own control.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZLiveMeterBar.h"
#include "editor/rack/ZMacroControlsDisplay.h"
#include "editor/rack/ZModuleMetersDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZRackTreeItem.h"
#include "editor/rack/ZRackWindow.h"
#include "gui/ZInputEvent.h"
#include "gui/ZNativeWindow.h"
#include "gui/layouts/ZGridLayout.h"
#include "plugin/containers/ZAudioPluginModuleHost.h"
#include "plugin/containers/ZModuleRecord.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "tests/gui/ZPointerEvent.h"
#include "tests/product/ZHostedProductEditor.h"
#include "widgets/controls/ZPanel.h"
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

// Plays `blocks` blocks of 512 samples of a 1 kHz sine of the given peak (0: silence) through
// the product, in stereo at 48 kHz, as a host's audio thread does.
void Play(CustomPlugin& product, float peak, int32_t blocks) {
  constexpr int32_t kBlock = 512;
  product.SetSampleRate(48000.0);
  product.HostMaxBlockSize = kBlock;
  product.SetChannelCount(2);
  product.Setup();
  const auto stride = static_cast<size_t>(product.GetChannelStride());
  std::vector<std::vector<float>> in(stride, std::vector<float>(kBlock)), out = in;
  std::vector<float*> inputs, outputs;
  for (size_t c = 0; c < stride; ++c) {
    inputs.push_back(in[c].data());
    outputs.push_back(out[c].data());
  }
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < kBlock; ++i)
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
          peak * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * (b * kBlock + i) / 48000.0));
    ZTransportInfo info;
    info.SamplePosition = static_cast<int64_t>(b) * kBlock;
    product.ProcessBlock(inputs.data(), outputs.data(), kBlock, info);
  }
}

// The record of a module of the rack, or null for a plug-in that is none.
const ZModuleRecord* RecordOf(const ZAudioPlugin& plugin) {
  auto* owner = dynamic_cast<ZAudioPluginModuleHost*>(plugin.Parent);
  if (owner == nullptr) return nullptr;
  for (int32_t i = 0; i < static_cast<int32_t>(owner->Modules.size()); ++i)
    if (owner->RecordAt(i).Plugin.get() == &plugin) return &owner->RecordAt(i);
  return nullptr;
}

const ZModuleMetersDisplay* MetersOf(const ZModulePanel& panel) {
  for (const auto& display : panel.Displays())
    if (auto* meters = dynamic_cast<const ZModuleMetersDisplay*>(display.get())) return meters;
  return nullptr;
}

// Every module's panel shows the input and output meters its container measures for it, at the
// right of its displays and groups; at each tick the bars take the levels the audio side
// published, rising with a loud signal and falling back with a quiet one. The rack's own panel
// and a modulator's have no module meters.
TEST_F(ProductRackPanels, EveryModulePanelShowsItsInputAndOutputMetersLive) {
  root_->OpenRackWindow();
  ZRackWindow& rack = *root_->GetRackWindow();
  ZRackTreeItem* first = nullptr;
  int32_t modules = 0;
  ForEachRackItem(rack.RootItem(), [&](ZRackTreeItem& item) {
    rack.Select(&item);
    const ZModuleMetersDisplay* meters = MetersOf(*rack.Panel());
    const ZModuleRecord* record = item.Modulator() == nullptr ? RecordOf(item.Plugin()) : nullptr;
    SCOPED_TRACE(item.CaptionText().ToUtf8());
    if (record == nullptr) {
      EXPECT_EQ(meters, nullptr);
      return;
    }
    ++modules;
    ASSERT_NE(meters, nullptr);
    ASSERT_EQ(meters->Meters().size(), 2u);
    EXPECT_EQ(meters->Meters()[0].parameter, &record->MeterIn);
    EXPECT_EQ(meters->Meters()[1].parameter, &record->MeterOut);
    EXPECT_TRUE(meters->View().IsVisibleInTree());
    // Beside the displays and the groups, never above them: those keep all their height.
    const ZControl& view = meters->View();
    std::vector<const ZControl*> beside{&rack.Panel()->DisplaySlot()};
    for (const ZModulePanel::Group& group : rack.Panel()->Groups()) beside.push_back(group.panel);
    for (const ZControl* control : beside) {
      EXPECT_GE(view.windowPosition.x, control->windowPosition.x + control->size.x)
          << control->id.ToUtf8();
    }
    if (first == nullptr && record->Plugin->Parent == product_.get()) first = &item;
  });
  EXPECT_GE(modules, 15);
  ASSERT_NE(first, nullptr);

  rack.Select(first);
  const ZModuleRecord& record = *RecordOf(first->Plugin());
  const auto bars = [&] {
    rack.Tick();
    const auto& meters = MetersOf(*rack.Panel())->Meters();
    return std::pair{meters[0].bar->Shown(), meters[1].bar->Shown()};
  };
  EXPECT_EQ(bars(), (std::pair{0.0, 0.0}));
  Play(*product_, 0.5f, 8);
  const auto [in, out] = bars();
  // The linear meter holds the square root of the peak: about 0.707 for a peak of 0.5.
  EXPECT_NEAR(in, std::sqrt(0.5), 0.02);
  EXPECT_DOUBLE_EQ(in, record.MeterIn.GetValue().ValueToNormalized(record.MeterIn.GetProcessing()));
  EXPECT_GT(out, 0.05);
  EXPECT_DOUBLE_EQ(out, record.MeterOut.GetValue().ValueToNormalized(record.MeterOut.GetProcessing()));
  // A quiet signal: the bars fall with the meters' decay, to the square root of its peak.
  Play(*product_, 0.02f, 200);
  const auto [quietIn, quietOut] = bars();
  EXPECT_NEAR(quietIn, std::sqrt(0.02), 0.02);
  EXPECT_LT(quietOut, out / 2);
}

// A macro control in meter mode is a meter bar that follows its multiparameter as the meter pass
// moves it; the other macros keep their knobs and menus.
TEST_F(ProductRackMacroControls, AMeterMacroIsABarThatFollowsItsSource) {
  root_->OpenRackWindow();
  ZRackWindow& rack = *root_->GetRackWindow();
  rack.Select(&rack.RootItem());
  rack.Tick();
  const ZMacroControlsDisplay* macros = nullptr;
  for (const auto& display : rack.Panel()->Displays())
    if (auto* found = dynamic_cast<const ZMacroControlsDisplay*>(display.get())) macros = found;
  ASSERT_NE(macros, nullptr);
  std::vector<ZMultiParameter*> meters;
  for (const auto& part : product_->MultiParameterList) {
    auto* mp = dynamic_cast<ZMultiParameter*>(part.get());
    if (mp == nullptr || macros->ControlOf(*mp) == nullptr) continue;
    const bool isMeter = mp->GetMode() == ZMultiParameter::kModeMeter;
    EXPECT_EQ(dynamic_cast<ZLiveMeterBar*>(macros->ControlOf(*mp)) != nullptr, isMeter)
        << mp->Value.GetName(false).ToUtf8();
    if (isMeter) meters.push_back(mp);
  }
  ASSERT_FALSE(meters.empty());
  Play(*product_, 0.5f, 8);
  rack.Tick();
  bool moved = false;
  for (ZMultiParameter* mp : meters) {
    const auto& bar = static_cast<const ZLiveMeterBar&>(*macros->ControlOf(*mp));
    EXPECT_DOUBLE_EQ(bar.Shown(), std::clamp(mp->EditorNormalizedValue(), 0.0, 1.0));
    moved = moved || bar.Shown() > 0.0;
  }
  EXPECT_TRUE(moved) << "a meter shows the signal";
}

}  // namespace
