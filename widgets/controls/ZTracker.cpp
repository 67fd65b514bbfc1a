#include "widgets/controls/ZTracker.h"

#include <cmath>
#include <iterator>

#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowSystem.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr int32_t kUnitAlphaTracker = 45;
constexpr int32_t kUnitColorizeTracker = 49;
constexpr int32_t kArrowCursor = 0, kLinkCursor = 4, kHollowCursor = 13;

const char* const kTrackerSentence =
    "Slider is an alternative to knob control, which is used by dragging the handle "
    "horizontally. This way it is quicker to set the value roughly, but fine tuning is needed "
    "to get higher accuracy.";

struct ZUsageLine {
  const char* text;
  bool needsTextEntry;
};

// After the first five lines of the tracker base's hints.
const ZUsageLine kTrackerLines[] = {
    {"<control>Shift + left mouse button or double-click</control> lets you edit the value as "
     "text. You can use the virtual keyboard or type on your computer keyboard.",
     true},
    {"<control>Alt + press then release</control> measures the time between the press and the "
     "release and applies it as a time/frequency tap. Usable only for certain values of course.",
     false},
};

const ZUsageLine kIntervalLines[] = {
    {"<control>Click and drag using the left mouse button</control> to change the bottom limit.",
     false},
    {"<control>Shift + left mouse button or double-click</control> lets you edit the bottom "
     "value as text. You can use the virtual keyboard or type on your computer keyboard.",
     true},
    {"<control>Click and drag using the right mouse button</control> to change the top limit.",
     false},
    {"<control>Shift + right mouse button or double-click</control> lets you edit the top value "
     "as text. You can use the virtual keyboard or type on your computer keyboard.",
     true},
    {"<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
     "<control>middle mouse button</control> or using <control>left mouse button while holding "
     "Ctrl</control> modifies the bottom limit more precisely.",
     false},
    {"<control>Esc or Backspace keys</control> restore the original value when either one is "
     "pressed during dragging.",
     false},
    {"<control>Home key</control> configures the minimal possible value, conversely "
     "<control>End key</control> sets the maximal one to the bottom limit. Hold <control>Alt "
     "key</control> to apply remarked tasks to the top limit.",
     false},
    {"<control>Alt + press then release</control> measures the time between the press and the "
     "release and applies it as time/frequency tap. Usable only for certain values of course.",
     false},
};

bool AltAlone(uint8_t m) { return OnlyModifier(m, ZInputEvent::kAlt); }

}  // namespace

ZTracker::ZTracker(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue,
                   ZNormalizedValue* maxValue, bool ownsMaxValue)
    : ZValueControl(parent, id, value, ownsValue, maxValue, ownsMaxValue) {
  controlType = kTracker;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  layoutRatio.y = 0;
  alphaMetric = kUnitAlphaTracker;
  colorMetric = kUnitColorizeTracker;
  SaveFraction(kValue);
}

void ZTracker::SaveFraction(int32_t selector) {
  if (const ZNormalizedValue* v = Selected(selector)) savedFraction = v->GetNormalized();
}

bool ZTracker::OnValueButton(ZPoint p) {
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return false;
  return style->GetTrackerRect(*this).Contains(p);
}

double ZTracker::FractionAt(int32_t x) {
  if (ZStyle* style = GetPaintStyle()) return style->GetTrackerValueAt(*this, x);
  return static_cast<double>(x - clientRect.x1) / std::max(1, clientRect.x2 - clientRect.x1);
}

bool ZTracker::TextEntryPoint(const ZInputEvent& event, ZPoint p) {
  return (options & kTextEntry) != 0 &&
         ((event.modifiers & ZInputEvent::kShift) != 0 || OnValueButton(p));
}

int32_t ZTracker::Target(const ZInputEvent& event) const {
  return (event.modifiers & ZInputEvent::kAlt) != 0 && GetMaxValue() != nullptr ? kMaxValue
                                                                                : kValue;
}

int32_t ZTracker::OnLeftDown(ZInputEvent& event, ZPoint p) {
  dragState &= static_cast<uint8_t>(~kFineDrag);
  if ((event.modifiers & ZInputEvent::kAlt) != 0) {
    TapTime(true, kValue);
    return 1;
  }
  SaveFraction(kValue);
  if ((event.modifiers & ZInputEvent::kCtrl) != 0) {
    dragState |= kFineDrag;
    BeginEditGesture();
    lastPointer_ = p;
    return 1;
  }
  if (TextEntryPoint(event, p)) return 1;
  dragState |= kAbsoluteDrag;
  BeginEditGesture();
  SetNormalizedValue(FractionAt(p.x), kValue);
  return 1;
}

int32_t ZTracker::OnRightDown(ZInputEvent& event, ZPoint p) {
  dragState &= static_cast<uint8_t>(~kFineDrag);
  if (AltAlone(event.modifiers)) {
    TapTime(true, kMaxValue);
    return 1;
  }
  if (TextEntryPoint(event, p)) return 1;
  if (GetMaxValue() == nullptr) {
    ResetOrShowMenu(&event);
    return 1;
  }
  dragState = kAbsoluteDrag;
  BeginEditGesture();
  SaveFraction(kMaxValue);
  SetNormalizedValue(FractionAt(p.x), kMaxValue);
  return 1;
}

