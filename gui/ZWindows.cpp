#include "gui/ZWindows.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "core/ZLockable.h"
#include "core/ZSystemUtilities.h"
#include "gui/ZControl.h"
#include "gui/ZWindowSystem.h"
#include "platform/FloatingPointMode.h"

std::atomic<ZWindows*> ZWindows::instance_{nullptr};

ZWindows::ZWindows(ZWindowSystem& system, const ZString& settingsPath)
    : system_(system), settingsPath_(settingsPath) {
  ZWindows* none = nullptr;
  if (!instance_.compare_exchange_strong(none, this, std::memory_order_acq_rel)) {
    throw ZException(ZString(), "The GUI object exists already.", 0);
  }
  if (!settingsPath_.IsEmpty()) settings.Load(settingsPath_);
}

ZWindows::~ZWindows() {
  if (timerId_ != 0) system_.Timers().Remove(timerId_);
  for (ZControl* control = TakeQueue(); control != nullptr;) {
    ZControl* next = control->nextPosted;
    control->nextPosted = nullptr;
    control->invalidationPosted.store(false, std::memory_order_relaxed);
    control = next;
  }
  instance_.store(nullptr, std::memory_order_release);
}

uint32_t ZWindows::TickPeriodMs(int32_t fps) noexcept {
  return 1000u / static_cast<uint32_t>(std::clamp(fps, 1, 240));
}

void ZWindows::SaveSettings() {
  if (!settingsPath_.IsEmpty()) settings.Save(settingsPath_);
  SetFps(settings.fps.load());
}

void ZWindows::SetFps(int32_t fps) {
  settings.fps = fps;
  if (timerId_ == 0) return;
  system_.Timers().Remove(timerId_);
  timerId_ = system_.Timers().Add(TickPeriod(), [this] { OnTimer(); }, system_.Services().NowMs());
}

void ZWindows::AddOpenWindow(ZControl& window) {
  if (std::find(openWindows_.begin(), openWindows_.end(), &window) != openWindows_.end()) return;
  openWindows_.push_back(&window);
  if (timerId_ == 0) {
    timerId_ = system_.Timers().Add(TickPeriod(), [this] { OnTimer(); }, system_.Services().NowMs());
  }
}

void ZWindows::RemoveOpenWindow(ZControl& window) {
  std::erase(openWindows_, &window);
  if (openWindows_.empty() && timerId_ != 0) {
    system_.Timers().Remove(timerId_);
    timerId_ = 0;
  }
}

void ZWindows::QueueInvalidate(ZControl& control) noexcept {
  if (control.invalidationPosted.exchange(true, std::memory_order_acq_rel)) return;
  PushChain(&control, &control);
}

void ZWindows::PushChain(ZControl* first, ZControl* last) noexcept {
  ZControl* head = posted_.load(std::memory_order_relaxed);
  do {
    last->nextPosted = head;
  } while (!posted_.compare_exchange_weak(head, first, std::memory_order_release,
                                          std::memory_order_relaxed));
}

ZControl* ZWindows::TakeQueue() noexcept {
  // Taking the whole stack at once leaves pushers nothing to race with but the head.
  ZControl* newest = posted_.exchange(nullptr, std::memory_order_acquire);
  ZControl* oldest = nullptr;
  while (newest != nullptr) {
    ZControl* next = newest->nextPosted;
    newest->nextPosted = oldest;
    oldest = newest;
    newest = next;
  }
  return oldest;
}

void ZWindows::UnqueueInvalidate(ZControl& control) noexcept {
  if (!control.invalidationPosted.load(std::memory_order_acquire)) return;
  ZControl* first = nullptr;
  ZControl* last = nullptr;
  for (ZControl* c = TakeQueue(); c != nullptr;) {
    ZControl* next = c->nextPosted;
    if (c != &control) {
      // Back in queue order: the chain is pushed whole, oldest at its end.
      c->nextPosted = first;
      first = c;
      if (last == nullptr) last = c;
    }
    c = next;
  }
  control.nextPosted = nullptr;
  control.invalidationPosted.store(false, std::memory_order_release);
  if (first != nullptr) PushChain(first, last);
}

void ZWindows::OnTimer() {
  if (IsWarningBoxShown()) return;
  ZLockGuard guiLock(ZLibraryContext::Get().guiLock, true, true);
  try {
    RunTick();
  } catch (const ZException&) {
    // The rest waits for the next tick: dirty regions stay collected.
  } catch (...) {
    ZReportSystemException("ZWindows::OnTimer");
  }
}

void ZWindows::RunTick() {
  platform::SetDenormalsToZero();
  ZGuiTickPayload payload{nullptr, this};
  tickEvent.ExecuteImmediately(&payload);
  ZEventQueue::Global().ExecutePendingEvents();
  for (ZControl* control = TakeQueue(); control != nullptr;) {
    ZControl* next = control->nextPosted;
    control->nextPosted = nullptr;
    control->invalidationPosted.store(false, std::memory_order_release);
    control->Invalidate();
    control = next;
  }
  // A window may close while its region is flushed.
  const std::vector<ZControl*> windows = openWindows_;
  for (ZControl* window : windows) window->FlushDirtyRegion();
}
