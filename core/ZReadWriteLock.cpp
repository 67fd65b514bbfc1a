#include "core/ZReadWriteLock.h"

#include <mutex>

#include "core/ZSpinWait.h"
#include "platform/RealtimeWatch.h"
#include "platform/Thread.h"

namespace {

// A waiting reader enters beside waiting writers while its iteration counter mod 16 is 8 or
// more, and waits for them otherwise.
bool ReaderMayPassWriters(uint32_t iteration) { return iteration % 16 >= 8; }

}  // namespace

int32_t ZReadWriteLock::FindReader(uint64_t self) const {
  for (int32_t i = 0; i < readers_.Count(); ++i)
    if (readers_[i].threadId == self) return i;
  return -1;
}

bool ZReadWriteLock::HoldsShared(uint64_t self) const {
  const int32_t index = FindReader(self);
  return index >= 0 && readers_[index].holds > 0;
}

bool ZReadWriteLock::ReadersAllow(uint64_t self) const {
  return readers_.Count() == 0 || (readers_.Count() == 1 && readers_[0].threadId == self);
}

void ZReadWriteLock::AddSharedHold(uint64_t self) {
  const int32_t index = FindReader(self);
  if (index >= 0)
    ++readers_[index].holds;
  else
    readers_.Append(Reader{self, 1});
}

bool ZReadWriteLock::TryTakeExclusive(uint64_t self) {
  std::lock_guard inner(inner_);
  if (owner_.load(std::memory_order_relaxed) != 0 || !ReadersAllow(self)) return false;
  exclusiveDepth_.store(1, std::memory_order_relaxed);
  owner_.store(self, std::memory_order_release);
  return true;
}

bool ZReadWriteLock::Lock(bool wait, bool exclusive, bool spin) {
  const uint64_t self = platform::CurrentThreadId();
  return exclusive ? LockExclusive(wait, spin, self) : LockShared(wait, spin, self);
}

bool ZReadWriteLock::LockExclusive(bool wait, bool spin, uint64_t self) {
  if (owner_.load(std::memory_order_acquire) == self) {
    exclusiveDepth_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  if (wait) platform::realtime::Report(platform::realtime::Offence::kBlockingWait);
  waitingWriters_.fetch_add(1, std::memory_order_acq_rel);
  while (!TryTakeExclusive(self)) {
    if (!wait) {
      waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
      return false;
    }
    ZBackoffPass(spin, [&] {
      if (owner_.load(std::memory_order_acquire) != 0) return false;
      std::lock_guard inner(inner_);
      return ReadersAllow(self);
    });
  }
  waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

bool ZReadWriteLock::LockShared(bool wait, bool spin, uint64_t self) {
  if (owner_.load(std::memory_order_acquire) == self) {
    std::lock_guard inner(inner_);
    AddSharedHold(self);
    return true;
  }
  if (!wait) {
    std::lock_guard inner(inner_);
    if (owner_.load(std::memory_order_relaxed) != 0) return false;
    if (waitingWriters_.load(std::memory_order_acquire) > 0 && !HoldsShared(self)) return false;
    AddSharedHold(self);
    return true;
  }
  platform::realtime::Report(platform::realtime::Offence::kBlockingWait);
  uint32_t iteration = 0;
  for (;;) {
    {
      std::lock_guard inner(inner_);
      if (owner_.load(std::memory_order_relaxed) == 0 &&
          (ReaderMayPassWriters(iteration) ||
           waitingWriters_.load(std::memory_order_acquire) <= 0 || HoldsShared(self))) {
        AddSharedHold(self);
        return true;
      }
    }
    ZBackoffPass(spin, [&] {
      ++iteration;
      if (owner_.load(std::memory_order_acquire) != 0) return false;
      if (ReaderMayPassWriters(iteration) || waitingWriters_.load(std::memory_order_acquire) <= 0)
        return true;
      std::lock_guard inner(inner_);
      return HoldsShared(self);
    });
  }
}

void ZReadWriteLock::Unlock(bool exclusive) {
  const uint64_t self = platform::CurrentThreadId();
  std::lock_guard inner(inner_);
  if (exclusive) {
    if (exclusiveDepth_.fetch_sub(1, std::memory_order_acq_rel) <= 1)
      owner_.store(0, std::memory_order_release);
    return;
  }
  const int32_t index = FindReader(self);
  if (index < 0) return;
  if (readers_[index].holds-- <= 1) readers_.RemoveAt(index, true, true);
}

int32_t ZReadWriteLock::SharedHolds() {
  std::lock_guard inner(inner_);
  const int32_t index = FindReader(platform::CurrentThreadId());
  return index < 0 ? 0 : readers_[index].holds;
}

int32_t ZReadWriteLock::ReaderCount() {
  std::lock_guard inner(inner_);
  return readers_.Count();
}
