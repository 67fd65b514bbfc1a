#include "core/ZThreadPool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/ZException.h"

namespace {

// A task whose runs are counted and that can be held inside its run.
class CountingTask : public ZTask {
 public:
  void Run(ZThreadPool*, ZThreadPoolWorker*) override {
    inside = true;
    while (hold) platform::SleepMs(1);
    if (!fail.empty()) throw ZException(ZString(), ZString::FromUtf8(fail), 0);
    if (order != nullptr) {
      std::lock_guard lock(*orderLock);
      order->push_back(id);
    }
    ++runs;
  }
  bool IsReady() override { return ready; }

  std::atomic<int> runs{0};
  std::atomic<bool> inside{false}, hold{false}, ready{true};
  std::string fail;
  int id = 0;
  std::vector<int>* order = nullptr;
  std::mutex* orderLock = nullptr;
};

void WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) platform::SleepMs(1);
}

class ZThreadPoolThreads : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalEventLockEnabled(true); }
  void TearDown() override { SetGlobalEventLockEnabled(false); }
};

TEST_F(ZThreadPoolThreads, StartsAtLeastEightWorkersAndTheSameCountAgainChangesNothing) {
  ZThreadPool pool;
  pool.Start(-1);
  EXPECT_EQ(pool.WorkerCount(), std::max(platform::HardwareConcurrency(), 8));
  pool.Start(-1);
  EXPECT_EQ(pool.WorkerCount(), std::max(platform::HardwareConcurrency(), 8));
  pool.Start(2);
  EXPECT_EQ(pool.WorkerCount(), 2);
  pool.StopWorkers();
  EXPECT_EQ(pool.WorkerCount(), 0);
}

// A pool started from a real-time thread (a host's audio thread) keeps its workers below it.
TEST_F(ZThreadPoolThreads, WorkersStartedFromARealtimeThreadRunInTheOrdinaryClass) {
  std::atomic<int> policy{-1};
  std::atomic<bool> refused{false};
  std::thread starter([&] {
    sched_param parameters{};
    parameters.sched_priority = 1;
    if (::sched_setscheduler(0, SCHED_FIFO, &parameters) != 0) {
      refused = true;
      return;
    }
    struct PolicyTask : ZTask {
      std::atomic<int>* policy = nullptr;
      void Run(ZThreadPool*, ZThreadPoolWorker*) override { *policy = ::sched_getscheduler(0); }
    } task;
    task.policy = &policy;
    ZThreadPool pool;
    pool.Start(1);
    pool.AddTask(&task, 2);
    task.SpinWait(false);
  });
  starter.join();
  if (refused) GTEST_SKIP() << "this process may not run a real-time thread";
  EXPECT_EQ(policy.load(), SCHED_OTHER);
}

TEST_F(ZThreadPoolThreads, AQueuedTaskIsNotQueuedTwice) {
  ZThreadPool pool;  // no workers: tasks stay queued
  CountingTask task;
  EXPECT_TRUE(pool.AddTask(&task, 0));
  EXPECT_FALSE(pool.AddTask(&task, 1));
  EXPECT_EQ(pool.QueuedCount(0), 1);
  EXPECT_EQ(pool.QueuedCount(1), 0);
  EXPECT_TRUE(pool.WaitForTask(&task));
  EXPECT_EQ(task.GetState(), ZTask::kIdle);
  EXPECT_EQ(pool.QueuedCount(0), 0);
  EXPECT_FALSE(pool.WaitForTask(&task));  // idle: false at once
}

TEST_F(ZThreadPoolThreads, ARunningTaskAddedAgainRunsOnceMore) {
  ZThreadPool pool;
  pool.Start(1);
  CountingTask task;
  task.hold = true;
  ASSERT_TRUE(pool.AddTask(&task, 4));
  WaitUntil([&] { return task.inside.load(); });
  EXPECT_EQ(task.GetState(), ZTask::kRunning);
  EXPECT_TRUE(pool.AddTask(&task, 0));
  EXPECT_TRUE(pool.AddTask(&task, 0));  // chained to itself already: nothing more
  task.hold = false;
  WaitUntil([&] { return task.runs == 2 && task.GetState() == ZTask::kIdle; });
  task.SpinWait(false);
  EXPECT_EQ(task.runs, 2);
}

TEST_F(ZThreadPoolThreads, ListFourIsServedFirstAndTasksThatAreNotReadyArePassedOver) {
  ZThreadPool pool;
  std::vector<int> order;
  std::mutex orderLock;
  CountingTask blocker, low, high, notReady;
  for (auto* task : {&low, &high, &notReady}) {
    task->order = &order;
    task->orderLock = &orderLock;
  }
  low.id = 0;
  high.id = 4;
  notReady.id = 3;
  notReady.ready = false;
  // One worker, held busy while the lists fill.
  pool.Start(1);
  blocker.hold = true;
  pool.AddTask(&blocker, 2);
  WaitUntil([&] { return blocker.inside.load(); });
  pool.AddTask(&low, 0);
  pool.AddTask(&notReady, 3);
  pool.AddTask(&high, 4);
  blocker.hold = false;
  WaitUntil([&] { return low.runs == 1 && high.runs == 1; });
  EXPECT_EQ(order, (std::vector<int>{4, 0}));
  EXPECT_EQ(notReady.GetState(), ZTask::kQueued);
  EXPECT_EQ(pool.QueuedCount(3), 1);
  EXPECT_TRUE(pool.WaitForTask(&notReady));
  low.SpinWait(false);
  high.SpinWait(false);
}

