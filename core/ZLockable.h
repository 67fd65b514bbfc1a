#pragma once

// The one lock interface of the framework and its simple implementations: a critical section,
// a system semaphore and a counting semaphore that keeps waiters off the kernel while units are
// free. Code takes a lock through ZLockable without knowing its kind; ZLockGuard holds one for a
// scope and throws when it cannot get it.

#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/CriticalSection.h"
#include "platform/Semaphore.h"

class ZLockable {
 public:
  // True when the caller now holds the lock. wait false: an attempt that never blocks.
  // exclusive false: a shared hold where the lock tells the two apart. spin: the last back-off
  // stage spins instead of yielding, where the lock spins at all.
  virtual bool Lock(bool wait, bool exclusive, bool spin) = 0;
  // Releases one hold of the given kind.
  virtual void Unlock(bool exclusive) = 0;

 protected:
  ZLockable() = default;
  ~ZLockable() = default;
};

// Re-entrant for the holding thread; exclusive and spin make no difference.
class ZCriticalSection final : public ZLockable {
 public:
  ZCriticalSection() = default;
  ZCriticalSection(const ZCriticalSection&) = delete;
  ZCriticalSection& operator=(const ZCriticalSection&) = delete;

  bool Lock(bool wait, bool exclusive, bool spin) override;
  void Unlock(bool exclusive) override;
  // True while a thread sleeps waiting for the section (or did since it was last free).
  bool IsWaitedFor() const { return section_.IsWaitedFor(); }

 private:
  platform::CriticalSection section_;
};

// One unit per hold; a hold is not tied to a thread (any thread may release a unit).
class ZSemaphore : public ZLockable {
 public:
  ZSemaphore(int32_t initialUnits, int32_t maximumUnits);
  ZSemaphore(const ZSemaphore&) = delete;
  ZSemaphore& operator=(const ZSemaphore&) = delete;

  // Waits for one unit: without time-out when wait, else not at all.
  bool Lock(bool wait, bool exclusive, bool spin) override;
  // Releases one unit.
  void Unlock(bool exclusive) override;

 private:
  platform::Semaphore handle_;
};

// The count is the number of free units, negative by the number of sleeping waiters: a hold
// costs one atomic decrement while units are free, and only a waiter that finds none goes to the
// kernel. Sleepers are woken one at a time, each by the one before: a release made while a wake
// is on its way leaves its wake to that sleeper, so a burst of units costs the releasing thread,
// often the audio thread, one kernel wake.
class ZCountingSemaphore final : public ZSemaphore {
 public:
  // The system handle starts empty with the given maximum; the count starts at 0.
  explicit ZCountingSemaphore(int32_t maximumUnits);

  // With wait false and no unit free, the attempt fails and takes nothing.
  bool Lock(bool wait, bool exclusive, bool spin) override;
  void Unlock(bool exclusive) override;

  // Units free now (negative: sleeping waiters).
  int32_t Count() const { return count_.load(std::memory_order_relaxed); }

 private:
  // Releases the system unit of a wake, or leaves it to the wake on its way.
  void Wake(bool exclusive);
  // A woken sleeper's turn: the next wake left to it, or the end of the chain.
  void PassWake(bool exclusive);

  std::atomic<int32_t> count_{0};
  // Bit 0: a wake is on its way; the bits above: wakes left to it.
  std::atomic<uint32_t> wakes_{0};
};

// Holds a lock for the guard's scope; guards release in reverse order of construction.
class ZLockGuard {
 public:
  // Locks with wait and exclusive as given (spin false); throws ZException "Could not acquire
  // lock." (code 0) when Lock fails, and then holds nothing.
  ZLockGuard(ZLockable& lockable, bool wait, bool exclusive);
  // The same, but a null lockable gives a guard that neither locks nor unlocks.
  static ZLockGuard FromPointer(ZLockable* lockable, bool wait, bool exclusive);

  ZLockGuard(ZLockGuard&& other) noexcept;
  ZLockGuard(const ZLockGuard&) = delete;
  ZLockGuard& operator=(const ZLockGuard&) = delete;
  ZLockGuard& operator=(ZLockGuard&&) = delete;
  ~ZLockGuard();

 private:
  ZLockGuard() = default;
  ZLockable* lockable_ = nullptr;
  int32_t exclusive_ = 0;
};

// Tries a lock for the guard's scope without waiting; Held() tells whether it was taken.
class ZTryLockGuard {
 public:
  ZTryLockGuard(ZLockable& lockable, bool exclusive)
      : lockable_(lockable), exclusive_(exclusive), held_(lockable.Lock(false, exclusive, false)) {}
  ZTryLockGuard(const ZTryLockGuard&) = delete;
  ZTryLockGuard& operator=(const ZTryLockGuard&) = delete;
  ~ZTryLockGuard() {
    if (held_) lockable_.Unlock(exclusive_);
  }

  bool Held() const { return held_; }

 private:
  ZLockable& lockable_;
  bool exclusive_;
  bool held_;
};

// Holds a lock for its scope by waiting for it, or with wait false only by trying it, as code
// that also runs inside an audio block must; a null lockable counts as held. A wait that fails
// throws as ZLockGuard does.
class ZWaitOrTryLockGuard {
 public:
  ZWaitOrTryLockGuard(ZLockable* lockable, bool wait, bool exclusive)
      : waited_(ZLockGuard::FromPointer(wait ? lockable : nullptr, true, exclusive)) {
    if (!wait && lockable != nullptr) attempt_.emplace(*lockable, exclusive);
  }
  ZWaitOrTryLockGuard(const ZWaitOrTryLockGuard&) = delete;
  ZWaitOrTryLockGuard& operator=(const ZWaitOrTryLockGuard&) = delete;

  bool Held() const { return !attempt_.has_value() || attempt_->Held(); }

 private:
  ZLockGuard waited_;
  std::optional<ZTryLockGuard> attempt_;
};

// Releases a slim lock that the caller acquired exclusively.
class ZSrwExclusiveGuard {
 public:
  explicit ZSrwExclusiveGuard(platform::SlimLock* acquired) : lock_(acquired) {}
  ZSrwExclusiveGuard(const ZSrwExclusiveGuard&) = delete;
  ZSrwExclusiveGuard& operator=(const ZSrwExclusiveGuard&) = delete;
  ~ZSrwExclusiveGuard() { Release(); }

  // Releases now; the destructor then does nothing.
  void Release() {
    if (lock_ != nullptr) lock_->ReleaseExclusive();
    lock_ = nullptr;
  }

 private:
  platform::SlimLock* lock_;
};
