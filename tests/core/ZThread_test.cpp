#include "core/ZThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

class Watcher : public ZEventLinks {
 public:
  void OnStarted(ZThreadEventPayload* payload) {
    startedOn = platform::CurrentThreadId();
    startedQueue = payload->queue;
    startedThread = payload->thread;
  }
  void OnFinished(ZThreadEventPayload* payload) {
    finishedThread = payload->thread;
    finishedQueue = payload->queue;
  }
  std::atomic<uint64_t> startedOn{0};
  ZEventQueue* startedQueue = reinterpret_cast<ZEventQueue*>(1);
  ZThread* startedThread = nullptr;
  ZThread* finishedThread = nullptr;
  ZEventQueue* finishedQueue = nullptr;
};

class ZThreadThreads : public ::testing::Test {
 protected:
  void SetUp() override { SetGlobalEventLockEnabled(true); }
  void TearDown() override { SetGlobalEventLockEnabled(false); }
};

TEST_F(ZThreadThreads, ANewThreadIsNotRunning) {
  ZThread thread([] { return 5; });
  EXPECT_EQ(thread.ExitCode(), ZThread::kNotRunning);
}

TEST_F(ZThreadThreads, RunsTheStartedEventOnTheNewThreadAndPostsTheFinishedEvent) {
  ZEventQueue queue;
  Watcher watcher;
  ZThread thread([] { return 5; });
  thread.startedEvent.AddListener(&watcher, &Watcher::OnStarted);
  thread.finishedEvent.AddListener(&watcher, &Watcher::OnFinished);
  thread.SetFinishQueue(&queue);
  thread.SetPriority(ZThread::kPriorityNormal);
  thread.Resume();
  while (queue.Count() == 0) platform::SleepMs(1);
  EXPECT_EQ(watcher.finishedThread, nullptr);  // not before the queue is drained
  queue.ExecutePendingEvents();
  EXPECT_EQ(watcher.finishedThread, &thread);
  EXPECT_EQ(watcher.finishedQueue, &queue);
  EXPECT_NE(watcher.startedOn, platform::CurrentThreadId());
  EXPECT_EQ(watcher.startedQueue, nullptr);
  EXPECT_EQ(watcher.startedThread, &thread);
  thread.Join();
  EXPECT_EQ(thread.ExitCode(), ZThread::kNotRunning);
}

TEST_F(ZThreadThreads, TheExitCodeIsTheRunResultOrMinusOneAfterAnException) {
  const struct {
    std::function<int32_t()> run;
    int32_t expected;
  } cases[] = {{[] { return 7; }, 7},
               {[]() -> int32_t { throw ZException(ZString(), "failed", 0); }, -1},
               {[]() -> int32_t { throw std::runtime_error("failed"); }, -1}};
  for (const auto& c : cases) {
    ZThread thread(c.run);
    thread.Resume();
    while (thread.IsRunning()) platform::SleepMs(1);
    EXPECT_EQ(thread.ExitCode(), c.expected);
  }
}

TEST_F(ZThreadThreads, DestroyingARunningThreadWaitsForItsRunToEnd) {
  std::atomic<bool> started{false}, ended{false};
  {
    ZThread thread([&] {
      started = true;
      platform::SleepMs(20);
      ended = true;
      return 0;
    });
    thread.Resume();
    while (!started) platform::SleepMs(1);
  }
  EXPECT_TRUE(ended);
}

TEST_F(ZThreadThreads, AThreadAskedToStopBeforeItRunsDoesNothing) {
  std::atomic<bool> ran{false};
  {
    ZThread thread([&] {
      ran = true;
      return 0;
    });
    thread.Create();
  }
  EXPECT_FALSE(ran);
}

TEST_F(ZThreadThreads, AnUnknownPriorityIndexThrows) {
  ZThread thread;
  EXPECT_THROW(thread.SetPriority(7), ZException);
}

}  // namespace
