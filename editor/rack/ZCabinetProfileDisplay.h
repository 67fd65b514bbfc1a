#pragma once
// ZCabinetProfileDisplay: the cabinet's profile view in its panel, repainted at every tick (the
// view mixes the profiles afresh at each paint, so a parameter, a preset or a build shows at
// once).
//
// Threads: [main thread] everything.

#include "editor/rack/ZCabinetProfileView.h"
#include "editor/rack/ZModuleDisplay.h"

class ZCabinet;

class ZCabinetProfileDisplay : public ZModuleDisplay {
 public:
  ZCabinetProfileDisplay(ZControl& slot, ZCabinet& cabinet);
  ~ZCabinetProfileDisplay() override;

  ZControl& View() const override;
  void Tick() override;
  // The build curves are copies the processor keeps whether shown or not: nothing to detach.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  ZCabinetProfileView& Profile() noexcept { return view_; }

 private:
  ZGraphEditor* editor_ = nullptr;
  ZCabinetProfileView view_;
};
