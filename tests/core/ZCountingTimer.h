#pragma once
// A timer of the library's timer thread that counts its ticks.

#include <atomic>

#include "core/ZTimer.h"

class ZCountingTimer : public ZTimer {
 public:
  ~ZCountingTimer() override { Stop(); }
  std::atomic<int> ticks{0};
  std::atomic<bool> stopInTick{false};
  // Ticks that ask for the next tick from inside the tick, as a redesign that found its module
  // busy does.
  std::atomic<int> askAgainInTicks{0};

 protected:
  void OnTimer() override {
    ++ticks;
    if (stopInTick.load()) Stop();
    if (askAgainInTicks.fetch_sub(1) > 0) RequestTick();
  }
};
