#pragma once
// ZModulatorMetersDisplay: meter feeds in a panel, one bar each: the three meters of a modulator
// section (its level, its value and its output), or the programmable filter's two follower
// outputs; under the bars, the time graph of their histories, one curve per meter. The display is the feeds' meter host ("Meters2") while it lives: the feeds attach to
// it when it is made and detach in its destructor, before the host frees their sources, so a
// closed panel costs the audio side only a closed gate.
//
// Threads: [main thread] everything; the feeds write their sources on the audio side.

#include <memory>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"
#include "modulation/ZLFOMeterFeed.h"
#include "views/meters/ZMeters.h"

class ZModulatorMetersDisplay : public ZModuleDisplay {
 public:
  // title: the section's name, the view's caption. The feeds outlive the display.
  ZModulatorMetersDisplay(ZControl& slot, std::vector<ZLFOMeterFeed*> feeds, const ZString& title,
                          double sampleRate);
  ~ZModulatorMetersDisplay() override;

  ZControl& View() const override;
  // The bars take the sources' levels, the curves their histories; repaints when one moved.
  void Tick() override;
  bool IsAttached() const override;

  // The bar of feed i (a section's: 0 the level, 1 the value, 2 the output) as last shown, 0..1.
  double Position(int32_t meter) const { return shown_[static_cast<size_t>(meter)]; }
  ZMeters& Host() noexcept { return host_; }

 private:
  class Bars;

  std::vector<ZLFOMeterFeed*> feeds_;
  ZMeters host_;
  Bars* view_ = nullptr;
  std::vector<double> shown_;
  // Each graph meter's history position at the last tick.
  std::vector<int32_t> historyPositions_;
};
