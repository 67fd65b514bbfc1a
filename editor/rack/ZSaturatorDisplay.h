#pragma once
// ZSaturatorDisplay: the saturator's transfer curve in its panel, repainted when the module's
// curve changes.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "editor/rack/ZGraphDisplay.h"
#include "editor/rack/ZSaturatorCurveLayer.h"

class ZSaturator;

class ZSaturatorDisplay : public ZGraphDisplay {
 public:
  ZSaturatorDisplay(ZControl& slot, const ZSaturator& saturator);
  ~ZSaturatorDisplay() override;

  void Tick() override;

  ZSaturatorCurveLayer& Curve() noexcept { return curve_; }

 private:
  const ZSaturator& saturator_;
  ZSaturatorCurveLayer curve_;
  int32_t shownType_ = -1;
  double shownLimit_ = -1.0;
};
