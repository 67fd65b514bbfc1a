#pragma once

// The time by which the calling thread's real-time audio block must be done. The top of a
// real-time block sets it; code inside the block that would wait for another thread (a worker's
// result) waits no longer than it and makes do without. Offline blocks and work outside blocks
// set none: their waits are unbounded, so that their results never depend on timing.

#include <cstdint>

class ZBlockDeadline {
 public:
  // Monotonic time in nanoseconds.
  using Clock = int64_t (*)() noexcept;
  // The share of a block's period that waits for workers may take: the rest is for the block's
  // own work after them and for the host's.
  static constexpr double kWaitShare = 0.75;

  // The calling thread's deadline becomes seconds from now for the scope's life, unless an outer
  // scope set an earlier one; the previous deadline comes back with the scope's end.
  explicit ZBlockDeadline(double seconds) noexcept;
  ~ZBlockDeadline();
  ZBlockDeadline(const ZBlockDeadline&) = delete;
  ZBlockDeadline& operator=(const ZBlockDeadline&) = delete;

  // [any thread] True when the calling thread has a deadline.
  static bool InForce() noexcept;
  // [any thread] True when the calling thread has a deadline and the clock has reached it.
  static bool Passed() noexcept;
  // [any thread] The clock's time now; 0 without a clock.
  static int64_t Now() noexcept;
  // [any thread, before blocks run] The clock every deadline reads from here on; null turns
  // deadlines off (they never pass), as test programs do unless a test sets a clock of its own.
  static void SetClock(Clock clock) noexcept;
  // The steady system clock, the default.
  static int64_t SteadyClock() noexcept;

 private:
  int64_t previous_;
};
