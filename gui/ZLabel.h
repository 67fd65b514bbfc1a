#pragma once
// ZLabel: the static caption that stands in front of a control (ZControl::AddLabel): no tab
// stop, the static type, a faint caption, placed without stretching.

#include "gui/ZCaptionControl.h"

class ZLabel : public ZCaptionControl {
 public:
  static constexpr uint8_t kStaticCaptionAlpha = 180;

  ZLabel(ZControl* parent, const ZString& id, const ZCaptionRef& caption);

  // The caption's size with the style's "LabelSpace" added to the width.
  ZPoint GetMinimalClientSize() override;
};
