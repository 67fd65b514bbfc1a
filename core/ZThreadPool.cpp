#include "core/ZThreadPool.h"

#include <algorithm>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "core/ZSpinWait.h"
#include "platform/Thread.h"

ZString ZTask::Describe(int32_t value) {
  return ZString::FromInteger(static_cast<uint32_t>(value), 16, 0, u'0');
}

void ZTask::SetNextTask(ZTask* next) {
  if (next == nextTask_) return;
  if (nextTask_ != nullptr) throw ZException(ZString(), "Next task already set.", 0);
  nextTask_ = next;
  nextTaskList_ = kChainedList;
}

void ZTask::SpinWait(bool spin) {
  while (GetState() != kIdle) ZBackoffPass(spin, [this] { return GetState() == kIdle; });
}

void ZTask::Execute(ZThreadPool* pool, ZThreadPoolWorker* worker) {
  if (!IsCancelled()) {
    try {
      Run(pool, worker);
    } catch (const ZException& exception) {
      if (errorText_.Length() > 0) errorText_.Append(u'\n');
      errorText_.Append(exception.GetMessage());
    } catch (...) {
      // Nothing may end the worker with the task left running: its owner waits for it.
      ZReportSystemException("ZTask::Execute");
    }
  }
  pool->FinishTask(this, worker);
}

int32_t ZThreadPoolWorker::Run() {
  // Below the audio thread that waits for its results, whatever class the starter ran in.
  platform::LeaveRealtimeClass();
  while (!IsStopRequested()) {
    if (!pool_->semaphore_.Lock(true, true, false)) continue;
    if (IsStopRequested()) break;
    try {
      if (ZTask* task = pool_->TakeTask(this)) task->Execute(pool_, this);
    } catch (const ZException&) {
    }
  }
  return 1;
}

ZThreadPool::~ZThreadPool() {
  StopWorkers();
  ZLockGuard guard(lock_, true, true);
  for (List& list : lists_)
    while (list.head != nullptr) Unlink(list.head);
}

ZThreadPool& ZThreadPool::Global() { return ZLibraryContext::Get().taskPool; }

ZThreadPool& ZThreadPool::Started() {
  ZThreadPool& pool = Global();
  pool.Start(-1);
  return pool;
}

void ZThreadPool::Start(int32_t count) {
  if (count < 0) count = std::max(platform::HardwareConcurrency(), 8);
  ZLockGuard starting(workersLock_, true, true);
  if (count == WorkerCount()) return;
  StopWorkers();
  for (int32_t i = 0; i < count; ++i) {
    auto* worker = new ZThreadPoolWorker(this);
    {
      ZLockGuard guard(lock_, true, true);
      workers_.Push(worker);
    }
    worker->Resume();
  }
  for (ZThreadPoolWorker* worker : workers_) worker->SetPriority(priority_);
}

void ZThreadPool::StopWorkers() {
  ZLockGuard stopping(workersLock_, true, true);
  for (ZThreadPoolWorker* worker : workers_) worker->RequestStop();
  for (int32_t i = 0; i < workers_.Count(); ++i) semaphore_.Unlock(true);
  for (ZThreadPoolWorker* worker : workers_) worker->Join();
  ZLockGuard guard(lock_, true, true);
  workers_.Clear(false, true);
}

int32_t ZThreadPool::WorkerCount() {
  ZLockGuard guard(lock_, true, true);
  return workers_.Count();
}

int32_t ZThreadPool::QueuedCount(int32_t list) {
  ZLockGuard guard(lock_, true, true);
  return lists_[list].count;
}

void ZThreadPool::Link(ZTask* task, int32_t list) {
  List& target = lists_[list];
  task->previous_ = target.tail;
  task->next_ = nullptr;
  (target.tail != nullptr ? target.tail->next_ : target.head) = task;
  target.tail = task;
  ++target.count;
  task->list_ = list;
}

void ZThreadPool::Unlink(ZTask* task) {
  if (task->list_ < 0) return;
  List& list = lists_[task->list_];
  (task->previous_ != nullptr ? task->previous_->next_ : list.head) = task->next_;
  (task->next_ != nullptr ? task->next_->previous_ : list.tail) = task->previous_;
  task->previous_ = nullptr;
  task->next_ = nullptr;
  task->list_ = -1;
  --list.count;
}

