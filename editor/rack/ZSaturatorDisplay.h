#pragma once
// ZSaturatorDisplay: the saturator's transfer curve in its panel, repainted when the module's
// curve changes.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZSaturatorCurveLayer.h"

class ZSaturator;

class ZSaturatorDisplay : public ZModuleDisplay {
 public:
  ZSaturatorDisplay(ZControl& slot, const ZSaturator& saturator);
  ~ZSaturatorDisplay() override;

  ZControl& View() const override;
  void Tick() override;
  // The curve is a relaxed copy the module keeps whether shown or not: nothing to detach.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  ZSaturatorCurveLayer& Curve() noexcept { return curve_; }

 private:
  const ZSaturator& saturator_;
  ZGraphEditor* editor_ = nullptr;
  ZSaturatorCurveLayer curve_;
  int32_t shownType_ = -1;
  double shownLimit_ = -1.0;
};
