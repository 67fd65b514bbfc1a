#include "gui/ZLabel.h"

ZLabel::ZLabel(ZControl* parent, const ZString& id, const ZCaptionRef& caption)
    : ZCaptionControl(parent, id, caption) {
  controlType = kStatic;
}
