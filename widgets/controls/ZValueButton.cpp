#include "widgets/controls/ZValueButton.h"

#include "gui/ZStyle.h"

namespace {
constexpr int32_t kUnitAlphaValueButton = 43;
constexpr int32_t kUnitColorizeValueButton = 47;
constexpr uint8_t kValueButtonCaptionAlpha = 180;
constexpr int32_t kVerticalTrackerHeight = 80;
}  // namespace

ZValueButton::ZValueButton(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                           bool ownsValue)
    : ZTrackerBase(parent, id, value, ownsValue) {
  controlType = ZControl::kValue;  // not the value selector of ZValueControl
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  options |= kHorizontalBar;
  layoutRatio.y = 0;
  valueBarAlpha = -1;
  alphaMetric = kUnitAlphaValueButton;
  colorMetric = kUnitColorizeValueButton;
  captionAlpha = kValueButtonCaptionAlpha;
}

void ZValueButton::StoreHelp(ZXMLItem& node) {
  ZTrackerBase::StoreHelp(node);
  StoreKindHelp(node, "Value button",
                "Value button is an alternative to the knobs and its main advantage is that it "
                "is very small. In some cases the button simply serves as a clickable item and a "
                "menu is shown when clicked. However the mouse wheel and other controls still do "
                "work.");
}

ZVerticalTracker::ZVerticalTracker(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                                   bool ownsValue)
    : ZTrackerBase(parent, id, value, ownsValue) {
  controlType = kVTracker;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  options |= kHorizontalBar;
  layoutRatio.x = 0;
  minClientSize.y = kVerticalTrackerHeight;
}

bool ZVerticalTracker::IsTextEntryPoint(ZPoint point) {
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return false;
  return style->GetVTrackerRect(*this).Contains(point);
}

void ZVerticalTracker::StoreHelp(ZXMLItem& node) {
  ZTrackerBase::StoreHelp(node);
  StoreKindHelp(node, "Vertical slider",
                "Vertical slider is used in special cases, where the value has vertical meaning. "
                "It's operated the same way as knobs and value buttons, mainly using vertical "
                "dragging.");
}