TEST_F(ZThreadPoolThreads, ExceptionMessagesOfRunsCollectInTheErrorText) {
  ZThreadPool pool;
  pool.Start(1);
  CountingTask task;
  task.fail = "first";
  pool.AddTask(&task, 2);
  WaitUntil([&] { return task.inside && task.GetState() == ZTask::kIdle; });
  task.inside = false;
  task.fail = "second";
  pool.AddTask(&task, 2);
  WaitUntil([&] { return task.inside && task.GetState() == ZTask::kIdle; });
  EXPECT_EQ(task.ErrorText(), ZString("first\nsecond"));
}

TEST_F(ZThreadPoolThreads, SetNextTaskRefusesASecondChainedTask) {
  CountingTask task, next, other;
  task.SetNextTask(&next);
  task.SetNextTask(&next);
  try {
    task.SetNextTask(&other);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Next task already set."));
  }
}

TEST_F(ZThreadPoolThreads, WaitingForARunningTaskEndsItsRequeueAndWaitsForItsRun) {
  ZThreadPool pool;
  pool.Start(2);
  CountingTask task;
  task.hold = true;
  pool.AddTask(&task, 2);
  WaitUntil([&] { return task.inside.load(); });
  pool.AddTask(&task, 2);  // would run it again
  // Released only once the wait has begun (it cancels the task first), however slowly this
  // thread gets there.
  std::thread release([&] {
    WaitUntil([&] { return task.IsCancelled(); });
    platform::SleepMs(5);
    task.hold = false;
  });
  EXPECT_TRUE(pool.WaitForTask(&task));
  release.join();
  EXPECT_EQ(task.GetState(), ZTask::kIdle);
  EXPECT_EQ(task.runs, 1);
}

// The owner takes back what no worker has taken; a task a worker has is neither taken back nor
// cancelled, or a run taken but not yet begun would be skipped.
TEST_F(ZThreadPoolThreads, TakingBackLeavesATakenTaskToRun) {
  ZThreadPool pool;
  pool.Start(1);
  CountingTask running, queued;
  running.hold = true;
  pool.AddTask(&running, 2);
  WaitUntil([&] { return running.inside.load(); });
  pool.AddTask(&queued, 2);
  EXPECT_FALSE(pool.TakeBack(&running));
  EXPECT_FALSE(running.IsCancelled());
  EXPECT_TRUE(pool.TakeBack(&queued));
  EXPECT_EQ(queued.GetState(), ZTask::kIdle);
  EXPECT_FALSE(pool.TakeBack(&queued));
  running.hold = false;
  running.SpinWait(false);
  EXPECT_EQ(running.runs, 1);
  EXPECT_EQ(queued.runs, 0);
  EXPECT_EQ(pool.QueuedCount(2), 0);
}

TEST(ZTask, DescribesValuesInHexadecimal) {
  CountingTask task;
  EXPECT_EQ(task.Describe(0), ZString("0"));
  EXPECT_EQ(task.Describe(0x1F2E), ZString("1F2E"));
  EXPECT_EQ(task.Describe(-1), ZString("FFFFFFFF"));
}

// Many owners queue, requeue and cancel their tasks at random while the workers run them; the
// owners' waits must leave every task idle and never run one that was cancelled while queued.
TEST_F(ZThreadPoolThreads, StressOfQueueingRequeueingAndWaiting) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  ZThreadPool pool;
  pool.Start(-1);
  constexpr int kOwners = 4, kTasksPerOwner = 8, kRounds = 300;
  std::vector<std::thread> owners;
  std::atomic<int> totalRuns{0};
  for (int o = 0; o < kOwners; ++o) {
    owners.emplace_back([&, o] {
      std::mt19937 random(seed + o);
      std::vector<std::unique_ptr<CountingTask>> tasks;
      for (int t = 0; t < kTasksPerOwner; ++t) tasks.push_back(std::make_unique<CountingTask>());
      for (int round = 0; round < kRounds; ++round) {
        CountingTask& task = *tasks[random() % kTasksPerOwner];
        switch (random() % 3) {
          case 0:
            pool.AddTask(&task, static_cast<int32_t>(random() % 5));
            break;
          case 1:
            pool.WaitForTask(&task);
            EXPECT_EQ(task.GetState(), ZTask::kIdle);
            break;
          default:
            task.SpinWait(random() % 2 == 0);
            break;
        }
      }
      for (auto& task : tasks) {
        pool.WaitForTask(task.get());
        task->SpinWait(false);
        EXPECT_EQ(task->GetState(), ZTask::kIdle);
        totalRuns += task->runs;
      }
    });
  }
  for (auto& owner : owners) owner.join();
  EXPECT_GT(totalRuns, 0);
  for (int list = 0; list < ZThreadPool::kListCount; ++list) EXPECT_EQ(pool.QueuedCount(list), 0);
}

}  // namespace
