#include "views/shapes/ZBarLayerBase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "draw/ZDrawer.h"
#include "gui/ZGuiRightClickSwap.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

constexpr uint8_t kChordKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
// Value change per pixel of a fine drag, as a share of the range.
constexpr double kFineStep = 0.001;

int32_t Pixel(double position) noexcept { return static_cast<int32_t>(std::lround(position)); }

int32_t PointerOf(const ZInputEvent& event) noexcept {
  return static_cast<int32_t>(std::min<uint32_t>(event.synthesized, ZBarLayerBase::kPointerCount - 1));
}

}  // namespace

bool ZBarLayerBase::HasRoomForBars() const noexcept {
  const int32_t n = BarCount();
  if (n < 1) return false;
  const double along = (BarFlags & kHorizontal) != 0 ? ToPixelX(1.0) - ToPixelX(0.0)
                                                     : ToPixelY(0.0) - ToPixelY(1.0);
  return along / n >= 1.0;
}

ZBarLayerBase::BarSpan ZBarLayerBase::SpanOf(int32_t index) const noexcept {
  const double n = BarCount();
  const double f0 = index / n;
  const double f1 = (index + 1) / n;
  if ((BarFlags & kHorizontal) != 0) return {Pixel(ToPixelX(f0)), Pixel(ToPixelX(f1))};
  // Bars along y grow upwards: the first bar is the lowest.
  return {Pixel(ToPixelY(f1)) + 1, Pixel(ToPixelY(f0)) + 1};
}

ZRect ZBarLayerBase::BarRect(int32_t index, double value) const noexcept {
  BarSpan s = SpanOf(index);
  if (s.to - s.from >= 3) {
    ++s.from;
    --s.to;
  }
  const double range = Maximum - Minimum;
  const double f0 = range != 0.0 ? (DefaultValue - Minimum) / range : 0.0;
  const double f1 = range != 0.0 ? (value - Minimum) / range : 0.0;
  if ((BarFlags & kHorizontal) != 0) {
    const int32_t a = Pixel(ToPixelY(f0));
    const int32_t b = Pixel(ToPixelY(f1));
    return {s.from, std::min(a, b), s.to - 1, std::max(a, b)};
  }
  const int32_t a = Pixel(ToPixelX(f0));
  const int32_t b = Pixel(ToPixelX(f1));
  return {std::min(a, b), s.from, std::max(a, b), s.to - 1};
}

ZRect ZBarLayerBase::ColumnRect(int32_t index) const noexcept {
  const BarSpan s = SpanOf(index);
  if ((BarFlags & kHorizontal) != 0)
    return {s.from, Pixel(ToPixelY(1.0)), s.to - 1, Pixel(ToPixelY(0.0))};
  return {Pixel(ToPixelX(0.0)), s.from, Pixel(ToPixelX(1.0)), s.to - 1};
}

ZRect ZBarLayerBase::InnerPlot(const ZGraphEditor& editor) noexcept {
  const ZRect& p = editor.PlotRect;
  return {p.x1 + 1, p.y1 + 1, p.x2 - 1, p.y2 - 1};
}

uint32_t ZBarLayerBase::BarColor(ZDrawer& drawer, int32_t index) const {
  uint32_t color = 0;
  drawer.GetColor(color, index);
  const uint32_t alpha = (((color >> 24) + 1) * AlphaFactor) >> 8;
  return (alpha << 24) | (color & 0xFFFFFFu);
}

int32_t ZBarLayerBase::BarAt(ZPoint point) const noexcept {
  const int32_t n = BarCount();
  const double position =
      (BarFlags & kHorizontal) != 0 ? FromPixelX(point.x) : FromPixelY(point.y);
  const double bar = std::trunc(n * position);
  return bar < 0.0 || bar >= n ? -1 : static_cast<int32_t>(bar);
}

double ZBarLayerBase::ValueFraction(ZPoint point) const noexcept {
  return (BarFlags & kHorizontal) != 0 ? FromPixelY(point.y) : FromPixelX(point.x);
}

double ZBarLayerBase::Quantize(double value) const noexcept {
  double v = std::clamp(value, Minimum, Maximum);
  const double range = Maximum - Minimum;
  if (QuantizationLevels > 1 && range != 0.0) {
    const double q = QuantizationLevels - 1;
    v = Minimum + std::nearbyint((v - Minimum) * q / range) * range / q;
  }
  return v;
}

void ZBarLayerBase::StoreBar(ZControl& control, int32_t index, double value) {
  SetValue(index, value);
  ZBarEditEvent payload{nullptr, this, nullptr, index};
  ValueEvent.ExecuteImmediately(&payload);
  control.Invalidate();
}

