#include "widgets/controls/ZSwitcher.h"

#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr int32_t kUnitAlphaSwitcher = 44;
constexpr int32_t kUnitColorizeSwitcher = 48;
constexpr int32_t kSwitcherCursor = 4;

const char* const kSwitcherLines[] = {
    "<control>Left mouse button</control> shows a menu with list of all possible values. This "
    "function might be unavailable in certain cases when the number of possible values is too "
    "high.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold "
    "<control>ctrl/cmd</control> to select the default value.",
    "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in "
    "the control and <control>mouse-wheel</control> increase or decrease the value.",
};

}  // namespace

ZSwitcher::ZSwitcher(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                     bool ownsValue, bool withArrows)
    : ZValueControl(parent, id, value, ownsValue, nullptr, false) {
  SetFlag(ZControlFlag::TabStop, true);
  controlType = kSwitcher;
  alphaMetric = kUnitAlphaSwitcher;
  colorMetric = kUnitColorizeSwitcher;
  if (withArrows) {
    rightArrow_ = AddArrow("Right", kRightArrowIcon, &ZSwitcher::StepUp);
    leftArrow_ = AddArrow("Left", kLeftArrowIcon, &ZSwitcher::StepDown);
  }
  layoutRatio.y = 0;
}

ZRepeaterButton* ZSwitcher::AddArrow(const char* name, int32_t icon,
                                     void (ZSwitcher::*handler)(ZClickEventPayload*)) {
  ZCaptionRef caption;
  caption.Modify().SetStdIcon(icon);
  auto* arrow = new ZRepeaterButton(this, ZString::FromUtf8(name), caption);  // a child
  arrow->controlType = kNoBackground;
  arrow->clickEvent.AddListener(this, handler);
  arrow->SetFlag(ZControlFlag::UseParentHelp, true);
  // Side layouts take their room in list order: the first arrow is outermost.
  auto* layout = new ZSideLayout(*this, ZSideLayout::kRight);  // registers with the switcher
  layout->Attach(*arrow);
  return arrow;
}

void ZSwitcher::Step(int32_t direction) {
  ZNormalizedValue* v = GetValue();
  if (v == nullptr) return;
  if (v->Step(direction, 0)) {
    RefreshValue();
    ExecuteOnChange();
  }
}

void ZSwitcher::StepUp(ZClickEventPayload*) { Step(1); }
void ZSwitcher::StepDown(ZClickEventPayload*) { Step(-1); }

bool ZSwitcher::Inside(ZPoint p) const noexcept {
  return clientRect.Contains(p);
}

bool ZSwitcher::RightArrowShown() const noexcept {
  return rightArrow_ != nullptr && rightArrow_->HasFlag(ZControlFlag::Visible);
}

int32_t ZSwitcher::OnEvent(ZInputEvent& event) {
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const bool hasValue = GetValue() != nullptr;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick:
      if (!Inside(p) || (RightArrowShown() && !hasValue)) return ZControl::OnEvent(event);
      return 1;
    case ZInputEvent::kLeftUp:
      if (!Inside(p)) return ZControl::OnEvent(event);
      if (RightArrowShown() && !hasValue) return ZControl::OnEvent(event);
      ShowValueChooser();
      return 1;
    case ZInputEvent::kRightUp:
      if (!Inside(p)) return ZControl::OnEvent(event);
      ResetOrShowMenu(&event);
      return 1;
    case ZInputEvent::kMouseWheel: {
      if ((event.modifiers & (ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift)) != 0) {
        return ZControl::OnEvent(event);
      }
      const int32_t n = WheelNotches(event.wheelDelta);
      if (hasValue && n != 0 && GetValue()->FineStep(n)) {
        RefreshValue();
        ExecuteOnChange();
      }
      return 1;
    }
    case ZInputEvent::kKeyDown:
      if (event.keyCode == ZListKeys::kEnter) {
        if (!hasValue) return ZControl::OnEvent(event);
        ShowValueChooser();
        return 1;
      }
      if (event.keyCode == ZListKeys::kUp || event.keyCode == ZListKeys::kDown) {
        Step(event.keyCode == ZListKeys::kUp ? 1 : -1);
        return 1;
      }
      return ZControl::OnEvent(event);
    case ZInputEvent::kKeyUp:
      if (event.keyCode == ZListKeys::kUp || event.keyCode == ZListKeys::kDown) return 1;
      if (event.keyCode == ZListKeys::kEnter && hasValue) return 1;
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZSwitcher::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  return GetValue() != nullptr ? kSwitcherCursor : ZControl::GetCursorAt(point, custom);
}

void ZSwitcher::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreKindHelp(node, "Switcher",
                "Switcher is an alternative to a tracker or knob control, but it has a limited "
                "set of values.");
  for (const char* line : kSwitcherLines) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(line));
  }
}
