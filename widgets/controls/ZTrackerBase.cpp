#include "widgets/controls/ZTrackerBase.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr uint8_t kTrackerModifierKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
constexpr int32_t kHandCursor = 4, kNorthSouthCursor = 11, kWestEastCursor = 12,
                  kHiddenCursor = 13;

const char* const kUsageLines[] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold "
    "<control>ctrl/cmd</control> to select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
    "<control>middle mouse button</control> or using <control>left mouse button while holding "
    "Ctrl</control> modifies the value more precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end "
    "key</control> setups the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is "
    "pressed during dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
    "button</control> lets you edit the value as text. You can use the virtual keyboard or type "
    "on your computer keyboard. In some cases this shows a menu with all possible values "
    "instead.",
    "<control>Alt + press then release</control> measures the time between the press and the "
    "release and applies it as time/frequency tap. Usable only for certain values of course.",
};
constexpr int kTextEntryLine = 5;

int32_t DivisorFor(const ZNormalizedValue* value) {
  if (value == nullptr) return 1;
  const int32_t n = value->GetStepCount();
  if (n <= 0) return 1;
  const uint32_t q = 1000u / static_cast<uint32_t>(n);
  return q >= 2 ? static_cast<int32_t>(q) : 1;
}

}  // namespace

double WindowScaleOf(const ZControl& control) {
  ZControl* w = control.window;
  ZNativeWindow* record = w != nullptr ? w->NativeRecord() : nullptr;
  return record != nullptr ? record->system.GetScaleFactor(*w) : 1.0;
}

int32_t WheelNotches(int32_t delta) noexcept {
  if (delta == 0) return 0;
  if (std::abs(delta) <= 119) return delta > 0 ? 1 : -1;
  return delta / ZTrackerBase::kWheelNotch;
}

bool OnlyModifier(uint8_t modifiers, uint8_t key) noexcept {
  return (modifiers & kTrackerModifierKeys) == key;
}

ZTrackerBase::ZTrackerBase(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                           bool ownsValue)
    : ZValueControl(parent, id, value, ownsValue, nullptr, false),
      stepsDivisor_(DivisorFor(value)) {
  options |= kHorizontalBar;
  if (value != nullptr) startPosition_ = value->GetNormalized();
}

const char* ZTrackerBase::HintLine(int32_t index) noexcept { return kUsageLines[index]; }

bool ZTrackerBase::IsTextEntryPoint(ZPoint) { return false; }

void ZTrackerBase::EndDrag() {
  trackerFlags &= static_cast<uint8_t>(~kDragging);
  EndEditGesture();
}

void ZTrackerBase::StartDrag(ZPoint point) {
  trackerFlags |= kDragging;
  BeginEditGesture();
  anchor_ = point;
  remainder_ = 0;
  if (GetValue() != nullptr) startPosition_ = GetValue()->GetNormalized();
}

void ZTrackerBase::OpenTextEntryOrChooser() {
  const ZNormalizedValue* v = GetValue();
  if (stepsDivisor_ >= 2 && v != nullptr && v->IsListValue() && GetMaxValue() == nullptr &&
      (options & kChooserEnabled) != 0) {
    ShowValueChooser();
  } else {
    EnterValueAsText(kValue);
  }
}

void ZTrackerBase::DragStep(const ZInputEvent& event, ZPoint p) {
  const int32_t moved = (trackerFlags & kHorizontalDrag) != 0 ? p.x - anchor_.x : anchor_.y - p.y;
  const double units = static_cast<double>(moved * kUnitsPerPixel) / WindowScaleOf(*this);
  int32_t n = static_cast<int32_t>(std::rint(units)) + remainder_;
  remainder_ = n % stepsDivisor_;
  n /= stepsDivisor_;
  const bool fine = (event.modifiers & ZInputEvent::kCtrl) != 0 || stepsDivisor_ > 1 ||
                    HasFlag(ZControlFlag::MiddlePressed);
  if (!fine) n *= (trackerFlags & kHalfSpeed) != 0 ? 2 : kStepsPerUnit;
  if (n != 0 && GetValue() != nullptr) StepValue(n, kValue);
  if (p.x != anchor_.x || p.y != anchor_.y) {
    // Touch input and tablet mode never move the pointer; the anchor follows it instead.
    anchor_ = WarpCursor(anchor_, p, event.synthesized != 0);
  }
}

int32_t ZTrackerBase::OnKeyDown(ZInputEvent& event) {
  const double* restore = IsDragging() ? &startPosition_ : nullptr;
  return ApplyValueKey(event, kValue, restore) ? 1 : ZControl::OnEvent(event);
}

