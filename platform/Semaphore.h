#pragma once

// A counting semaphore with a maximum count, as the kernel offers it: any thread may release
// units, and a waiter takes one unit. A release takes no lock and enters the kernel only when a
// waiter sleeps: the audio thread releases the task pool's units.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class Semaphore {
 public:
  static constexpr int32_t kInfinite = -1;

  Semaphore(int32_t initialCount, int32_t maximumCount);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Takes one unit; waits at most timeoutMs (kInfinite: no limit, 0: never blocks).
  // True when a unit was taken.
  bool Wait(int32_t timeoutMs);

  // Adds units; false (and nothing added) when the maximum would be exceeded.
  bool Release(int32_t units = 1);

 private:
  bool TryTake();

  std::atomic<int32_t> count_;
  std::atomic<int32_t> sleepers_{0};
  const int32_t maximum_;
};

// A manual- or auto-reset signal: Set wakes waiters, Reset clears it.
class Event {
 public:
  explicit Event(bool manualReset, bool initiallySet = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when the event was (or became) set within timeoutMs (Semaphore::kInfinite: no limit).
  bool Wait(int32_t timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
  const bool manualReset_;
};

}  // namespace platform
