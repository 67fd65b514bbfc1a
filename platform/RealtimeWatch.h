#pragma once

// What a thread must never do while it runs an audio block: allocate, wait for a lock, or wait
// on a condition or a spin for longer than a bound. The framework's locks and waits report such
// a wait here; allocations are reported by whoever watches the heap. Nothing is done with a
// report unless an observer is installed (test builds install one; the product never does), so
// a report costs one thread-local read outside blocks and one atomic load inside.

#include <atomic>
#include <cstdint>

namespace platform::realtime {

enum class Offence : int32_t {
  kAllocation = 0,
  // A lock acquired in its waiting form, or found taken by a waiting acquisition.
  kBlockingWait = 1,
  // A wait on a condition or a spin that outlasted its bound.
  kLongWait = 2,
};
inline constexpr int32_t kOffenceKinds = 3;

using Observer = void (*)(Offence offence);

// [any thread] Marks the calling thread's audio block; marks nest.
void EnterBlock() noexcept;
void LeaveBlock() noexcept;
// True on a thread inside at least one block.
bool InBlock() noexcept;
// Sets the calling thread's block depth aside (to 0) and returns it, for work that an offline
// render does between blocks; RestoreBlocks puts it back.
int32_t SetBlocksAside() noexcept;
void RestoreBlocks(int32_t depth) noexcept;

// [any thread] The observer of every later report; null removes it.
void SetObserver(Observer observer) noexcept;

namespace detail {
extern std::atomic<Observer> gObserver;
}  // namespace detail

// [any thread] Passes the offence to the observer when the calling thread is inside a block.
inline void Report(Offence offence) noexcept {
  if (!InBlock()) return;
  if (const Observer observer = detail::gObserver.load(std::memory_order_acquire))
    observer(offence);
}

}  // namespace platform::realtime
