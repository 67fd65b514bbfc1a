#include "core/ZGlobalEventLock.h"

#include <atomic>

#include "core/ZAudioThreadScope.h"
#include "core/ZLibraryContext.h"

namespace {

std::atomic<bool> enabled{false};

}  // namespace

// Kept by the library context, which is never destroyed: events living in static objects are
// destroyed after everything else and still come here.
ZCriticalSection& GlobalEventCriticalSection() { return ZLibraryContext::Get().globalEventLock; }

bool GlobalEventLock() {
  if (!enabled.load(std::memory_order_acquire)) return false;
  GlobalEventCriticalSection().Lock(true, true, false);
  return true;
}

bool GlobalEventTryLock(bool& entered) {
  entered = false;
  if (!enabled.load(std::memory_order_acquire)) return true;
  entered = GlobalEventCriticalSection().Lock(false, true, false);
  return entered;
}

void GlobalEventUnlock(bool entered) {
  if (entered) GlobalEventCriticalSection().Unlock(true);
}

void SetGlobalEventLockEnabled(bool on) { enabled.store(on, std::memory_order_release); }

bool IsGlobalEventLockEnabled() { return enabled.load(std::memory_order_acquire); }

ZGlobalEventNoticeGuard::ZGlobalEventNoticeGuard() {
  if (ZAudioThreadScope::Active())
    held_ = GlobalEventTryLock(entered_);
  else
    entered_ = GlobalEventLock();
}
