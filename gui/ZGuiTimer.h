#pragma once

// ZGuiTimer: a periodic timer of the GUI: a registration with the window system's GUI-thread
// timer service (driven by the host's run loop or idle call, the message loop of a tool, the
// fake clock in tests), at most one per object. Each tick calls OnTimer on the GUI thread, which
// fires the tick event at once. core/ZTimer is the host adapters' timer thread, not this.
//
// Threads: [main thread] everything, on the GUI thread.

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"

class ZWindowSystem;

struct ZGuiTimerPayload {
  ZEventQueue* queue = nullptr;
};

class ZGuiTimer {
 public:
  using TickEvent = ZEvent<ZGuiTimerPayload>;

  // Registers with the given window system, or with the GUI object's when null.
  explicit ZGuiTimer(ZWindowSystem* system = nullptr);
  ZGuiTimer(const ZGuiTimer&) = delete;
  ZGuiTimer& operator=(const ZGuiTimer&) = delete;
  // Stops the timer; safe inside its own tick, and no tick comes afterwards.
  virtual ~ZGuiTimer();

  // (Re)starts with the period (below 1 ms counts as 1): the first tick one period from now.
  // Throws ZException when there is no window system or its timer service refuses; the timer
  // is then stopped.
  void Start(int32_t periodMs);
  // Harmless on a stopped timer.
  void Stop() noexcept;
  // A running timer restarts with the period; a stopped one keeps it for the next Start.
  void SetPeriod(int32_t periodMs);
  bool IsRunning() const noexcept { return id_ != 0; }
  int32_t Period() const noexcept { return period_; }

  // Listeners attach here; it lives on while a tick delivers to it, even when a listener
  // destroys the timer.
  TickEvent& Tick() noexcept { return *tick_; }

 protected:
  // Every tick: fires the tick event at once.
  virtual void OnTimer();

 private:
  ZWindowSystem* Service() const;

  ZWindowSystem* system_;
  // The service of the running registration.
  ZWindowSystem* service_ = nullptr;
  std::shared_ptr<TickEvent> tick_ = std::make_shared<TickEvent>();
  int32_t id_ = 0;
  int32_t period_ = 0;
  // While a tick runs: set by the destructor, so that the tick knows the timer is gone.
  bool* destroyed_ = nullptr;
};
