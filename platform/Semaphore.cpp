#include "platform/Semaphore.h"

#include "platform/RealtimeWatch.h"

namespace platform {

namespace {

// Waits on the condition with the kernel's time-out convention.
template <class Predicate>
bool WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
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

bool Semaphore::Wait(int32_t timeoutMs) {
  if (timeoutMs != 0) realtime::Report(realtime::Offence::kBlockingWait);
  std::unique_lock lock(mutex_);
  if (!WaitFor(available_, lock, timeoutMs, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool Semaphore::Release(int32_t units) {
  {
    std::lock_guard lock(mutex_);
    if (units <= 0 || count_ > maximum_ - units) return false;
    count_ += units;
  }
  if (units == 1)
    available_.notify_one();
  else
    available_.notify_all();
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
  if (!WaitFor(changed_, lock, timeoutMs, [this] { return set_; })) return false;
  if (!manualReset_) set_ = false;
  return true;
}

}  // namespace platform
