#pragma once
// ZSurgeSieveDisplay: the programmable filter's response graph in its panel: channel 1's curve
// under channel 0's, recomputed from the module's program at every tick's repaint.
//
// Threads: [main thread] everything.

#include <array>

#include "editor/rack/ZGraphDisplay.h"
#include "editor/rack/ZResponseCurveLayer.h"

class ZSurgeSieve;

class ZSurgeSieveDisplay : public ZGraphDisplay {
 public:
  ZSurgeSieveDisplay(ZControl& slot, ZSurgeSieve& sieve);
  ~ZSurgeSieveDisplay() override;

  void Tick() override;

  ZResponseCurveLayer& Channel(int32_t c) noexcept { return layers_[static_cast<size_t>(c)]; }

 private:
  std::array<ZResponseCurveLayer, 2> layers_;
};
