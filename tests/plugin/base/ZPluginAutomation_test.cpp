// Host and MIDI values into a plug-in stand-in with real number parameters: what takes effect at
// once, what becomes a ramp, and what waits while the plug-in is busy.

#include "plugin/base/ZPluginAutomation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "plugin/parameters/ZNumberParameters.h"

namespace {

class FakePlugin : public ZAutomationOwner {
 public:
  explicit FakePlugin(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      parameters.push_back(
          std::make_unique<ZNumberParameter>(ZValueRef<double>::Own(0.0), 0.0, 1.0));
  }

  ZLockable& GetParameterListLock() override { return listLock; }
  ZLockable& GetProcessingLock() override { return processingLock; }
  ZLockable& GetAutomationLock() override { return automationLock; }
  int32_t GetHostListCount() const override { return static_cast<int32_t>(parameters.size()); }
  ZParameterBase* GetHostListParameter(int32_t index) const override {
    if (index < 0 || index >= GetHostListCount()) return nullptr;
    return parameters[static_cast<size_t>(index)].get();
  }
  int32_t GetHostParameterCount() const override { return hostCount; }
  bool HasHostInterface() const override { return true; }
  void RequestHostTick() noexcept override {}
  bool ForwardHostChange(int32_t index, int32_t offset, double value) override {
    if (index != childIndex) return false;
    forwarded.push_back({offset, value});
    return true;
  }
  bool IsAsleep() const override { return asleep; }
  bool HasImmediateHostChanges() const override { return immediate; }
  int64_t GetLastBlockTime() const override { return lastBlockTime; }
  int32_t GetEditDelay() const override { return 960; }
  void SendMIDIThrough(int32_t offset, uint32_t message) override {
    through.push_back({offset, static_cast<double>(message)});
  }

  double Applied(int32_t index) const {
    return parameters[static_cast<size_t>(index)]->GetAppliedNormalized();
  }
  double Value(int32_t index) const {
    return parameters[static_cast<size_t>(index)]->GetNormalized();
  }

  struct Call {
    int32_t offset;
    double value;
  };
  std::vector<std::unique_ptr<ZNumberParameter>> parameters;
  ZCriticalSection listLock, processingLock, automationLock;
  int32_t hostCount = 3;
  int32_t childIndex = -1;
  bool asleep = false;
  bool immediate = true;
  int64_t lastBlockTime = 0;
  std::vector<Call> forwarded;
  std::vector<Call> through;
};

class Automation : public ::testing::Test {
 protected:
  Automation() { plugin.immediate = false; }

