// Jobs on a fiber: left in the middle and resumed where they left, unwound on request, their
// exceptions thrown again on the caller's stack, fibers run from inside other fibers. The suite
// runs under the thread sanitizer as well as the address sanitizer: a stack switch either did
// not know of would be reported there.

#include "platform/Fiber.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Fiber;

// A job that records its steps and suspends between them until it is unwound.
struct Steps {
  Steps(Fiber* f, int n) : fiber(f), suspensions(n) {}
  Fiber* fiber;
  int suspensions;
  std::vector<std::string> log;
  bool sawUnwinding = false;

  static void Run(void* self) {
    auto& steps = *static_cast<Steps*>(self);
    steps.log.push_back(Fiber::Current() == steps.fiber ? "on the fiber" : "elsewhere");
    for (int i = 0; i < steps.suspensions && !steps.fiber->Unwinding(); ++i) {
      steps.fiber->Suspend();
      steps.log.push_back("resumed " + std::to_string(i + 1));
    }
    steps.sawUnwinding = steps.fiber->Unwinding();
    // A job that unwinds may still call Suspend: it comes back at once.
    steps.fiber->Suspend();
    steps.log.push_back("done");
  }
};

TEST(FiberThreads, AJobSuspendsAndIsResumedWhereItLeftUntilItReturns) {
  std::unique_ptr<Fiber> fiber = Fiber::Create();
  ASSERT_NE(fiber, nullptr);
  EXPECT_EQ(Fiber::Current(), nullptr);
  Steps steps{fiber.get(), 2};
  // The last Suspend of the job suspends too: the job is not unwinding.
  fiber->Run(&Steps::Run, &steps);
  EXPECT_TRUE(fiber->Suspended());
  EXPECT_EQ(Fiber::Current(), nullptr);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"on the fiber"}));
  fiber->Resume();
  fiber->Resume();
  EXPECT_EQ(steps.log, (std::vector<std::string>{"on the fiber", "resumed 1", "resumed 2"}));
  EXPECT_TRUE(fiber->Suspended());
  fiber->Resume();
  EXPECT_FALSE(fiber->Busy());
  EXPECT_FALSE(steps.sawUnwinding);
  EXPECT_EQ(steps.log.back(), "done");
  // The fiber takes the next job.
  Steps again{fiber.get(), 0};
  fiber->Run(&Steps::Run, &again);
  fiber->Resume();
  EXPECT_FALSE(fiber->Busy());
  EXPECT_EQ(again.log, (std::vector<std::string>{"on the fiber", "done"}));
}

TEST(FiberThreads, UnwindingRunsASuspendedJobToItsEndAndDestructionUnwindsToo) {
  for (const bool byDestruction : {false, true}) {
    SCOPED_TRACE(byDestruction ? "destroyed" : "unwound");
    std::unique_ptr<Fiber> fiber = Fiber::Create();
    ASSERT_NE(fiber, nullptr);
    Steps steps{fiber.get(), 100};
    fiber->Run(&Steps::Run, &steps);
    fiber->Resume();
    ASSERT_TRUE(fiber->Suspended());
    if (byDestruction) {
      fiber.reset();
    } else {
      fiber->Unwind();
      EXPECT_FALSE(fiber->Busy());
      EXPECT_FALSE(fiber->Unwinding());
    }
    EXPECT_TRUE(steps.sawUnwinding);
    EXPECT_EQ(steps.log, (std::vector<std::string>{"on the fiber", "resumed 1", "resumed 2",
                                                   "done"}));
  }
}

struct Thrower {
  Fiber* fiber = nullptr;
  static void Run(void* self) {
    static_cast<Thrower*>(self)->fiber->Suspend();
    throw std::runtime_error("from the fiber");
  }
};

TEST(FiberThreads, AJobsExceptionComesOutOfTheTurnItEndedOnAndTheFiberGoesOn) {
  std::unique_ptr<Fiber> fiber = Fiber::Create();
  ASSERT_NE(fiber, nullptr);
  Thrower thrower{fiber.get()};
  fiber->Run(&Thrower::Run, &thrower);
  EXPECT_THROW(
      {
        try {
          fiber->Resume();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "from the fiber");
          EXPECT_EQ(Fiber::Current(), nullptr);
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(fiber->Busy());
  Steps steps{fiber.get(), 0};
  fiber->Run(&Steps::Run, &steps);
  fiber->Resume();
  EXPECT_EQ(steps.log.back(), "done");
}

// One fiber's job runs and resumes another's; each suspension goes back to its own caller.
struct Outer {
  Fiber* fiber;
  Steps* inner;
  std::vector<const Fiber*> seen;
  static void Run(void* self) {
    auto& outer = *static_cast<Outer*>(self);
    outer.inner->fiber->Run(&Steps::Run, outer.inner);
    outer.seen.push_back(Fiber::Current());
    outer.fiber->Suspend();
    outer.inner->fiber->Resume();
    outer.seen.push_back(Fiber::Current());
  }
};

TEST(FiberThreads, AFiberRunFromInsideAnotherSuspendsBackToIt) {
  std::unique_ptr<Fiber> a = Fiber::Create();
  std::unique_ptr<Fiber> b = Fiber::Create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Steps inner{b.get(), 1};
  Outer outer{a.get(), &inner, {}};
  a->Run(&Outer::Run, &outer);
  EXPECT_TRUE(a->Suspended());
  EXPECT_TRUE(b->Suspended());
  a->Resume();
  EXPECT_FALSE(a->Busy());
  EXPECT_EQ(outer.seen, (std::vector<const Fiber*>{a.get(), a.get()}));
  EXPECT_EQ(inner.log, (std::vector<std::string>{"on the fiber", "resumed 1"}));
  // b's job waits in its last Suspend; its destruction ends it.
  b.reset();
  EXPECT_EQ(inner.log.back(), "done");
}

}  // namespace