void ZBarLayerBase::ResetToDefault(ZControl& control, int32_t index) {
  if (index < 0 || index >= BarCount()) return;
  ApplySelectedType(index);
  StoreBar(control, index, DefaultValue);
}

bool ZBarLayerBase::Edit(ZGraphEditor& editor, const ZInputEvent& event, PointerState& state) {
  const bool fine = (event.modifiers & ZInputEvent::kCtrl) != 0;
  int32_t index = BarAt(event.point);
  if (fine && state.fixedIndex >= 0) index = state.fixedIndex;
  if (index < 0) return false;
  double value;
  if (fine) {
    state.fixedIndex = index;
    const int32_t moved = (BarFlags & kHorizontal) != 0 ? lastPoint_.y - event.point.y
                                                        : event.point.x - lastPoint_.x;
    if (moved == 0) return true;
    value = std::clamp(GetValue(index) + moved * kFineStep * (Maximum - Minimum), Minimum, Maximum);
    lastPoint_ = editor.WarpCursor(lastPoint_, event.point, event.synthesized != 0);
  } else {
    value = Quantize(Minimum + (Maximum - Minimum) * ValueFraction(event.point));
  }
  ApplySelectedType(index);
  StoreBar(editor, index, value);
  return true;
}

std::vector<ZBarLayerBase::MenuItem> ZBarLayerBase::MenuItems(const ZControl& editor) {
  std::vector<MenuItem> items{{"Default value", "Resets the parameter to its default value.",
                               kResetIcon, kDefaultValueCommand}};
  if (!editor.helpText.IsEmpty())
    items.push_back({"Help", "Displays information about the parameter.", kHelpIcon, kHelpCommand});
  return items;
}

void ZBarLayerBase::ShowMenu(ZGraphEditor& editor, int32_t index) {
  ZMenu menu(&editor, ZString("BarMenu"));
  for (const MenuItem& item : MenuItems(editor)) {
    menu.AddItem(std::make_unique<ZMenuItem>(ZString::FromCString(item.text), ZString::FromCString(item.hint), item.icon,
                                             item.command));
  }
  if (menu.ShowModal() != ZMenu::kChosen) return;
  if (menu.chosenCommand == kDefaultValueCommand) ResetToDefault(editor, index);
  if (menu.chosenCommand == kHelpCommand) editor.ShowHelpFor(0, &editor);
}

void ZBarLayerBase::RightClick(ZGraphEditor& editor, const ZInputEvent& event) {
  const int32_t index = BarAt(event.point);
  if (index < 0) return;
  const bool ctrlOnly = (event.modifiers & kChordKeys) == ZInputEvent::kCtrl;
  if (ctrlOnly != (ZGuiRightClickSwap != 0))
    ResetToDefault(editor, index);
  else
    ShowMenu(editor, index);
}

int32_t ZBarLayerBase::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (BarCount() < 1) return 0;
  PointerState& state = pointers_[static_cast<size_t>(PointerOf(event))];
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      state.leftHeld = 1;
      state.fixedIndex = -1;
      lastPoint_ = event.point;
      [[fallthrough]];
    case ZInputEvent::kMouseMove:
      if (state.leftHeld != 0 && Edit(editor, event, state)) return 1;
      if (state.rightHeld != 0 && state.leftHeld == 0) {
        RightClick(editor, event);
        return 1;
      }
      return 0;
    case ZInputEvent::kRightDown:
      state.rightHeld = 1;
      RightClick(editor, event);
      return 1;
    case ZInputEvent::kRightDoubleClick:
      if (state.rightHeld == 0) return 0;
      RightClick(editor, event);
      return 1;
    case ZInputEvent::kLeftUp: {
      const bool held = state.leftHeld != 0;
      state.leftHeld = 0;
      return held ? 1 : 0;
    }
    case ZInputEvent::kRightUp: {
      const bool held = state.rightHeld != 0;
      state.rightHeld = 0;
      return held ? 1 : 0;
    }
    case ZInputEvent::kFocusLost:
      pointers_.fill(PointerState{});
      return 0;
    default:
      return 0;
  }
}

int32_t ZBarLayerBase::GetCursorAt(ZGraphEditor& editor, ZPoint, int32_t) {
  const PointerState& first = pointers_[0];
  if (first.leftHeld == 0 && first.rightHeld == 0) return 0;
  return (editor.GetModifierKeys() & ZInputEvent::kCtrl) != 0 ? kCursorHidden : kCursorArrow;
}