  int64_t now = 1000000;
  FakePlugin plugin{4};
  ZPluginAutomation automation{plugin, [this] { return now; }};
};

TEST_F(Automation, PositionedHostChangesBecomeOneRampPerParameter) {
  automation.SetParameterFromHost(100, 0, 0.3);
  automation.SetParameterFromHost(50, 0, 0.4);
  automation.SetParameterFromHost(300, 0, 0.5);
  EXPECT_EQ(plugin.Value(0), 0.5);    // the value moves at once...
  EXPECT_EQ(plugin.Applied(0), 0.0);  // ...the processing side ramps
  const ZAutomationEvent* event = automation.GetEvents().Find(0);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(event->pointCount, 3);
  EXPECT_EQ(event->points[1].position, 50);
  EXPECT_EQ(event->points[2].position, 300);

  int32_t m = 512;
  ASSERT_EQ(automation.InterpolationPrepare(512, m, 32), 50);
  automation.InterpolationProcess(50, m);
  EXPECT_NEAR(plugin.Applied(0), 0.4, 1e-12);
}

TEST_F(Automation, ChangesTakeEffectAtOnceWhenTheyCannotBePositioned) {
  const struct {
    const char* why;
    bool sampleAccurate;
    bool asleep;
    bool immediate;
    int32_t offset;
  } cases[] = {
      {"sample-accurate events off", false, false, false, 100},
      {"asleep", true, true, false, 100},
      {"immediate host changes", true, false, true, 100},
      {"offset 0", true, false, false, 0},
  };
  double value = 0.1;
  for (const auto& c : cases) {
    automation.SampleAccurateEvents = c.sampleAccurate;
    plugin.immediate = c.immediate;
    plugin.asleep = c.asleep;
    value += 0.2;
    automation.SetParameterFromHost(c.offset, 1, value);
    EXPECT_NEAR(plugin.Applied(1), value, 1e-12) << c.why;
    EXPECT_EQ(automation.GetEvents().GetCount(), 0) << c.why;
  }
}

TEST_F(Automation, AnUnpositionedChangeEndsTheBlock) {
  automation.SetParameterFromHost(ZPluginAutomation::kNoOffset, 2, 1.0);
  int32_t m = 4096;
  EXPECT_EQ(automation.InterpolationPrepare(128, m, 32), 128);
  automation.InterpolationProcess(128, m);
  EXPECT_EQ(plugin.Applied(2), 1.0);
}

TEST_F(Automation, IndexesOutsideTheHostListAndChildEntriesAreHandled) {
  automation.SetParameterFromHost(0, 3, 0.7);  // behind the host-visible entries
  automation.SetParameterFromHost(0, -1, 0.7);
  EXPECT_EQ(plugin.Value(3), 0.0);
  plugin.childIndex = 1;
  automation.SetParameterFromHost(64, 1, 0.25);
  ASSERT_EQ(plugin.forwarded.size(), 1u);
  EXPECT_EQ(plugin.forwarded[0].offset, 64);
  EXPECT_EQ(plugin.Value(1), 0.0);
}

TEST_F(Automation, MIDIValuesRampWhileAudioRunsAndApplyOtherwise) {
  plugin.lastBlockTime = now;
  now += 1000;
  automation.SetParameterFromMIDI(0, 0.6);
  ASSERT_NE(automation.GetEvents().Find(0), nullptr);
  EXPECT_EQ(automation.GetEvents().Find(0)->points[1].position, 960);

  now += 1025;  // the host stopped calling the audio path
  automation.SetParameterFromMIDI(0, 0.8);
  EXPECT_EQ(automation.GetEvents().Find(0), nullptr);
  EXPECT_NEAR(plugin.Applied(0), 0.8, 1e-12);
}

TEST_F(Automation, MIDIEventsArePositionedAndPassedThrough) {
  automation.PositionScale = 4;
  automation.PositionBase = 10;
  automation.MIDIThru = true;
  automation.ScheduleMIDIEvent(25, 0x00403C90);
  ASSERT_EQ(automation.GetMIDIQueue().GetCount(), 1);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(automation.GetMIDIQueue().At(0)), 110);
  ASSERT_EQ(plugin.through.size(), 1u);
  EXPECT_EQ(plugin.through[0].offset, 25);
}

