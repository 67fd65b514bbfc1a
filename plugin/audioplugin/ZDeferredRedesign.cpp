#include "plugin/audioplugin/ZDeferredRedesign.h"

#include <utility>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "plugin/base/ZAudioPluginBase.h"

ZDeferredRedesign::ZDeferredRedesign(ZAudioPluginBase& owner,
                                     std::function<bool(uint32_t)> redesign, int32_t periodMs)
    : owner_(owner), redesign_(std::move(redesign)), periodMs_(periodMs) {
  owner_.AttachDeferredWork(this);
}

ZDeferredRedesign::~ZDeferredRedesign() {
  Stop();
  owner_.DetachDeferredWork(this);
}

void ZDeferredRedesign::RunMarked() {
  if (RunsOnThisThread()) return;
  // Taken with nothing marked too: a run that a tick began before the render went offline
  // ends before the block that follows, so no offline block meets the module mid-redesign.
  RunAndAwait();
}

void ZDeferredRedesign::Request(uint32_t reasons) {
  // Marked first either way: what waited already comes along, so nothing is served out of turn.
  if (ZAudioThreadScope::OnAudioThread(owner_.GetBlockThread())) {
    Defer(reasons);
    return;
  }
  pending_.fetch_or(reasons, std::memory_order_acq_rel);
  RunPending();
}

void ZDeferredRedesign::Arm() {
  if (!IsRunning()) StartOnRequest(periodMs_);
}

void ZDeferredRedesign::RunPending() {
  if (RunsOnThisThread()) {
    if (IsPending()) RequestTick();
    return;
  }
  // The timer thread may hold a plug-in's locks (a host change another timer's tick applies)
  // that a run under way elsewhere waits for: it leaves the marks to a tick instead.
  if (ZTimer::IsTimerThread()) {
    const std::unique_lock<std::mutex> lock(run_, std::try_to_lock);
    if (lock.owns_lock()) {
      RunLocked();
    } else {
      RequestTick();
    }
    return;
  }
  RunAndAwait();
}

void ZDeferredRedesign::DeferUntilFree(ZLockable& lock, uint32_t reasons) noexcept {
  pending_.fetch_or(reasons, std::memory_order_acq_rel);
  if (RunsOnThisThread() && !ZTimer::IsTimerThread())
    awaited_ = &lock;
  else
    RequestTick();
}

void ZDeferredRedesign::RunAndAwait() {
  for (;;) {
    ZLockable* awaited = nullptr;
    {
      const std::lock_guard<std::mutex> lock(run_);
      RunLocked();
      awaited = std::exchange(awaited_, nullptr);
    }
    if (awaited == nullptr) return;
    // Only waited for, not held into the run: the run's events reach the plug-ins above,
    // whose locks come before this one.
    const ZLockGuard free(*awaited, true, true);
  }
}

namespace {

// Offline the render's own thread runs the marks before the next block (the tree's top block
// does). A tick would race that block instead: holding the module's lock it would make the
// rack skip the module, and when it wins would depend on the machine's load.
bool RendersOffline(const ZAudioPluginBase& owner) {
  const ZAudioPluginBase* top = &owner;
  while (top->GetParent() != nullptr) top = top->GetParent();
  return (top->GetRunFlags() & ZAudioPluginBase::kRunOffline) != 0;
}

}  // namespace

void ZDeferredRedesign::OnTimer() {
  if (!IsPending()) return;
  // Marks an offline render leaves behind when it goes back to real time are served a period on.
  if (RendersOffline(owner_)) {
    RequestTick();
    return;
  }
  RunPending();
}

void ZDeferredRedesign::RunLocked() {
  // Taken only now that no other run is under way: a run that read older values has ended.
  const uint32_t reasons = pending_.exchange(0, std::memory_order_acq_rel);
  if (reasons == 0) return;
  runner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  try {
    if (!redesign_(reasons)) Defer(reasons);
  } catch (const ZException& exception) {
    // Reported, and not marked again: it would fail the same way at every tick.
    ZDebugLog(exception.GetMessage());
  } catch (...) {
    ZReportSystemException("ZDeferredRedesign::RunPending");
  }
  runner_.store(std::thread::id(), std::memory_order_relaxed);
}
