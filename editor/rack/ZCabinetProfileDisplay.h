#pragma once
// ZCabinetProfileDisplay: the cabinet's profile view in its panel, repainted at every tick (the
// view mixes the profiles afresh at each paint, so a parameter, a preset or a build shows at
// once). Its axes are labelled in Hz (20 Hz .. 20 kHz) and dB (-80 .. 0 dB).
//
// Threads: [main thread] everything.

#include "editor/rack/ZCabinetProfileView.h"
#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZGraphScale.h"

class ZCabinet;

class ZCabinetProfileDisplay : public ZGraphDisplay {
 public:
  ZCabinetProfileDisplay(ZControl& slot, ZCabinet& cabinet);
  ~ZCabinetProfileDisplay() override;

  void Tick() override;

  ZCabinetProfileView& Profile() noexcept { return view_; }

 private:
  ZCabinetProfileView view_;
  ZFrequencyScale frequencyScale_;
  ZGraphScale levelScale_;
};
