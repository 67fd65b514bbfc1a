#pragma once
// ZStatic: a caption shown as static text (GUI tags "static" and "multilinestatic"): no tab
// stop, the static type, a faint caption; it keeps its natural width unless built to stretch.

#include "gui/ZCaptionControl.h"

class ZStatic : public ZCaptionControl {
 public:
  ZStatic(ZControl* parent, const ZString& id, const ZCaptionRef& caption, bool stretch);
  ~ZStatic() override;
};
