#pragma once

// A re-entrant reader-writer lock that spins instead of sleeping in the kernel.
//
// Decisions are made under a short inner lock that is never held while a caller waits; the
// owner and the counts are atomics so that back-off iterations can read them without it. The
// owner may take further exclusive and shared holds; a thread that alone holds the lock shared
// may take it exclusively. A waiting reader yields to waiting writers in half of its back-off
// iterations only, so neither side starves; a thread that already holds the lock shared always
// gets another shared hold at once.

#include <atomic>
#include <cstdint>

#include "core/ZArray.h"
#include "core/ZLockable.h"
#include "platform/CriticalSection.h"

class ZReadWriteLock final : public ZLockable {
 public:
  ZReadWriteLock() = default;
  ZReadWriteLock(const ZReadWriteLock&) = delete;
  ZReadWriteLock& operator=(const ZReadWriteLock&) = delete;

  bool Lock(bool wait, bool exclusive, bool spin) override;
  void Unlock(bool exclusive) override;

  // Observers for diagnostics and tests.
  uint64_t Owner() const { return owner_.load(std::memory_order_acquire); }
  int32_t ExclusiveDepth() const { return exclusiveDepth_.load(std::memory_order_acquire); }
  int32_t WaitingWriters() const { return waitingWriters_.load(std::memory_order_acquire); }
  // The calling thread's shared holds.
  int32_t SharedHolds();
  // Threads that hold the lock shared.
  int32_t ReaderCount();

 private:
  struct Reader {
    uint64_t threadId;
    int32_t holds;
  };

  bool LockExclusive(bool wait, bool spin, uint64_t self);
  bool LockShared(bool wait, bool spin, uint64_t self);
  // Under the inner lock.
  int32_t FindReader(uint64_t self) const;
  bool HoldsShared(uint64_t self) const;
  bool ReadersAllow(uint64_t self) const;
  void AddSharedHold(uint64_t self);
  bool TryTakeExclusive(uint64_t self);

  platform::SlimLock inner_;
  ZAlignedSmallArray<Reader, 32> readers_;
  std::atomic<int32_t> exclusiveDepth_{0};
  std::atomic<int32_t> waitingWriters_{0};
  std::atomic<uint64_t> owner_{0};
};
