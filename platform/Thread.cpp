#include "platform/Thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace platform {

uint64_t CurrentThreadId() {
  static thread_local const uint64_t id = static_cast<uint64_t>(::syscall(SYS_gettid));
  return id;
}

int32_t HardwareConcurrency() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int32_t>(count);
}

void YieldProcessor() { std::this_thread::yield(); }

void SleepMs(int32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void LeaveRealtimeClass() {
  const int policy = ::sched_getscheduler(0);
  if (policy != SCHED_FIFO && policy != SCHED_RR) return;
  sched_param parameters{};
  parameters.sched_priority = 0;
  ::sched_setscheduler(0, SCHED_OTHER, &parameters);
}

Thread::~Thread() {
  if (thread_.joinable()) {
    Resume();
    Join();
  }
}

bool Thread::CreateSuspended(Routine routine, void* argument) {
  if (thread_.joinable()) return true;
  auto start = std::make_unique<Start>();
  Start* shared = start.get();
  try {
    thread_ = std::thread([this, shared, routine, argument] {
      shared->threadId.store(CurrentThreadId(), std::memory_order_release);
      shared->gate.Wait(Semaphore::kInfinite);
      if (shared->priorityChanged.load(std::memory_order_acquire))
        ApplyPriority(CurrentThreadId(), shared->priority.load(std::memory_order_relaxed));
      exitCode_ = routine(argument);
    });
  } catch (const std::system_error&) {
    return false;
  }
  start_ = std::move(start);
  resumed_ = false;
  return true;
}

void Thread::Resume() {
  if (start_ && !resumed_) {
    resumed_ = true;
    start_->gate.Release(1);
  }
}

void Thread::Join() {
  if (!thread_.joinable()) return;
  thread_.join();
  start_.reset();
}

void Thread::ApplyPriority(uint64_t threadId, int32_t priority) {
  int nice = 0;
  if (priority <= -15)
    nice = 19;
  else if (priority >= 15)
    nice = -20;
  else
    nice = -5 * priority;
  // Raising a priority needs privileges that a plug-in host rarely has; the thread then keeps
  // its current priority.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice);
}

bool Thread::SetPriority(int32_t priority) {
  if (!start_) return false;
  start_->priority.store(priority, std::memory_order_relaxed);
  start_->priorityChanged.store(true, std::memory_order_release);
  const uint64_t id = start_->threadId.load(std::memory_order_acquire);
  if (id != 0 && resumed_) ApplyPriority(id, priority);
  return true;
}

}  // namespace platform
