#pragma once

// The locks the framework's lock classes stand on: a re-entrant critical section and a slim lock
// that is only ever taken exclusively.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

// Re-entrant for the holding thread; enter blocks, try-enter never does.
// Why not a system recursive mutex: the audio thread tries two of these for every module of a
// rack in every block, and a try and a leave here cost an exchange each and no call.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() {
    if (TryEnterAgain()) return;
    uint32_t free = kFree;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      WaitForSection();
    Own();
  }

  bool TryEnter() {
    // The free case first: a section that the caller holds is never free, so the owner is read
    // only when the exchange fails, and the common try asks no thread id before it.
    uint32_t free = kFree;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      return TryEnterAgain();
    Own();
    return true;
  }

  // Only the holder leaves, once per enter.
  void Leave() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kWaited) WakeWaiter();
  }

  // True while a thread sleeps waiting to enter (or did since the section was last free).
  bool IsWaitedFor() const { return state_.load(std::memory_order_relaxed) == kWaited; }

  // True on the thread that holds the section.
  bool HeldByCaller() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

 private:
  // kWaited: held, and a thread may sleep on the state; its holder wakes one on leaving.
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kWaited = 2;

  // Only the holder stores its id, and clears it before it frees the section: a thread finds
  // its own id there only while it holds the section.
  bool TryEnterAgain() {
    if (!HeldByCaller()) return false;
    ++depth_;
    return true;
  }
  void Own() {
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth_ = 1;
  }
  void WaitForSection();
  void WakeWaiter();

  std::atomic<uint32_t> state_{kFree};
  // Written only by the holder; the state's acquire and release order it between holders.
  uint32_t depth_ = 0;
  std::atomic<std::thread::id> owner_{};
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
