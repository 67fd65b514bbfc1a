#pragma once
// ZSaturatorDisplay: the saturator's transfer curve in its panel, repainted when the module's
// curve changes, and where the module shows its level, the level marker: a white line at half
// opacity on the smoothed input level, which the module measures while the panel is open.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "editor/rack/ZGraphDisplay.h"
#include "editor/rack/ZSaturatorCurveLayer.h"
#include "views/graph/ZGraphAxisMarker.h"

class ZSaturator;

class ZSaturatorDisplay : public ZGraphDisplay {
 public:
  ZSaturatorDisplay(ZControl& slot, ZSaturator& saturator);
  ~ZSaturatorDisplay() override;

  void Tick() override;

  ZSaturatorCurveLayer& Curve() noexcept { return curve_; }
  // Null where the module shows no level.
  ZGraphMarkerX* LevelMarker() noexcept { return levelShown_ ? &level_ : nullptr; }

 private:
  ZSaturator& saturator_;
  ZSaturatorCurveLayer curve_;
  ZGraphMarkerX level_;
  double levelValue_ = 0.0;
  bool levelShown_ = false;
  int32_t shownType_ = -1;
  double shownLimit_ = -1.0;
};