int32_t ZTracker::OnButtonUp(ZInputEvent& event, ZPoint p) {
  if (event.type == ZInputEvent::kMiddleUp) {
    dragState &= static_cast<uint8_t>(~kFineDrag);
    return 1;
  }
  const bool left = event.type == ZInputEvent::kLeftUp;
  if (left ? !HasFlag(ZControlFlag::LeftPressed)
           : !HasFlag(ZControlFlag::RightPressed) || GetMaxValue() == nullptr) {
    return 1;
  }
  if (left) {
    if ((dragState & kAbsoluteDrag) != 0) {
      dragState = 0;
    } else if ((dragState & kFineDrag) == 0 && TextEntryPoint(event, p)) {
      EnterValueAsText(kValue);
    } else if ((event.modifiers & ZInputEvent::kAlt) != 0) {
      TapTime(false, kValue);
    }
    dragState &= static_cast<uint8_t>(~kFineDrag);
    return 1;
  }
  dragState &= static_cast<uint8_t>(~kFineDrag);
  if ((dragState & kAbsoluteDrag) != 0) {
    dragState = 0;
  } else if (AltAlone(event.modifiers)) {
    TapTime(false, kMaxValue);
  } else if (TextEntryPoint(event, p)) {
    EnterValueAsText(kMaxValue);
  }
  return 1;
}

int32_t ZTracker::OnMove(ZInputEvent& event, ZPoint p) {
  if ((dragState & kFineDrag) != 0) {
    const double units = static_cast<double>((lastPointer_.y - p.y) * ZTrackerBase::kUnitsPerPixel);
    const int32_t d = static_cast<int32_t>(std::rint(units / WindowScaleOf(*this)));
    if (d != 0) StepValue(d, Target(event));
    if (p.x != lastPointer_.x || p.y != lastPointer_.y) {
      lastPointer_ = WarpCursor(lastPointer_, p, event.synthesized != 0);
    }
    return 1;
  }
  if ((dragState & kAbsoluteDrag) != 0) {
    if (HasFlag(ZControlFlag::LeftPressed)) {
      SetNormalizedValue(FractionAt(p.x), kValue);
      return 1;
    }
    if (HasFlag(ZControlFlag::RightPressed) && GetMaxValue() != nullptr) {
      SetNormalizedValue(FractionAt(p.x), kMaxValue);
      return 1;
    }
  }
  return ZControl::OnEvent(event);
}

int32_t ZTracker::OnKey(ZInputEvent& event) {
  const double* restore = dragState != 0 ? &savedFraction : nullptr;
  return ApplyValueKey(event, Target(event), restore) ? 1 : ZControl::OnEvent(event);
}

int32_t ZTracker::OnEvent(ZInputEvent& event) {
  const int32_t used = HandleEvent(event);
  // The drag was the gesture: it ends with the drag, whichever event ended that.
  if (dragState == 0) EndEditGesture();
  return used;
}

int32_t ZTracker::HandleEvent(ZInputEvent& event) {
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      return OnLeftDown(event, p);
    case ZInputEvent::kRightDown:
      return OnRightDown(event, p);
    case ZInputEvent::kMiddleDown:
      dragState |= kFineDrag;
      BeginEditGesture();
      lastPointer_ = p;
      SaveFraction(kValue);
      return 1;
    case ZInputEvent::kLeftUp:
    case ZInputEvent::kRightUp:
    case ZInputEvent::kMiddleUp:
      return OnButtonUp(event, p);
    case ZInputEvent::kLeftDoubleClick:
      dragState &= static_cast<uint8_t>(~kFineDrag);
      if ((event.modifiers & ZInputEvent::kAlt) != 0) {
        TapTime(true, kValue);
        return 1;
      }
      if ((options & kTextEntry) != 0) {
        EnterValueAsText(kValue);
        return 1;
      }
      return OnLeftDown(event, p);
    case ZInputEvent::kRightDoubleClick:
      dragState &= static_cast<uint8_t>(~kFineDrag);
      if (AltAlone(event.modifiers)) {
        TapTime(true, kMaxValue);
        return 1;
      }
      if ((options & kTextEntry) != 0) {
        EnterValueAsText(kMaxValue);
        return 1;
      }
      return OnRightDown(event, p);
    case ZInputEvent::kMouseMove:
      return OnMove(event, p);
    case ZInputEvent::kMouseWheel: {
      if ((event.modifiers & (ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift)) != 0) {
        return ZControl::OnEvent(event);
      }
      const int32_t notches = WheelNotches(event.wheelDelta);
      // A notch is one increment of the value, as an arrow key.
      if (notches != 0) StepIncrements(notches, kValue);
      return 1;
    }
    case ZInputEvent::kKeyDown:
      return OnKey(event);
    case ZInputEvent::kKeyUp:
      if ((event.keyCode >= ZListKeys::kEnd && event.keyCode <= ZListKeys::kDown) ||
          ((event.keyCode == ZListKeys::kBackspace || event.keyCode == ZListKeys::kEscape) &&
           (dragState & kFineDrag) != 0)) {
        return 1;
      }
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZTracker::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  if ((options & kTextEntry) != 0) {
    if ((GetModifierKeys() & ZInputEvent::kShift) != 0 || OnValueButton(point)) return kLinkCursor;
  }
  if ((dragState & kFineDrag) != 0) return kHollowCursor;
  if ((dragState & kAbsoluteDrag) != 0) return kArrowCursor;
  return ZControl::GetCursorAt(point, custom);
}

void ZTracker::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  const bool interval = GetMaxValue() != nullptr;
  StoreKindHelp(node, interval ? "Interval tracker" : "Tracker", kTrackerSentence);
  auto store = [&](const auto& lines) {
    for (const ZUsageLine& line : lines) {
      if (line.needsTextEntry && (options & kTextEntry) == 0) continue;
      node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(line.text));
    }
  };
  if (interval) {
    store(kIntervalLines);
    return;
  }
  for (int32_t i = 0; i < ZTrackerBase::kCommonHintCount; ++i) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(ZTrackerBase::HintLine(i)));
  }
  store(kTrackerLines);
}
