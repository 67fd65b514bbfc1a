#pragma once
// ZSkinButton: the units button of the skin-described editor. A skin knob button over a
// parameter's value that shows the parameter's own value text (its number with its units).
//
// Threads: [main thread] everything.

#include "widgets/skin/ZSkinKnobButton.h"

class ZParameter;

class ZSkinButton : public ZSkinKnobButton {
 public:
  // parameter outlives the button.
  ZSkinButton(ZControl* parent, const ZString& id, ZParameter& parameter);

  ZParameter& Parameter() const noexcept { return parameter_; }

 private:
  ZParameter& parameter_;
};
