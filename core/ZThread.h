#pragma once

// A framework thread: one system thread with a started event (executed at once on the new
// thread before Run) and a finished event (posted to the finish queue after the work, so that
// its listeners run on the thread that drains that queue).

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/ZEvent.h"
#include "core/ZLockable.h"
#include "platform/Thread.h"

class ZThread;

struct ZThreadEventPayload {
  ZEventQueue* queue;
  ZThread* thread;
};

class ZThread {
 public:
  // Exit codes while the thread is not running (never started, or ended by a stop) and while it
  // runs.
  static constexpr int32_t kNotRunning = static_cast<int32_t>(0x80000001u);
  static constexpr int32_t kRunning = static_cast<int32_t>(0x80000000u);

  // Priority indices 0..6: idle, lowest, below normal, normal, above normal, highest,
  // time-critical.
  static constexpr int32_t kPriorityNormal = 3;

  ZThread() = default;
  explicit ZThread(std::function<int32_t()> runFunction) : runFunction_(std::move(runFunction)) {}
  ZThread(const ZThread&) = delete;
  ZThread& operator=(const ZThread&) = delete;
  // Asks a running thread to stop and waits for it to end. A class that overrides Run stops and
  // joins its thread in its own destructor: by the time this one runs, the override is gone.
  virtual ~ZThread();

  // Creates the system thread, suspended, when there is none. Throws ZException "Could not
  // create system thread." when the system refuses.
  void Create();
  // Starts (or restarts) the thread's work.
  void Resume();
  // Sets the system priority from the index 0..6, creating the thread when needed. Throws
  // ZException "Could not set thread priority." on failure.
  void SetPriority(int32_t index);

  // Asks the work to stop at its next check.
  void RequestStop() { stopRequests_.fetch_add(1, std::memory_order_acq_rel); }
  bool IsStopRequested() const { return stopRequests_.load(std::memory_order_acquire) > 0; }
  // Waits without time-out for a running thread to end, then marks it not running.
  void Join();

  int32_t ExitCode() const { return exitCode_.load(std::memory_order_acquire); }
  bool IsRunning() const { return ExitCode() == kRunning; }

  // Where the finished event is posted; null: not posted.
  void SetFinishQueue(ZEventQueue* queue) { finishQueue_.store(queue, std::memory_order_release); }

  ZEvent<ZThreadEventPayload> startedEvent;
  ZEvent<ZThreadEventPayload> finishedEvent;

 protected:
  // The thread's work; the result becomes the exit code. The base calls the run function.
  virtual int32_t Run();
  // Called on the thread after Run.
  virtual void OnFinish() {}

 private:
  friend int32_t ZThreadProc(ZThread* thread);
  static int32_t StartRoutine(void* thread);
  void CreateLocked();

  platform::Thread system_;
  std::atomic<int32_t> exitCode_{kNotRunning};
  std::function<int32_t()> runFunction_;
  std::atomic<int32_t> stopRequests_{0};
  ZCriticalSection lock_;
  std::atomic<ZEventQueue*> finishQueue_{nullptr};
};

// The body of every framework thread: the started event, Run, OnFinish, the finished event.
// A ZException from Run makes the result -1; anything else is reported to the diagnostic sink
// as "SYSTEM EXCEPTION! ZThreadProc" and also makes it -1.
int32_t ZThreadProc(ZThread* thread);
