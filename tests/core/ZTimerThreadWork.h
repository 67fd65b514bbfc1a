#pragma once
// Runs work once inside a tick of the library's timer thread, as the timer serves a redesign or
// applies a host's parked changes. The timer ticks on request, once: nothing wakes it after.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "core/ZTimer.h"
#include "tests/ZBoundedWait.h"

class ZTimerThreadWork : private ZTimer {
 public:
  explicit ZTimerThreadWork(std::function<void()> work) : work_(std::move(work)) {
    StartOnRequest(1);
    RequestTick();
  }
  ~ZTimerThreadWork() override { Stop(); }
  ZTimerThreadWork(const ZTimerThreadWork&) = delete;
  ZTimerThreadWork& operator=(const ZTimerThreadWork&) = delete;

  // Whether the work has returned; never waits, so that a work that stalls is seen as such.
  bool Ran() const { return done_.load(); }
  // Waits (bounded) until the work has returned; false when the bound passed first.
  bool WaitUntilRan() {
    std::unique_lock<std::mutex> lock(mutex_);
    return ZWaitUntil(ran_, lock, [this] { return done_.load(); });
  }

 private:
  void OnTimer() override {
    work_();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_.store(true);
    }
    ran_.notify_all();
  }

  std::function<void()> work_;
  std::mutex mutex_;
  std::condition_variable ran_;
  std::atomic<bool> done_{false};
};
