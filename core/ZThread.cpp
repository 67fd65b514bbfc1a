#include "core/ZThread.h"

#include "core/ZException.h"

namespace {

constexpr int32_t kSystemPriorities[] = {-15, -2, -1, 0, 1, 2, 15};

}  // namespace

int32_t ZThreadProc(ZThread* thread) {
  if (thread == nullptr || thread->IsStopRequested()) return 0;
  int32_t result = -1;
  try {
    ZThreadEventPayload started{nullptr, thread};
    thread->startedEvent.ExecuteImmediately(&started);
    try {
      result = thread->Run();
    } catch (const ZException&) {
      result = -1;
    }
    thread->exitCode_.store(result, std::memory_order_release);
    thread->OnFinish();
    if (ZEventQueue* queue = thread->finishQueue_.load(std::memory_order_acquire))
      thread->finishedEvent.Post(queue, ZThreadEventPayload{queue, thread});
  } catch (const ZException&) {
    result = -1;
  } catch (...) {
    ZReportSystemException("ZThreadProc");
    result = -1;
  }
  thread->exitCode_.store(result, std::memory_order_release);
  return result;
}

int32_t ZThread::StartRoutine(void* thread) { return ZThreadProc(static_cast<ZThread*>(thread)); }

int32_t ZThread::Run() { return runFunction_ ? runFunction_() : 0; }

void ZThread::CreateLocked() {
  if (system_.IsCreated()) return;
  if (!system_.CreateSuspended(&ZThread::StartRoutine, this))
    throw ZException(ZString(), "Could not create system thread.", 0);
}

void ZThread::Create() {
  ZLockGuard guard(lock_, true, true);
  CreateLocked();
}

void ZThread::Resume() {
  ZLockGuard guard(lock_, true, true);
  // A thread that has ended is replaced by a new system thread.
  if (system_.IsCreated() && exitCode_.load(std::memory_order_acquire) != kRunning &&
      exitCode_.load(std::memory_order_acquire) != kNotRunning)
    system_.Join();
  exitCode_.store(kRunning, std::memory_order_release);
  stopRequests_.store(0, std::memory_order_release);
  CreateLocked();
  exitCode_.store(kRunning, std::memory_order_release);
  system_.Resume();
}

void ZThread::SetPriority(int32_t index) {
  ZLockGuard guard(lock_, true, true);
  CreateLocked();
  if (index < 0 || index > 6 || !system_.SetPriority(kSystemPriorities[index]))
    throw ZException(ZString(), "Could not set thread priority.", 0);
}

void ZThread::Join() {
  ZLockGuard guard(lock_, true, true);
  if (!system_.IsCreated()) return;
  system_.Join();
  exitCode_.store(kNotRunning, std::memory_order_release);
  stopRequests_.store(0, std::memory_order_release);
}

ZThread::~ZThread() {
  ZLockGuard guard(lock_, true, true);
  if (system_.IsCreated()) {
    RequestStop();
    system_.Resume();
    system_.Join();
    exitCode_.store(kNotRunning, std::memory_order_release);
    stopRequests_.store(0, std::memory_order_release);
  }
}
