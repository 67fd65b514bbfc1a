#include "widgets/skin/ZSkinSetArea.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZParameter.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

bool ReadPosition(const ZParameterBase& parameter, double ratio, const ZString& text, double& position) {
  if (ratio >= 0.0) {
    position = ratio;
    return true;
  }
  double read = 0.0;
  if (!parameter.ReadNormalizedText(text, read) || !std::isfinite(read)) return false;
  position = read;
  return true;
}

}  // namespace

ZSkinSetArea::ZSkinSetArea(ZControl* parent, const ZString& id, ZParameterBase* parameter)
    : ZControl(parent, id), parameter_(parameter) {
  controlType = kNoBackground;
}

void ZSkinSetArea::LoadSkin(ZXMLItem& node, const ZSkinImages&) {
  const ZString text = node.GetRequiredAttribute(ZXMLKey("value")).ToString();
  const double ratio = ZSkinAttributes::ReadDouble(node, "ratio", -1.0);
  const ZPoint size = ZSkinAttributes::ReadRequiredPair(node, "size");
  // A text the parameter cannot read would set it to no position at all.
  double position = 0.0;
  if (parameter_ != nullptr && !ReadPosition(*parameter_, ratio, text, position)) {
    throw ZException::FromFormatter({}, ZStringFormatter(kUnreadableValueMessage).AppendString(text),
                                    ZException::kGeneral);
  }
  valueText_ = text;
  ratio_ = ratio;
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
}

bool ZSkinSetArea::TargetPosition(double& position) const {
  return parameter_ != nullptr && ReadPosition(*parameter_, ratio_, valueText_, position);
}

bool ZSkinSetArea::PaintStyleBackground(ZDrawer&) { return false; }

int32_t ZSkinSetArea::OnEvent(ZInputEvent& event) {
  if (event.type != ZInputEvent::kLeftDown) return ZControl::OnEvent(event);
  double position = 0.0;
  if (TargetPosition(position)) {
    parameter_->SetNormalized(position);
    parameter_->ApplyNow();
    // The notifications follow also when the position did not move.
    parameter_->NotifyChanged(true, false, true);
  }
  return 1;
}

int32_t ZSkinSetArea::GetCursorAt(ZPoint, ZCursorImage**) { return ZSkinCursors::kHand; }
