#include "plugin/audioplugin/ZDeferredRedesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "tests/ZBoundedWait.h"
#include "tests/core/ZTimerThreadWork.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

// A host that calls from its audio thread between process calls (a VST2 host's parameter
// changes) is on the audio thread: the redesign waits for the tick. Any other thread runs it on
// the spot, together with what waited. Not armed, so no tick runs meanwhile.
TEST(ZDeferredRedesignThreads, RequestsFromTheBlocksThreadWaitAndOthersRunOnTheSpot) {
  containertest::GainModule owner{containertest::Context("Owner")};
  std::atomic<int32_t> runs{0};
  std::atomic<uint32_t> served{0};
  ZDeferredRedesign redesign(owner, [&](uint32_t reasons) {
    served.fetch_or(reasons);
    runs.fetch_add(1);
    return true;
  });
  std::thread host([&] {
    {
      const ZAudioThreadScope block(owner.GetBlockThread());
      redesign.Request(1);
    }
    redesign.Request(2);
  });
  host.join();
  EXPECT_EQ(runs.load(), 0);
  EXPECT_TRUE(redesign.IsPending());

  redesign.Request(4);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(served.load(), 7u);
  EXPECT_FALSE(redesign.IsPending());
}

// Before each offline block the tree runs what is marked. A run that another thread began (a
// tick from before the render went offline) ends before that call returns, though nothing is
// marked any more: the block never meets the module in the middle of a redesign.
TEST(ZDeferredRedesignThreads, RunningWhatIsMarkedWaitsForARunUnderWay) {
  containertest::GainModule owner{containertest::Context("Owner")};
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<bool> ended{false};
  ZDeferredRedesign redesign(owner, [&](uint32_t) {
    started.store(true);
    while (!release.load()) std::this_thread::yield();
    ended.store(true);
    return true;
  });
  std::thread tick([&] { redesign.Request(); });
  while (!started.load()) std::this_thread::yield();
  std::atomic<bool> returned{false};
  bool endedFirst = false;
  std::thread render([&] {
    redesign.RunMarked();
    endedFirst = ended.load();
    returned.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(returned.load());
  release.store(true);
  tick.join();
  render.join();
  EXPECT_TRUE(endedFirst);
}

// Requests from several threads while the timer ticks: runs never overlap, and each request
// returns only after a run that started after it has ended, so that run saw the value set
// before the request.
TEST(ZDeferredRedesignThreads, RunsNeverOverlapAndARequestReturnsAfterARunThatSawIt) {
  containertest::GainModule owner{containertest::Context("Owner")};
  std::atomic<int64_t> latest{0};
  std::atomic<int64_t> seen{0};
  std::atomic<int32_t> inside{0};
  std::atomic<int32_t> overlaps{0};
  // Written by runs only: a data race for the sanitizer if two ever run at once.
  int64_t runs = 0;
  ZDeferredRedesign redesign(owner, [&](uint32_t) {
    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
    const int64_t value = latest.load();
    ++runs;
    std::this_thread::yield();
    seen.store(std::max(seen.load(), value));
    inside.fetch_sub(1);
    return true;
  });
  redesign.Arm();
  std::atomic<int32_t> early{0};
  std::vector<std::thread> editors;
  for (int t = 0; t < 3; ++t) {
    editors.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        const int64_t value = latest.fetch_add(1) + 1;
        redesign.Request();
        if (seen.load() < value) early.fetch_add(1);
      }
    });
  }
  for (std::thread& editor : editors) editor.join();
  redesign.Disarm();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(early.load(), 0);
  EXPECT_GT(runs, 0);
  EXPECT_EQ(seen.load(), latest.load());
}

// A tick that applies the host's parked changes asks for a redesign on the spot, and holds the
// plug-in's locks, which a run under way on another thread may wait for:
// the timer thread leaves its mark to the redesign's tick instead of waiting for that run.
TEST(ZDeferredRedesignThreads, ARequestOnTheTimerThreadNeverWaitsForARunUnderWay) {
  containertest::GainModule owner{containertest::Context("Owner")};
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<int32_t> runs{0};
  std::atomic<uint32_t> served{0};
  ZDeferredRedesign redesign(owner, [&](uint32_t reasons) {
    served.fetch_or(reasons);
    if (runs.fetch_add(1) == 0) {
      started.store(true);
      // As if waiting for the locks the tick holds.
      while (!release.load()) std::this_thread::yield();
    }
    return true;
  });
  redesign.Arm();
  std::thread editor([&] { redesign.Request(1); });
  EXPECT_TRUE(ZPollUntil([&] { return started.load(); }));
  bool returned = false;
  {
    const ZTimerThreadWork tick([&redesign] { redesign.Request(2); });
    returned = ZPollUntil([&] { return tick.Ran(); });
    release.store(true);
  }
  editor.join();
  EXPECT_TRUE(returned) << "the timer thread waited for the run under way";
  EXPECT_TRUE(ZPollUntil([&] { return runs.load() == 2; })) << "the mark left to a tick was lost";
  EXPECT_EQ(served.load(), 3u);
  redesign.Disarm();
}

// The redesign may ask for itself (a re-setup that finds its storage short): that waits for
// nothing and stays marked, as does a redesign that found the module busy.
TEST(ZDeferredRedesign, ARequestFromInsideTheRedesignOrABusyModuleStaysMarked) {
  containertest::GainModule owner{containertest::Context("Owner")};
  int32_t runs = 0;
  bool busy = false;
  ZDeferredRedesign* self = nullptr;
  ZDeferredRedesign redesign(owner, [&](uint32_t) {
    if (++runs == 1) self->Request(2);
    return !busy;
  });
  self = &redesign;
  redesign.Request(1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(redesign.IsPending());
  busy = true;
  redesign.RunPending();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(redesign.IsPending());
  busy = false;
  redesign.RunPending();
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(redesign.IsPending());
}

// What the diagnostic log takes while a test watches it.
class LogWatch {
 public:
  LogWatch() { ZSetDebugLogObserver(&Keep); }
  ~LogWatch() {
    ZSetDebugLogObserver(nullptr);
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
  }
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  std::vector<std::string> Texts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  static void Keep(const ZString& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(text.ToUtf8());
  }
  static inline std::mutex mutex_;
  static inline std::vector<std::string> texts_;
};

// A redesign that throws is reported once and not marked again, so no tick runs it over and
// over; the next request runs it anew, and a success then serves it as usual.
TEST(ZDeferredRedesign, AThrowingRedesignIsLoggedAndTheNextRequestRunsItAgain) {
  struct Case {
    const char* name;
    void (*fail)();
    const char* logged;
  };
  const Case cases[] = {
      {"ZException", [] { throw ZException({}, ZString("Could not design the filter."), 0); },
       "Could not design the filter."},
      {"other", [] { throw std::runtime_error("design"); },
       "SYSTEM EXCEPTION! ZDeferredRedesign::RunPending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogWatch log;
    containertest::GainModule owner{containertest::Context("Owner")};
    int32_t runs = 0;
    bool failing = true;
    ZDeferredRedesign redesign(owner, [&](uint32_t) {
      ++runs;
      if (failing) c.fail();
      return true;
    });
    redesign.Request();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(redesign.IsPending());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{c.logged});
    redesign.RunPending();
    EXPECT_EQ(runs, 1) << "not run again without a request";

    failing = false;
    redesign.Request(2);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(redesign.IsPending());
    EXPECT_EQ(log.Texts().size(), 1u);
  }
}

}  // namespace
