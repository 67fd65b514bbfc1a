#include "core/ZBlockDeadline.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

std::atomic<ZBlockDeadline::Clock> gDeadlineClock{&ZBlockDeadline::SteadyClock};
thread_local int64_t tBlockDeadline = kNoDeadline;

}  // namespace

ZBlockDeadline::ZBlockDeadline(double seconds) noexcept : previous_(tBlockDeadline) {
  const Clock clock = gDeadlineClock.load(std::memory_order_acquire);
  if (clock == nullptr || !(seconds >= 0.0) || seconds > 1e6) return;
  const int64_t deadline = clock() + static_cast<int64_t>(std::llround(seconds * 1e9));
  if (deadline < tBlockDeadline) tBlockDeadline = deadline;
}

ZBlockDeadline::~ZBlockDeadline() { tBlockDeadline = previous_; }

bool ZBlockDeadline::InForce() noexcept { return tBlockDeadline != kNoDeadline; }

bool ZBlockDeadline::Passed() noexcept {
  if (tBlockDeadline == kNoDeadline) return false;
  const Clock clock = gDeadlineClock.load(std::memory_order_acquire);
  return clock != nullptr && clock() >= tBlockDeadline;
}

int64_t ZBlockDeadline::Now() noexcept {
  const Clock clock = gDeadlineClock.load(std::memory_order_acquire);
  return clock != nullptr ? clock() : 0;
}

void ZBlockDeadline::SetClock(Clock clock) noexcept { gDeadlineClock.store(clock, std::memory_order_release); }

int64_t ZBlockDeadline::SteadyClock() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
