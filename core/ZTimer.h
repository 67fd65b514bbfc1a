#pragma once

// ZTimer: a periodic timer whose tick calls OnTimer. All timers of the library are served by one
// timer thread that the library runs itself, so that ticks arrive whether or not the host calls
// an idle function (hosts without an open editor call none). The thread starts with the first
// running timer and ends with the last.

#include <cstdint>

class ZTimer {
 public:
  ZTimer() = default;
  ZTimer(const ZTimer&) = delete;
  ZTimer& operator=(const ZTimer&) = delete;
  // Stops the timer.
  virtual ~ZTimer();

  // (Re)starts the timer with the period; the first tick comes one period from now.
  void Start(int32_t periodMs);
  // After this returns no tick of this timer runs or will run, except the one that called it.
  // A class whose tick reads its own members stops the timer in its destructor.
  void Stop();
  bool IsRunning() const;

  // True on the timer thread, inside a tick.
  static bool IsTimerThread();

 protected:
  // The tick, on the timer thread; one timer never ticks twice at once.
  virtual void OnTimer() {}

 private:
  friend class ZTimerThread;
};
