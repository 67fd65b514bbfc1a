#pragma once
// ZLabel: the static caption that stands in front of a control (ZControl::AddLabel); the
// standard controls give it its measuring and painting.

#include "gui/ZCaptionControl.h"

class ZLabel : public ZCaptionControl {
 public:
  ZLabel(ZControl* parent, const ZString& id, const ZCaptionRef& caption);
};
