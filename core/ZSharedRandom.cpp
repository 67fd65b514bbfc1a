#include "core/ZSharedRandom.h"

#include <atomic>
#include <chrono>

namespace {

uint64_t StartUpSeed() noexcept {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) &
         ZSharedRandom::kMask;
}

std::atomic<uint64_t>& State() noexcept {
  static std::atomic<uint64_t> state{StartUpSeed()};
  return state;
}

// Seeds the state while the library loads, so that the seed is the load time and not the time
// of the first draw.
[[maybe_unused]] const bool gSeededAtLoad = (State(), true);

}  // namespace

void ZSharedRandom::Seed(uint64_t state) noexcept { State().store(state & kMask, std::memory_order_relaxed); }

uint64_t ZSharedRandom::GetState() noexcept { return State().load(std::memory_order_relaxed); }

uint64_t ZSharedRandom::Draw() noexcept {
  std::atomic<uint64_t>& state = State();
  uint64_t s = state.load(std::memory_order_relaxed);
  uint64_t next = Next(s);
  while (!state.compare_exchange_weak(s, next, std::memory_order_relaxed)) next = Next(s);
  return next;
}
