#pragma once

// ZTimer: a timer whose tick calls OnTimer. All timers of the library are served by one timer
// thread that the library runs itself, so that ticks arrive whether or not the host calls an
// idle function (hosts without an open editor call none). The thread starts with the first
// running timer and ends with the last, and sleeps until the next tick that is due: a timer
// that ticks on request costs it nothing until asked.

#include <atomic>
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
  // (Re)starts the timer as one that ticks only when asked (RequestTick): within the period
  // of the request, at most once a period. A request made while it was stopped is served.
  void StartOnRequest(int32_t periodMs);
  // After this returns no tick of this timer runs or will run, except the one that called it.
  // A class whose tick reads its own members stops the timer in its destructor.
  void Stop();
  bool IsRunning() const;

  // [any thread, the audio thread too] Asks a timer started with StartOnRequest for a tick.
  // Takes no lock and allocates nothing; a request made during the tick asks for the next.
  void RequestTick() noexcept;

  // True on the timer thread, inside a tick.
  static bool IsTimerThread();

 protected:
  // The tick, on the timer thread; one timer never ticks twice at once.
  virtual void OnTimer() {}

 private:
  friend class ZTimerThread;

  void StartAs(int32_t periodMs, bool onRequest);

  std::atomic<bool> tickRequested_{false};
  // Set while the timer thread holds the timer, so that a request knows to wake it.
  std::atomic<bool> scheduled_{false};
};
