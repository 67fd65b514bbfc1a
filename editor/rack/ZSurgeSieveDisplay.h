#pragma once
// ZSurgeSieveDisplay: the programmable filter's response graph in its panel: channel 1's curve
// under channel 0's, recomputed from the module's program at every tick's repaint, on axes
// labelled in Hz (20 Hz .. 20 kHz) and dB (-60 .. +20 dB).
//
// Threads: [main thread] everything.

#include <array>

#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZGraphScale.h"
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
  ZFrequencyScale frequencyScale_;
  ZGraphScale levelScale_;
};
