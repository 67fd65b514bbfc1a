#include "widgets/controls/ZStatic.h"

#include "gui/ZLabel.h"

ZStatic::ZStatic(ZControl* parent, const ZString& id, const ZCaptionRef& caption, bool stretch)
    : ZCaptionControl(parent, id, caption) {
  SetFlag(ZControlFlag::TabStop, false);
  styleBits &= static_cast<uint8_t>(~kStyleUpperCase);
  controlType = kStatic;
  captionAlpha = ZLabel::kStaticCaptionAlpha;
  if (!stretch) layoutRatio.x = 0;
}

ZStatic::~ZStatic() = default;
