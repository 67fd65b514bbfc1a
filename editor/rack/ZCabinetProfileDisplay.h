#pragma once
// ZCabinetProfileDisplay: the cabinet's profile view in its panel, repainted at every tick (the
// view mixes the profiles afresh at each paint, so a parameter, a preset or a build shows at
// once).
//
// Threads: [main thread] everything.

#include "editor/rack/ZCabinetProfileView.h"
#include "editor/rack/ZGraphDisplay.h"

class ZCabinet;

class ZCabinetProfileDisplay : public ZGraphDisplay {
 public:
  ZCabinetProfileDisplay(ZControl& slot, ZCabinet& cabinet);
  ~ZCabinetProfileDisplay() override;

  void Tick() override;

  ZCabinetProfileView& Profile() noexcept { return view_; }

 private:
  ZCabinetProfileView view_;
};