int32_t ZTrackerBase::OnButtonUp(ZInputEvent& event, ZPoint p) {
  const bool alt = (event.modifiers & ZInputEvent::kAlt) != 0;
  if (event.type == ZInputEvent::kMiddleUp) {
    EndDrag();
    return 1;
  }
  if (event.type == ZInputEvent::kRightUp) {
    if (alt) {
      TapTime(false, kMaxValue);
    } else {
      ResetOrShowMenu(&event);
    }
    return 1;
  }
  if (!HasFlag(ZControlFlag::LeftPressed)) return 1;
  const ZNormalizedValue* v = GetValue();
  if (IsDragging()) {
    EndDrag();
  } else if (alt) {
    TapTime(false, kValue);
  } else if ((trackerFlags & kClickCycles) != 0 && (event.modifiers & ZInputEvent::kCtrl) == 0) {
    CycleItem(1);
  } else if ((trackerFlags & kClickShowsChooser) != 0) {
    if (v != nullptr && v->IsListValue() && GetMaxValue() == nullptr) ShowValueChooser();
  } else if ((options & kTextEntry) != 0 &&
             ((event.modifiers & ZInputEvent::kShift) != 0 || IsTextEntryPoint(p))) {
    OpenTextEntryOrChooser();
  }
  return 1;
}

int32_t ZTrackerBase::OnEvent(ZInputEvent& event) {
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const uint8_t m = event.modifiers;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      EndDrag();
      if ((m & ZInputEvent::kAlt) != 0) {
        TapTime(true, kValue);
        return 1;
      }
      if ((trackerFlags & (kClickShowsChooser | kClickCycles)) != 0) return 1;
      if ((options & kTextEntry) != 0 && ((m & ZInputEvent::kShift) != 0 || IsTextEntryPoint(p))) {
        return 1;
      }
      StartDrag(p);
      return 1;
    case ZInputEvent::kRightDown:
    case ZInputEvent::kRightDoubleClick:
      EndDrag();
      if (OnlyModifier(m, ZInputEvent::kAlt)) {
        TapTime(true, kMaxValue);
        return 1;
      }
      if (OnlyModifier(m, ZInputEvent::kCtrl) && (trackerFlags & kClickCycles) != 0) {
        CycleItem(-1);
        return 1;
      }
      return ZControl::OnEvent(event);
    case ZInputEvent::kMiddleDown:
      trackerFlags |= kDragging;
      BeginEditGesture();
      anchor_ = p;
      return 1;
    case ZInputEvent::kLeftUp:
    case ZInputEvent::kRightUp:
    case ZInputEvent::kMiddleUp:
      return OnButtonUp(event, p);
    case ZInputEvent::kLeftDoubleClick:
      EndDrag();
      if ((m & ZInputEvent::kAlt) != 0) {
        TapTime(true, kValue);
      } else if ((trackerFlags & kClickShowsChooser) != 0) {
      } else if ((options & kTextEntry) != 0) {
        OpenTextEntryOrChooser();
      } else {
        StartDrag(p);
      }
      return 1;
    case ZInputEvent::kMouseMove:
      if (!IsDragging()) return ZControl::OnEvent(event);
      DragStep(event, p);
      return 1;
    case ZInputEvent::kMouseWheel: {
      if ((m & kTrackerModifierKeys) != 0) return ZControl::OnEvent(event);
      const int32_t notches = WheelNotches(event.wheelDelta);
      // A notch is one increment of the value, as an arrow key.
      if (notches != 0) StepIncrements(notches, kValue);
      return 1;
    }
    case ZInputEvent::kKeyDown:
      return OnKeyDown(event);
    case ZInputEvent::kKeyUp:
      if (((event.keyCode == ZListKeys::kBackspace || event.keyCode == ZListKeys::kEscape) &&
           IsDragging()) ||
          (event.keyCode >= ZListKeys::kEnd && event.keyCode <= ZListKeys::kDown)) {
        return 1;
      }
      return ZControl::OnEvent(event);
    case ZInputEvent::kMouseLeave:
    case ZInputEvent::kFocusLost:
      EndDrag();
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZTrackerBase::GetCursorAt(ZPoint point, ZCursorImage**) {
  if ((trackerFlags & (kClickShowsChooser | kClickCycles)) != 0) return kHandCursor;
  if ((options & kTextEntry) != 0) {
    // Without a native window the modifier state reads as none.
    if ((GetModifierKeys() & ZInputEvent::kShift) != 0) return kHandCursor;
    if (IsTextEntryPoint(point)) return kHandCursor;
  }
  if (IsDragging()) return kHiddenCursor;
  return (trackerFlags & kHorizontalDrag) != 0 ? kWestEastCursor : kNorthSouthCursor;
}

void ZTrackerBase::StoreUsageLines(ZXMLItem& node) {
  for (int i = 0; i < static_cast<int>(std::size(kUsageLines)); ++i) {
    if (i == kTextEntryLine && (options & kTextEntry) == 0) continue;
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(kUsageLines[i]));
  }
}

void ZTrackerBase::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreUsageLines(node);
}
