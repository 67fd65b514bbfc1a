#pragma once
// ZSurgeSieveDisplay: the programmable filter's response graph in its panel: channel 1's curve
// under channel 0's, recomputed from the module's program at every tick's repaint.
//
// Threads: [main thread] everything.

#include <array>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZResponseCurveLayer.h"

class ZSurgeSieve;

class ZSurgeSieveDisplay : public ZModuleDisplay {
 public:
  ZSurgeSieveDisplay(ZControl& slot, ZSurgeSieve& sieve);
  ~ZSurgeSieveDisplay() override;

  ZControl& View() const override;
  void Tick() override;
  // The controls are relaxed copies the module keeps whether shown or not: nothing to detach.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  ZResponseCurveLayer& Channel(int32_t c) noexcept { return layers_[static_cast<size_t>(c)]; }

 private:
  ZGraphEditor* editor_ = nullptr;
  std::array<ZResponseCurveLayer, 2> layers_;
};
