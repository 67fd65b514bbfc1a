#pragma once

// System threads as the framework uses them: created suspended, resumed, joined, with
// best-effort priorities, plus the processor hints of spinning waits.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/Semaphore.h"

namespace platform {

// The operating system's id of the calling thread; never 0.
uint64_t CurrentThreadId();

// Number of logical processors (at least 1).
int32_t HardwareConcurrency();

// The processor's spin-wait hint.
inline void CpuPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

// Gives the processor to another ready thread.
void YieldProcessor();

void SleepMs(int32_t milliseconds);

// Moves the calling thread to the ordinary time-sharing class when it runs in a real-time one:
// a thread inherits its creator's class, and a worker started from a host's audio thread would
// otherwise compete with it. Lowering is always allowed; a refusal leaves the thread as it was.
void LeaveRealtimeClass();

class Thread {
 public:
  using Routine = int32_t (*)(void* argument);

  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Waits for a created thread to end (a suspended one is released first).
  ~Thread();

  // Creates the system thread without running the routine yet. False when the system
  // refuses; nothing is created then.
  bool CreateSuspended(Routine routine, void* argument);
  bool IsCreated() const { return thread_.joinable(); }

  // Lets a suspended thread run its routine.
  void Resume();

  // Waits without time-out for the routine to return; the thread is then gone.
  void Join();

  // The routine's result once joined.
  int32_t ExitCode() const { return exitCode_; }

  // Windows-style priority (-15 idle .. 15 time-critical) mapped onto the thread's nice
  // value. Best effort: an unprivileged process cannot raise priorities, which is not an
  // error. False only when no thread exists.
  bool SetPriority(int32_t priority);

 private:
  struct Start {
    Semaphore gate{0, 1};
    std::atomic<uint64_t> threadId{0};
    std::atomic<int32_t> priority{0};
    std::atomic<bool> priorityChanged{false};
  };
  static void ApplyPriority(uint64_t threadId, int32_t priority);

  std::thread thread_;
  std::unique_ptr<Start> start_;
  bool resumed_ = false;
  int32_t exitCode_ = 0;
};

}  // namespace platform
