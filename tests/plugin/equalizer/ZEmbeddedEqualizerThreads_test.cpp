// The equaliser's deferred growth on the library's timer thread against its set-up: a growth
// under way re-attaches the channel states that a set-up re-makes, so a set-up waits it out.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZTimer.h"
#include "tests/plugin/equalizer/EmbeddedEqualizerHost.h"

namespace {

// Holds the first band update that runs on the timer thread until released.
class GrowthParkingEqualizer : public ZEmbeddedEqualizer {
 public:
  void WaitParked() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return parked_; });
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 protected:
  void BeforeBandsBuilt() override {
    ZEmbeddedEqualizer::BeforeBandsBuilt();
    if (!ZTimer::IsTimerThread()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (parked_) return;
    parked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool parked_ = false;
  bool released_ = false;
};

TEST(EmbeddedEqualizerThreads, ASetupWaitsOutTheTimersGrowthUnderWay) {
  eqtest::HostPlugin host;
  GrowthParkingEqualizer eq;
  eq.Attach(&host, 2);
  EqShape& band = eq.Band(0);
  band.Enabled = true;
  band.Type = kEqBandPeak;
  band.X = 3.0;
  band.Y = 6.0;
  band.CommitApplied();
  eq.Setup(2, 48000.0);
  ASSERT_EQ(eq.InstanceCount(), 1);

  // Harmonic copies switched on inside a block: the growth is left to the timer.
  band.HarmonicsDepth = 0.5;
  {
    const ZAudioThreadScope block;
    eq.Update();
  }
  ASSERT_EQ(eq.InstanceCount(), 1);
  eq.WaitParked();

  std::mutex mutex;
  std::condition_variable done;
  bool setUp = false;
  std::thread hostThread([&] {
    eq.Setup(2, 48000.0);
    const std::lock_guard<std::mutex> lock(mutex);
    setUp = true;
    done.notify_all();
  });
  bool setUpUnderTheGrowth = false;
  {
    // Long enough for a set-up that does not wait to end; one that waits never ends here.
    std::unique_lock<std::mutex> lock(mutex);
    setUpUnderTheGrowth = done.wait_for(lock, std::chrono::milliseconds(50), [&] { return setUp; });
  }
  eq.Release();
  hostThread.join();
  EXPECT_FALSE(setUpUnderTheGrowth);
  EXPECT_EQ(eq.InstanceCount(), 5);
}

}  // namespace
