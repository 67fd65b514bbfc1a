#include "core/ZLockable.h"

#include "core/ZException.h"
#include "platform/RealtimeWatch.h"

namespace {

// Out of line: the audio thread tries a section per lock of every module in every block, and
// with the waiting form inlined beside it each try paid that form's register saves.
[[gnu::noinline]] void EnterWaiting(platform::CriticalSection& section) {
  // The waiting form, free or not, unless the thread holds the section already: inside an
  // audio block only the tried one is allowed.
  if (!section.HeldByCaller())
    platform::realtime::Report(platform::realtime::Offence::kBlockingWait);
  section.Enter();
}

}  // namespace

bool ZCriticalSection::Lock(bool wait, bool /*exclusive*/, bool /*spin*/) {
  if (!wait) return section_.TryEnter();
  EnterWaiting(section_);
  return true;
}

void ZCriticalSection::Unlock(bool /*exclusive*/) { section_.Leave(); }

ZSemaphore::ZSemaphore(int32_t initialUnits, int32_t maximumUnits)
    : handle_(initialUnits, maximumUnits) {}

bool ZSemaphore::Lock(bool wait, bool /*exclusive*/, bool /*spin*/) {
  // The system semaphore reports a waiting form itself.
  return handle_.Wait(wait ? platform::Semaphore::kInfinite : 0);
}

void ZSemaphore::Unlock(bool /*exclusive*/) { handle_.Release(1); }

ZCountingSemaphore::ZCountingSemaphore(int32_t maximumUnits) : ZSemaphore(0, maximumUnits) {}

bool ZCountingSemaphore::Lock(bool wait, bool exclusive, bool spin) {
  if (!wait) {
    int32_t free = count_.load(std::memory_order_relaxed);
    while (free > 0) {
      if (count_.compare_exchange_weak(free, free - 1, std::memory_order_acquire)) return true;
    }
    return false;
  }
  // The waiting form is an offence even when a unit is free; a real wait is reported by the
  // system semaphore, so it is not counted twice.
  if (count_.fetch_sub(1, std::memory_order_acquire) - 1 >= 0) {
    platform::realtime::Report(platform::realtime::Offence::kBlockingWait);
    return true;
  }
  // Without a time-out the wait ends with a unit.
  ZSemaphore::Lock(true, exclusive, spin);
  PassWake(exclusive);
  return true;
}

void ZCountingSemaphore::Unlock(bool exclusive) {
  if (count_.fetch_add(1, std::memory_order_release) < 0) Wake(exclusive);
}

void ZCountingSemaphore::Wake(bool exclusive) {
  uint32_t wakes = wakes_.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    next = (wakes & 1u) != 0 ? wakes + 2u : 1u;
  } while (!wakes_.compare_exchange_weak(wakes, next, std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
  if (next == 1u) ZSemaphore::Unlock(exclusive);
}

void ZCountingSemaphore::PassWake(bool exclusive) {
  uint32_t wakes = wakes_.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    next = wakes > 1u ? wakes - 2u : 0u;
  } while (!wakes_.compare_exchange_weak(wakes, next, std::memory_order_acq_rel,
                                         std::memory_order_relaxed));
  if (next != 0u) ZSemaphore::Unlock(exclusive);
}

ZLockGuard::ZLockGuard(ZLockable& lockable, bool wait, bool exclusive) {
  if (!lockable.Lock(wait, exclusive, false))
    throw ZException(ZString(), ZString("Could not acquire lock."), 0);
  lockable_ = &lockable;
  exclusive_ = exclusive ? 1 : 0;
}

ZLockGuard ZLockGuard::FromPointer(ZLockable* lockable, bool wait, bool exclusive) {
  if (lockable == nullptr) return ZLockGuard();
  return ZLockGuard(*lockable, wait, exclusive);
}

ZLockGuard::ZLockGuard(ZLockGuard&& other) noexcept
    : lockable_(other.lockable_), exclusive_(other.exclusive_) {
  other.lockable_ = nullptr;
}

ZLockGuard::~ZLockGuard() {
  if (lockable_ != nullptr) lockable_->Unlock(exclusive_ != 0);
}
