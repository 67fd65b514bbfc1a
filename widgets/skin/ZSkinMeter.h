#pragma once
// ZSkinMeter: a meter control of the skin-described editor: a bare meter bar (no value text)
// that paints one multiparameter's meter display at the multiparameter's value. The display and
// its colours are the multiparameter's; the bar only reads them.
//
// Threads: [main thread] everything.

#include "widgets/editors/ZMeterBar.h"
#include "widgets/editors/ZMeterSegment.h"

class ZMultiParameter;
class ZMultiParameterMeterDisplay;

class ZSkinMeter : public ZMeterBar {
 public:
  // Neither is owned; both outlive the control.
  ZSkinMeter(ZControl* parent, const ZString& id, ZMultiParameter& multiParameter,
             ZMultiParameterMeterDisplay& display);
  ~ZSkinMeter() override;

  // The display shows the current value, then the bar paints it.
  void Paint(ZDrawer& drawer) override;

  ZMultiParameterMeterDisplay& Display() const noexcept { return display_; }

 private:
  ZMultiParameter& multiParameter_;
  ZMultiParameterMeterDisplay& display_;
  ZMeterSegment range_;
};
