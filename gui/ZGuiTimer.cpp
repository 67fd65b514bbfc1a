#include "gui/ZGuiTimer.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

ZGuiTimer::ZGuiTimer(ZWindowSystem* system) : system_(system) {}

ZGuiTimer::~ZGuiTimer() {
  Stop();
  if (destroyed_ != nullptr) *destroyed_ = true;
}

ZWindowSystem* ZGuiTimer::Service() const {
  if (system_ != nullptr) return system_;
  ZWindows* windows = ZWindows::Instance();
  return windows != nullptr && windows->HasWindowSystem() ? &windows->System() : nullptr;
}

void ZGuiTimer::Start(int32_t periodMs) {
  Stop();
  period_ = std::max(periodMs, 1);
  ZWindowSystem* service = Service();
  if (service == nullptr) {
    throw ZException(ZString(), "The GUI timer has no window system.",
                     ZException::kServiceNotOffered);
  }
  service_ = service;
  id_ = service->SetTimer(static_cast<uint32_t>(period_), [this] {
    bool destroyed = false;
    bool* outer = destroyed_;
    destroyed_ = &destroyed;
    // The tick event outlives a listener that destroys the timer.
    const std::shared_ptr<TickEvent> hold = tick_;
    OnTimer();
    if (!destroyed) destroyed_ = outer;
    else if (outer != nullptr) *outer = true;
  });
  if (id_ == 0) {
    throw ZException(ZString(), "The window system refused the GUI timer.",
                     ZException::kServiceNotOffered);
  }
}

void ZGuiTimer::Stop() noexcept {
  if (id_ == 0) return;
  service_->KillTimer(id_);
  id_ = 0;
}

void ZGuiTimer::SetPeriod(int32_t periodMs) {
  if (IsRunning()) {
    Start(periodMs);
  } else {
    period_ = std::max(periodMs, 1);
  }
}

void ZGuiTimer::OnTimer() {
  ZGuiTimerPayload payload;
  tick_->ExecuteImmediately(&payload);
}
