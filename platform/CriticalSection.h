#pragma once

// Locks of the operating system, as the framework's lock classes expect them: a re-entrant
// critical section and a slim lock that is only ever taken exclusively.

#include <mutex>

namespace platform {

// Re-entrant for the holding thread; enter blocks, try-enter never does.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// A short, non re-entrant mutex. Meets the standard Lockable requirements so that
// std::lock_guard works on it.
class SlimLock {
 public:
  SlimLock() = default;
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;

  void AcquireExclusive() { mutex_.lock(); }
  bool TryAcquireExclusive() { return mutex_.try_lock(); }
  void ReleaseExclusive() { mutex_.unlock(); }

  void lock() { AcquireExclusive(); }
  bool try_lock() { return TryAcquireExclusive(); }
  void unlock() { ReleaseExclusive(); }

 private:
  std::mutex mutex_;
};

}  // namespace platform
