#include "platform/Semaphore.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "platform/RealtimeWatch.h"

namespace platform {

namespace {

// Sleeps while the word holds expected, at most the given time (null: no limit); may return
// early, so the caller looks again.
void FutexWait(std::atomic<int32_t>& word, int32_t expected, const timespec* relative) {
  ::syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
            relative, nullptr, 0);
}

void FutexWake(std::atomic<int32_t>& word, int32_t count) {
  ::syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), FUTEX_WAKE_PRIVATE, count,
            nullptr, nullptr, 0);
}

// Waits on the condition with the kernel's time-out convention.
template <class Predicate>
bool WaitForSignal(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
             int32_t timeoutMs, Predicate ready) {
  if (timeoutMs < 0) {
    condition.wait(lock, ready);
    return true;
  }
  return condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount), maximum_(maximumCount) {}

bool Semaphore::TryTake() {
  int32_t count = count_.load(std::memory_order_relaxed);
  while (count > 0) {
    if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire)) return true;
  }
  return false;
}

bool Semaphore::Wait(int32_t timeoutMs) {
  if (timeoutMs != 0) realtime::Report(realtime::Offence::kBlockingWait);
  if (TryTake()) return true;
  if (timeoutMs == 0) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    timespec relative{};
    if (timeoutMs > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
          deadline - Clock::now()).count();
      if (left <= 0) return TryTake();
      relative.tv_sec = static_cast<time_t>(left / 1000000000);
      relative.tv_nsec = static_cast<long>(left % 1000000000);
    }
    // Counted before the kernel reads the count: a release either sees the sleeper or changed
    // the count the kernel compares.
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    FutexWait(count_, 0, timeoutMs > 0 ? &relative : nullptr);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
    if (TryTake()) return true;
  }
}

bool Semaphore::Release(int32_t units) {
  int32_t count = count_.load(std::memory_order_relaxed);
  do {
    if (units <= 0 || count > maximum_ - units) return false;
  } while (!count_.compare_exchange_weak(count, count + units, std::memory_order_seq_cst,
                                         std::memory_order_relaxed));
  if (sleepers_.load(std::memory_order_seq_cst) > 0) FutexWake(count_, units);
  return true;
}

Event::Event(bool manualReset, bool initiallySet) : set_(initiallySet), manualReset_(manualReset) {}

void Event::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::Wait(int32_t timeoutMs) {
  if (timeoutMs != 0) realtime::Report(realtime::Offence::kLongWait);
  std::unique_lock lock(mutex_);
  if (!WaitForSignal(changed_, lock, timeoutMs, [this] { return set_; })) return false;
  if (!manualReset_) set_ = false;
  return true;
}

}  // namespace platform
