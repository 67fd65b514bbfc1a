#pragma once

// The task pool: a fixed set of worker threads that take tasks from five priority lists, list 4
// first and list 0 last. Tasks belong to the code that queues them; a task is queued again and
// again, and its owner waits for it (ZTask::SpinWait or ZThreadPool::WaitForTask) before reusing
// or destroying it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZLockable.h"
#include "core/ZPointerArray.h"
#include "core/ZString.h"
#include "core/ZThread.h"

class ZThreadPool;
class ZThreadPoolWorker;

class ZTask {
 public:
  enum State : int32_t { kIdle = 0, kQueued = 1, kRunning = 2 };
  // The list a chained task is queued in.
  static constexpr int32_t kChainedList = 2;

  ZTask() = default;
  ZTask(const ZTask&) = delete;
  ZTask& operator=(const ZTask&) = delete;
  virtual ~ZTask() = default;

  // The work; runs on a worker without any lock.
  virtual void Run(ZThreadPool* pool, ZThreadPoolWorker* worker) = 0;
  // False while the task must not start yet; the pool then passes over it.
  virtual bool IsReady() { return true; }
  // A text for the value; the pool never calls it. By default the value in hexadecimal digits.
  virtual ZString Describe(int32_t value);

  // Chains next to be queued in list 2 when this task's run ends. Throws ZException "Next task
  // already set." when another task is chained already.
  void SetNextTask(ZTask* next);
  // Waits until the task is idle, in back-off passes (spin selects their last stage).
  void SpinWait(bool spin);
  // Runs the task unless it was cancelled, records a ZException's message in the error text,
  // makes the task idle and queues its chained task.
  void Execute(ZThreadPool* pool, ZThreadPoolWorker* worker);

  State GetState() const { return static_cast<State>(state_.load(std::memory_order_acquire)); }
  bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire) != 0; }
  // Messages of the ZExceptions its runs threw, separated by line feeds. Read it while the task
  // is idle.
  const ZString& ErrorText() const { return errorText_; }

 private:
  friend class ZThreadPool;
  ZTask* previous_ = nullptr;
  ZTask* next_ = nullptr;
  std::atomic<int32_t> cancelled_{0};
  std::atomic<int32_t> state_{kIdle};
  int32_t list_ = -1;  // the list that holds the task while it is queued
  ZTask* nextTask_ = nullptr;
  int32_t nextTaskList_ = kChainedList;
  ZString errorText_;
};

class ZThreadPoolWorker final : public ZThread {
 public:
  explicit ZThreadPoolWorker(ZThreadPool* pool) : pool_(pool) {}
  ~ZThreadPoolWorker() override { RequestStop(); }

  // The task this worker runs now; null while idle.
  ZTask* CurrentTask() const { return currentTask_.load(std::memory_order_acquire); }

 protected:
  // Takes one unit per pass and runs the task it finds, until a stop is requested.
  int32_t Run() override;

 private:
  friend class ZThreadPool;
  ZThreadPool* pool_;
  std::atomic<ZTask*> currentTask_{nullptr};
};

class ZThreadPool {
 public:
  static constexpr int32_t kListCount = 5;
  static constexpr int32_t kMaximumUnits = 65535;

  ZThreadPool() = default;
  ZThreadPool(const ZThreadPool&) = delete;
  ZThreadPool& operator=(const ZThreadPool&) = delete;
  // Stops the workers and unlinks every queued task (tasks keep their state).
  ~ZThreadPool();

  // The process-wide pool.
  static ZThreadPool& Global();
  // Starts the process-wide pool's workers when none run yet, and returns it.
  static ZThreadPool& Started();

  // Runs count workers (below 0: the machine's hardware concurrency, at least 8). The same
  // count as now changes nothing; otherwise the old workers are stopped first.
  void Start(int32_t count);
  // Stops every worker and waits for it; queued tasks stay in their lists.
  void StopWorkers();

  // Queues the task at the tail of list 0..4; false when it is queued already. A running task
  // with requeue set is chained to itself and runs once more, from list 2, after its run.
  bool AddTask(ZTask* task, int32_t list, bool requeue = true);
  // Unlinks the task from whichever list holds it.
  void RemoveTask(ZTask* task);
  // Cancels the task: a queued task is taken out and becomes idle (true); a running one is
  // waited for, 1 ms at a time, at most patienceMs times (true); otherwise false at once.
  bool WaitForTask(ZTask* task, int32_t patienceMs = 2147483647);
  // Takes a queued task out and makes it idle, for its owner to run (true); a task a worker has
  // taken is left to run, even one that has not started yet (false). An audio block only tries
  // the lists: a pool found busy leaves the task where it is (false).
  bool TakeBack(ZTask* task);

  int32_t WorkerCount();
  int32_t QueuedCount(int32_t list);
  int32_t Priority() const { return priority_; }

 private:
  friend class ZThreadPoolWorker;
  friend class ZTask;
  struct List {
    ZTask* head = nullptr;
    ZTask* tail = nullptr;
    int32_t count = 0;
  };

  // Under the lock. Returns whether the task was linked into a list (the caller then releases
  // one semaphore unit after leaving the lock).
  bool AddTaskLocked(ZTask* task, int32_t list, bool requeue, bool& result);
  bool TakeBackLocked(ZTask* task);
  void Link(ZTask* task, int32_t list);
  void Unlink(ZTask* task);
  ZTask* TakeTask(ZThreadPoolWorker* worker);
  // The end of a run: the worker goes idle and the chained task is queued.
  void FinishTask(ZTask* task, ZThreadPoolWorker* worker);

  List lists_[kListCount];
  ZCriticalSection lock_;
  ZCriticalSection workersLock_;  // serialises Start and StopWorkers
  ZCountingSemaphore semaphore_{kMaximumUnits};
  ZPointerArray<ZThreadPoolWorker> workers_;
  int32_t priority_ = ZThread::kPriorityNormal;
};