// Holds a lock on another thread until released.
class Holder {
 public:
  explicit Holder(ZLockable& lock) : thread_([this, &lock] {
    lock.Lock(true, true, false);
    held_.store(true);
    while (!release_.load()) std::this_thread::yield();
    lock.Unlock(true);
  }) {
    while (!held_.load()) std::this_thread::yield();
  }
  ~Holder() {
    release_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  std::thread thread_;
};

TEST(AutomationThreads, ChangesThatFindThePluginBusyAreAppliedLater) {
  FakePlugin plugin(4);
  ZPluginAutomation automation(plugin);
  automation.ReserveHostChanges(plugin.GetHostListCount());
  {
    Holder busy(plugin.processingLock);
    automation.SetParameterFromHost(0, 0, 0.2);
    automation.SetParameterFromHost(0, 0, 0.9);
    automation.SetParameterFromHost(0, 2, 0.4);
    automation.ApplyPendingHostChanges();  // still busy: nothing yet
    EXPECT_EQ(plugin.Value(0), 0.0);
    EXPECT_TRUE(automation.HasPendingHostChanges());
  }
  {
    Holder busy(plugin.listLock);
    automation.SetParameterFromHost(0, 1, 0.6);
  }
  automation.ApplyPendingHostChanges();
  EXPECT_FALSE(automation.HasPendingHostChanges());
  EXPECT_NEAR(plugin.Applied(0), 0.9, 1e-12);
  EXPECT_NEAR(plugin.Applied(1), 0.6, 1e-12);
  EXPECT_NEAR(plugin.Applied(2), 0.4, 1e-12);

  {
    Holder busy(plugin.processingLock);
    automation.SetParameterFromHost(0, 0, 0.1);
  }
  automation.SetParameterFromHost(0, 1, 0.3);  // the next host change applies it first
  EXPECT_NEAR(plugin.Applied(0), 0.1, 1e-12);
  EXPECT_NEAR(plugin.Applied(1), 0.3, 1e-12);
}

// The block applies parked changes only when it gets the automation lock without waiting: an
// editor or loader holding it leaves them parked, whole and in order, for a later block.
TEST(AutomationThreads, ParkedChangesWaitForABlockThatGetsTheAutomationLock) {
  FakePlugin plugin(4);
  plugin.immediate = false;
  ZPluginAutomation automation(plugin);
  automation.ReserveHostChanges(plugin.GetHostListCount());
  {
    Holder busy(plugin.processingLock);
    automation.SetParameterFromHost(0, 0, 0.2);
    automation.SetParameterFromHost(0, 2, 0.4);
  }
  {
    Holder busy(plugin.automationLock);
    // A host change meanwhile parks too instead of waiting for the lock.
    automation.SetParameterFromHost(0, 0, 0.7);
    automation.SetParameterFromHost(0, 1, 0.5);
    const ZAudioThreadScope block;
    automation.ApplyPendingHostChanges();
    EXPECT_TRUE(automation.HasPendingHostChanges());
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(plugin.Applied(i), 0.0) << i;
  }
  const ZAudioThreadScope block;
  automation.ApplyPendingHostChanges();
  EXPECT_FALSE(automation.HasPendingHostChanges());
  EXPECT_NEAR(plugin.Applied(0), 0.7, 1e-12);
  EXPECT_NEAR(plugin.Applied(1), 0.5, 1e-12);
  EXPECT_NEAR(plugin.Applied(2), 0.4, 1e-12);
}

// A block as the processing chain runs it, sub-block by sub-block, then settled.
void RunSettledBlock(ZPluginAutomation& automation, int32_t n) {
  int32_t m = n;
  int32_t next = automation.InterpolationPrepare(n, m, 32);
  for (int32_t left = n; left > 0;) {
    const int32_t h = std::min(left, std::max(next, 1));
    next = automation.InterpolationProcess(h, m);
    left -= h;
  }
  automation.InterpolationFinish();
  automation.SettleBlockWork();
}

// A settled block skips the protocol; what it leaves (a ramp that runs on, a parked change)
// must still reach the blocks after it.
TEST(AutomationThreads, WorkThatOutlivesABlockReachesTheNextOnes) {
  FakePlugin plugin(4);
  plugin.immediate = false;
  ZPluginAutomation automation(plugin);
  automation.ReserveHostChanges(plugin.GetHostListCount());
  automation.SetParameterFromHost(150, 0, 0.8);
  for (const int32_t end : {64, 128}) {
    RunSettledBlock(automation, 64);
    EXPECT_NEAR(plugin.Applied(0), 0.8 * end / 150, 1e-12) << end;
  }
  RunSettledBlock(automation, 64);
  EXPECT_NEAR(plugin.Applied(0), 0.8, 1e-12);
  EXPECT_EQ(automation.GetEvents().GetCount(), 0);
  int32_t m = 256;
  EXPECT_EQ(automation.InterpolationPrepare(512, m, 32), 256);
  EXPECT_EQ(m, 256);

  {
    Holder busy(plugin.listLock);
    automation.SetParameterFromHost(0, 2, 0.4);
    automation.ApplyPendingHostChanges();
    RunSettledBlock(automation, 64);
  }
  RunSettledBlock(automation, 64);
  EXPECT_TRUE(automation.HasPendingHostChanges());
  automation.ApplyPendingHostChanges();
  EXPECT_NEAR(plugin.Applied(2), 0.4, 1e-12);
}

}  // namespace