bool ZThreadPool::AddTaskLocked(ZTask* task, int32_t list, bool requeue, bool& result) {
  switch (task->GetState()) {
    case ZTask::kQueued:
      result = false;
      return false;
    case ZTask::kRunning:
      if (requeue) task->SetNextTask(task);
      result = requeue;
      return false;
    default:
      break;
  }
  task->cancelled_.store(0, std::memory_order_release);
  task->state_.store(ZTask::kQueued, std::memory_order_release);
  Link(task, std::clamp(list, 0, kListCount - 1));
  result = true;
  return true;
}

bool ZThreadPool::AddTask(ZTask* task, int32_t list, bool requeue) {
  bool result = false;
  bool linked = false;
  {
    // An audio block only tries the lists: a pool found busy refuses the task, and the caller
    // asks again or does the work itself.
    const ZWaitOrTryLockGuard guard(&lock_, !ZAudioThreadScope::Active(), true);
    if (!guard.Held()) return false;
    linked = AddTaskLocked(task, list, requeue, result);
  }
  if (linked) semaphore_.Unlock(true);
  return result;
}

void ZThreadPool::RemoveTask(ZTask* task) {
  ZLockGuard guard(lock_, true, true);
  Unlink(task);
}

ZTask* ZThreadPool::TakeTask(ZThreadPoolWorker* worker) {
  ZLockGuard guard(lock_, true, true);
  for (int32_t list = kListCount - 1; list >= 0; --list) {
    for (ZTask* task = lists_[list].head; task != nullptr; task = task->next_) {
      if (!task->IsReady()) continue;
      Unlink(task);
      worker->currentTask_.store(task, std::memory_order_release);
      task->state_.store(ZTask::kRunning, std::memory_order_release);
      return task;
    }
  }
  return nullptr;
}

void ZThreadPool::FinishTask(ZTask* task, ZThreadPoolWorker* worker) {
  bool linked = false;
  {
    ZLockGuard guard(lock_, true, true);
    ZTask* chained = task->nextTask_;
    const int32_t chainedList = task->nextTaskList_;
    task->nextTask_ = nullptr;
    // A task cancelled while it ran is not queued again: its owner is waiting to reuse or
    // destroy it.
    if (task->IsCancelled()) chained = nullptr;
    if (chained == task) {
      task->state_.store(ZTask::kQueued, std::memory_order_release);
      Link(task, chainedList);
      linked = true;
    } else {
      // The owner may destroy the task as soon as it reads idle: nothing touches it afterwards.
      task->state_.store(ZTask::kIdle, std::memory_order_release);
      if (chained != nullptr) {
        bool result = false;
        linked = AddTaskLocked(chained, chainedList, true, result);
      }
    }
    worker->currentTask_.store(nullptr, std::memory_order_release);
  }
  if (linked) semaphore_.Unlock(true);
}

bool ZThreadPool::TakeBackLocked(ZTask* task) {
  if (task->GetState() != ZTask::kQueued) return false;
  Unlink(task);
  task->nextTask_ = nullptr;
  task->state_.store(ZTask::kIdle, std::memory_order_release);
  return true;
}

bool ZThreadPool::TakeBack(ZTask* task) {
  const ZWaitOrTryLockGuard guard(&lock_, !ZAudioThreadScope::Active(), true);
  return guard.Held() && TakeBackLocked(task);
}

bool ZThreadPool::WaitForTask(ZTask* task, int32_t patienceMs) {
  ZThreadPoolWorker* runner = nullptr;
  {
    ZLockGuard guard(lock_, true, true);
    task->cancelled_.store(1, std::memory_order_release);
    if (TakeBackLocked(task)) return true;
    if (task->GetState() != ZTask::kRunning || patienceMs <= 0) return false;
    for (ZThreadPoolWorker* worker : workers_)
      if (worker->CurrentTask() == task) runner = worker;
  }
  for (int32_t waited = 0;
       runner != nullptr && waited < patienceMs && runner->CurrentTask() == task; ++waited)
    platform::SleepMs(1);
  return true;
}
