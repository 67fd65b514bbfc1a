#pragma once
// Keeps the library's timer thread inside a tick for as long as the object lives: no other timer
// of the library (deferred redesigns, latency checks) ticks meanwhile, as on a loaded machine.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/ZTimer.h"
#include "tests/ZBoundedWait.h"

namespace moduletest {

class BusyTimerThread : private ZTimer {
 public:
  BusyTimerThread() {
    Start(1);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ZWaitUntil(changed_, lock, [this] { return entered_; }))
      ADD_FAILURE() << "the timer thread never came to the busy tick: another tick holds it";
  }
  ~BusyTimerThread() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    Stop();
  }
  BusyTimerThread(const BusyTimerThread&) = delete;
  BusyTimerThread& operator=(const BusyTimerThread&) = delete;

 private:
  void OnTimer() override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (released_) return;
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

}  // namespace moduletest
