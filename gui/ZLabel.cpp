#include "gui/ZLabel.h"

#include "gui/ZStyle.h"

ZLabel::ZLabel(ZControl* parent, const ZString& id, const ZCaptionRef& caption)
    : ZCaptionControl(parent, id, caption) {
  SetFlag(ZControlFlag::TabStop, false);
  styleBits &= static_cast<uint8_t>(~kStyleUpperCase);
  controlType = kStatic;
  captionAlpha = kStaticCaptionAlpha;
  layoutPlacement = 1;
  layoutRatio = {0, 0};
}

ZPoint ZLabel::GetMinimalClientSize() {
  ZPoint size = ZCaptionControl::GetMinimalClientSize();
  if (ZStyle* style = GetPaintStyle()) size.x += style->GetMetric(ZStyle::kLabelSpace);
  return size;
}
