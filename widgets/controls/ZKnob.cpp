#include "widgets/controls/ZKnob.h"

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "gui/ZStyle.h"
#include "gui/layouts/ZGridLayout.h"
#include "io/ZXMLItem.h"

namespace {
// A described or made label: single line, vertically centred; shown centred both ways.
constexpr uint8_t kLabelTextFlags = 24;
constexpr uint8_t kShownLabelTextFlags = 25;
}  // namespace

ZKnob::ZKnob(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue)
    : ZTrackerBase(parent, id, value, ownsValue),
      label_(ZCaptionRef::FromString(ZString(), ZCaption::kDefaultTextFlags)) {
  controlType = kKnob;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  layoutRatio = ZPoint{100, 0};
}

ZKnob::~ZKnob() {
  ZLockGuard lock(GetLock(), true, true);
  label_ = ZCaptionRef();
}

void ZKnob::MakeRotator() {
  controlType = kRotator;
  SetFontIndex(kRotatorFont);
}

ZKnob& ZKnob::Create(ZControl& parent, const ZString& text, const ZString& id,
                     ZNormalizedValue* value, bool ownsValue) {
  auto* knob = new ZKnob(&parent, id, value, ownsValue);  // owned by the parent
  knob->SetLabel(ZCaptionRef::FromString(text, kLabelTextFlags));
  return *knob;
}

void ZKnob::SetLabel(const ZCaptionRef& label) {
  {
    ZLockGuard lock(GetLock(), true, true);
    label_ = label;
    label_.Modify().TextFlags = kShownLabelTextFlags;
  }
  Invalidate();
}

ZCaptionRef ZKnob::GetTitleCaption() {
  ZLockGuard lock(GetLock(), true, true);
  return label_;
}

bool ZKnob::IsTextEntryPoint(ZPoint point) {
  return clientRect.Contains(point) && point.x > size.y;
}

void ZKnob::LoadFromDescription(ZXMLItem& node) {
  ZValueControl::LoadFromDescription(node);
  static const ZXMLKey kLabel("label");
  if (node.HasAttribute(kLabel)) {
    SetLabel(ZCaptionRef::FromString(node.GetAttribute().ToString(), kLabelTextFlags));
  }
}

ZPoint ZKnob::GetMinimalClientSize() {
  ZPoint out;
  if (ZStyle* style = GetPaintStyle()) style->MeasureKnobTexts(*this, out.x, out.y);
  return out;
}

// The style's knob element draws the knob, its label and its value.
void ZKnob::Paint(ZDrawer&) {}

void ZKnob::StoreHelp(ZXMLItem& node) {
  ZTrackerBase::StoreHelp(node);
  StoreKindHelp(node, "Knob", "Knob simulates physical knobs used to edit various values.");
}

ZKnob& AddKnob(ZControl& parent, const ZCaptionRef& caption, const ZString& name,
               ZNormalizedValue* value, bool ownsValue) {
  auto* knob = new ZKnob(&parent, name, value, ownsValue);  // owned by the parent
  knob->SetLabel(caption);
  // A layout registers itself with its owner, which keeps it.
  ZLayout* layout = parent.layouts.empty() ? new ZGridLayout(parent, 2) : parent.layouts.back().get();
  layout->Attach(*knob);
  layout->SetSpan(*knob, 2, true);
  return *knob;
}

ZKnob& AddKnobWithText(ZControl& parent, const ZString& text, const ZString& name,
                       ZNormalizedValue* value, bool ownsValue) {
  if (parent.layouts.empty())
    throw ZException(ZString(), ZString("A knob with text needs a layout of its parent."), 0);
  ZKnob& knob = ZKnob::Create(parent, text, name, value, ownsValue);
  parent.layouts.back()->Attach(knob);
  return knob;
}
