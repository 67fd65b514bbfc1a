#pragma once
// ZLiveMeterBar: a meter bar over one number that the audio side publishes: the owner hands it
// the number's position at each GUI tick, and the bar repaints only when that moved. It rises
// from the bottom of its range, or, downward, hangs from the top (a reduction).
//
// Threads: [main thread] everything.

#include <atomic>

#include "widgets/editors/ZMeterBar.h"
#include "widgets/editors/ZMeterSegment.h"

class ZLiveMeterBar : public ZMeterBar {
 public:
  ZLiveMeterBar(ZControl* parent, const ZString& id, bool downward);
  ~ZLiveMeterBar() override;

  // The bar at position 0..1 (clamped; not a number shows an empty bar); true and a repaint when
  // that moved it.
  bool Show(double position);
  double Shown() const noexcept { return shown_; }

 private:
  bool downward_;
  double shown_ = 0.0;
  std::atomic<double> lower_{0.0};
  std::atomic<double> upper_{0.0};
  ZMeterSegment segment_;
};
