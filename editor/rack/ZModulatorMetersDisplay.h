#pragma once
// ZModulatorMetersDisplay: the three meters of a modulator section (its level, its value and its
// output) in the modulator's panel, as bars. The display is the section's meter host ("Meters2")
// while it lives: the section's feeds attach to it when it is made and detach in its
// destructor, before the host frees their sources, so a closed panel costs the audio side only
// a closed gate.
//
// Threads: [main thread] everything; the feeds write their sources on the audio side.

#include <array>
#include <memory>

#include "editor/rack/ZModuleDisplay.h"
#include "modulation/ZLFOSections.h"
#include "views/meters/ZMeters.h"

class ZModulatorMetersDisplay : public ZModuleDisplay {
 public:
  static constexpr int32_t kMeters = 3;

  // title: the section's name, the view's caption.
  ZModulatorMetersDisplay(ZControl& slot, ZLFOSectionMeters& meters, const ZString& title,
                          double sampleRate);
  ~ZModulatorMetersDisplay() override;

  ZControl& View() const override;
  // The bars take the sources' levels and repaint when one moved.
  void Tick() override;
  bool IsAttached() const override;

  // The bar of meter i (0 the level, 1 the value, 2 the output) as last shown, 0..1.
  double Position(int32_t meter) const { return shown_[static_cast<size_t>(meter)]; }
  ZMeters& Host() noexcept { return host_; }

 private:
  class Bars;

  ZLFOSectionMeters& meters_;
  ZMeters host_;
  Bars* view_ = nullptr;
  std::array<double, kMeters> shown_{};
};
