#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"

#include "ZParameterTestOwner.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

// The host writes, the audio thread reads the processing side and ramps, the GUI drains the
// posted changes: the numbers they share are atomics, so none of them waits and none races.
TEST(ZParameterThreads, HostAudioAndGuiShareANumberWithoutLocks) {
  // The library context switches the event lock on at start-up; posting from one thread while
  // another drains the queue relies on it.
  SetGlobalEventLockEnabled(true);
  std::atomic<double> processing{0.0};
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  gain.BindProcessing(processing);
  ZParameter::SetupSimple(gain, nullptr, ZString("Gain"), ZString(), ZString());
  static const char* const kNames[] = {"A", "B", "C"};
  ZSwitchParameter mode(ZValueRef<int32_t>::Own(0), 3, kNames);
  ZOnOffParameter enable;

  struct TextReader : ZEventLinks {
    void Read(ZParameterEvent* event) {
      lengths += static_cast<ZParameterBase*>(event->sender)->GetValueText().Length();
    }
    int64_t lengths = 0;
  } gui;
  gain.OnChangePosted.AddListener(&gui, &TextReader::Read);

  constexpr int kRounds = 2000;
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < kRounds; ++i) {
      const double n = (i % 97) / 96.0;
      gain.SetNormalized(n);
      gain.NotifyChanged(false, false, true);
      mode.SetNormalized(n);
      enable.SetNormalized(n);
    }
    done = true;
  });
  std::thread audio([&] {
    float block[32];
    double start = 0, step = 0;
    while (!done) {
      gain.ComputeGainRamp(32, start, step, 1.0);
      gain.SetRamp(gain.GetLastApplied(), gain.GetProcessing());
      gain.ComputeBlockRamp(nullptr, 32, block);
      (void)mode.GetNormalized();
      (void)enable.IsOn();
    }
  });
  std::thread guiThread([&] {
    while (!done) ZEventQueue::Global().ExecutePendingEvents();
  });
  host.join();
  audio.join();
  guiThread.join();
  ZEventQueue::Global().ExecutePendingEvents();

  EXPECT_EQ(processing.load(), gain.GetValue().Get());
  EXPECT_GT(gui.lengths, 0);
  SetGlobalEventLockEnabled(false);
}

// Changes from audio blocks while another thread holds the global event lock, as a loaded
// library has it switched on.
class ZParameterBlockThreads : public ::testing::Test {
 protected:
  ZParameterBlockThreads() {
    ZParameter::SetupSimple(gain, nullptr, ZString("Gain"), ZString(), ZString());
    gain.BindProcessing(processing);
    gain.OnChange.AddListener(&changes, &Recorder::OnEvent);
    gain.OnChangePosted.AddListener(&posts, &Recorder::OnEvent);
  }
  void SetUp() override { SetGlobalEventLockEnabled(true); }
  void TearDown() override { SetGlobalEventLockEnabled(false); }

  // A block's change: the value, then its notifications (at once and posted).
  void BlockChange(double normalized) {
    const ZAudioThreadScope block;
    gain.SetNormalized(normalized);
    gain.NotifyChanged(false, false, true);
  }

  // Runs the blocks on their own thread while this one holds the event lock; true when they
  // all ended before the lock was let go (a block that waited would still be waiting).
  template <class Blocks>
  static bool RunWhileLockHeld(Blocks blocks) {
    std::atomic<bool> done{false};
    GlobalEventCriticalSection().Lock(true, true, false);
    std::thread audio([&] {
      blocks();
      done.store(true);
    });
    // Bounded only so that a waiting block fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    const bool ended = done.load();
    GlobalEventCriticalSection().Unlock(true);
    audio.join();
    return ended;
  }

  struct Recorder : ZEventLinks {
    void OnEvent(ZParameterEvent* event) {
      values.push_back(static_cast<ZParameterBase*>(event->sender)->GetNormalized());
    }
    std::vector<double> values;
  };

  std::atomic<double> processing{0.0};
  ZDecibelParameter gain{ZValueRef<double>::Own(0.0), -24.0, 24.0};
  Recorder changes;
  Recorder posts;
};

TEST_F(ZParameterBlockThreads, ABlockNeverWaitsAndItsParkedNotificationsComeWithTheNextDrain) {
  EXPECT_TRUE(RunWhileLockHeld([&] {
    BlockChange(0.25);
    BlockChange(0.75);
  }));
  // The sound moved at once; only the listeners were left for later.
  EXPECT_NE(processing.load(), 0.0);
  EXPECT_EQ(processing.load(), gain.GetValue().Get());
  EXPECT_TRUE(changes.values.empty());
  EXPECT_TRUE(posts.values.empty());
  // A later block with the lock free joins the waiting notification instead of overtaking it.
  BlockChange(0.5);
  EXPECT_TRUE(changes.values.empty());

  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(changes.values, std::vector<double>{0.5});
  EXPECT_EQ(posts.values, std::vector<double>{0.5});

  // Nothing waits any more: a block delivers at once again, and its post the next drain.
  BlockChange(1.0);
  EXPECT_EQ(changes.values, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(posts.values.size(), 1u);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posts.values, (std::vector<double>{0.5, 1.0}));
}

TEST_F(ZParameterBlockThreads, AChangeOffTheAudioThreadDeliversWhatABlockParkedFirst) {
  EXPECT_TRUE(RunWhileLockHeld([&] { BlockChange(0.25); }));
  gain.SetNormalized(0.75);
  gain.NotifyChanged(false, false, true);
  // The parked change and this one each reach the listener, in their order.
  ASSERT_EQ(changes.values.size(), 2u);
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(posts.values, std::vector<double>{0.75});
}

TEST_F(ZParameterBlockThreads, AParameterGoneBeforeTheDrainIsNotReached) {
  {
    ZOnOffParameter enable;
    Recorder recorder;
    enable.OnChange.AddListener(&recorder, &Recorder::OnEvent);
    EXPECT_TRUE(RunWhileLockHeld([&] {
      const ZAudioThreadScope block;
      enable.SetNormalized(1.0);
      enable.NotifyChanged(false, true, true);
    }));
    EXPECT_TRUE(enable.HasParked());
  }
  EXPECT_TRUE(RunWhileLockHeld([&] { BlockChange(0.25); }));
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(changes.values, std::vector<double>{0.25});
}

}  // namespace
