#pragma once
// ZSkinKnobButton: a skin knob used as a push button. It draws as the knob (usually a two-frame
// strip, normal and pressed; without a value the pressed state picks the frame), a press starts
// no drag, and a release posts Clicked with the position in the control. The editor's preset
// display derives from it.
//
// Threads: [main thread] everything.

#include "gui/ZControl.h"
#include "widgets/skin/ZSkinKnob.h"

class ZSkinKnobButton : public ZSkinKnob {
 public:
  ZSkinKnobButton(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  // Presses are consumed, releases click; everything else is the plain control's (no drag, wheel
  // or key editing).
  int32_t OnEvent(ZInputEvent& event) override;
  // The knob's loader, then the frame height: "height", else half the strip.
  void LoadSkin(ZXMLItem& node, const ZSkinImages& images) override;
  // Posts Clicked on the GUI's pending-event queue; position relative to the control.
  virtual void Click(ZPoint position);

  ZClickEvent clicked;
};
