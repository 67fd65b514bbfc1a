#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"
#include "plugin/containers/ZAudioFeed.h"
#include "plugin/containers/ZModuleSlot.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZTimerThreadWork.h"
#include "tests/plugin/containers/ZModularFixture.h"

namespace {

using namespace containertest;

constexpr int32_t kRoutingBlock = 64;

class ZModularRoutingTest : public ModularFixture {
 protected:
  void SetUp() override {
    delay100 = &container.AddModuleType(DelayType<100>("Delay100"));
    delay50 = &container.AddModuleType(DelayType<50>("Delay50"));
    ModularFixture::SetUp();
  }

  // Impulses of 1 at impulseAt[b] on both channels of input bus b, run through the rack in
  // blocks; the left channel of every output bus. Both channels must agree.
  std::vector<std::vector<float>> Run(const std::vector<int32_t>& impulseAt, int32_t length) {
    const int32_t stride = container.GetChannelStride();
    const int32_t inBuses = container.GetInputBusCount();
    const int32_t outBuses = container.GetOutputBusCount();
    std::vector<std::vector<float>> in(static_cast<size_t>(inBuses * stride),
                                       std::vector<float>(kRoutingBlock));
    std::vector<std::vector<float>> out(static_cast<size_t>(outBuses * stride),
                                        std::vector<float>(kRoutingBlock));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in) inPointers.push_back(channel.data());
    for (auto& channel : out) outPointers.push_back(channel.data());
    std::vector<std::vector<float>> result(static_cast<size_t>(outBuses));
    for (int32_t start = 0; start < length; start += kRoutingBlock) {
      for (int32_t b = 0; b < inBuses; ++b) {
        for (int32_t c = 0; c < stride; ++c) {
          std::vector<float>& channel = in[static_cast<size_t>(b * stride + c)];
          std::fill(channel.begin(), channel.end(), 0.0f);
          const int32_t at = b < static_cast<int32_t>(impulseAt.size()) ? impulseAt[b] : -1;
          if (at >= start && at < start + kRoutingBlock) channel[at - start] = 1.0f;
        }
      }
      for (auto& channel : out) std::fill(channel.begin(), channel.end(), 7.0f);
      container.ProcessBlock(inPointers.data(), outPointers.data(), kRoutingBlock,
                             ZTransportInfo());
      for (int32_t b = 0; b < outBuses; ++b) {
        const std::vector<float>& left = out[static_cast<size_t>(b * stride)];
        const std::vector<float>& right = out[static_cast<size_t>(b * stride + 1)];
        EXPECT_EQ(left, right) << "bus " << b << " block at " << start;
        result[static_cast<size_t>(b)].insert(result[static_cast<size_t>(b)].end(),
                                              left.begin(), left.end());
      }
    }
    return result;
  }

  // The nonzero samples of a signal as (position, value).
  static std::vector<std::pair<int32_t, float>> Peaks(const std::vector<float>& signal) {
    std::vector<std::pair<int32_t, float>> peaks;
    for (size_t i = 0; i < signal.size(); ++i)
      if (signal[i] != 0.0f) peaks.emplace_back(static_cast<int32_t>(i), signal[i]);
    return peaks;
  }

  using Peaks_t = std::vector<std::pair<int32_t, float>>;
  const ZModuleTypeEntry* delay100 = nullptr;
  const ZModuleTypeEntry* delay50 = nullptr;
};

constexpr float kG = GainModule::kGain;

TEST_F(ZModularRoutingTest, AStageIsAlignedToItsSlowestModuleAndTheLatenciesAddUp) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0, delay100);
  Create(1, 0);
  container.RebuildRoutingLocked();
  EXPECT_EQ(container.GetLatency(), 100);
  // Line 0 comes out of the delay, line 1 out of the gain delayed by the stage: one impulse.
  EXPECT_EQ(Peaks(Run({0}, 256)[0]), (Peaks_t{{100, 1.0f + kG}}));

  Create(0, 1, delay50);
  container.RebuildRoutingLocked();
  EXPECT_EQ(container.GetLatency(), 150);
  EXPECT_EQ(Peaks(Run({0}, 256)[0]), (Peaks_t{{150, 1.0f + kG}}));
}

// A module whose delay is set from outside, as a look-ahead knob sets one: the setting is
// announced at once, and the module's next block takes it (its delay line starting silent).
class VariableDelayModule : public TestModule {
 public:
  static constexpr int32_t kMaxDelay = 70000;
  using TestModule::TestModule;

  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginCreationContext& context) {
    return std::make_unique<VariableDelayModule>(context);
  }
  void SetDelay(int32_t delay) {
    requested_.store(delay);
    ZPluginEvent payload{nullptr, this, nullptr};
    LatencyChanged.ExecuteImmediately(&payload);
  }
  int32_t GetLatency() const override { return delay_; }
  int32_t GetLatencyCeiling() const override { return ceiling_; }
  void SetCeiling(int32_t ceiling) { ceiling_ = ceiling; }
  void ResetProcessing() override { history_.assign(2 * kMaxDelay, 0.0f); }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    if (requested_.load() != delay_) {
      delay_ = requested_.load();
      std::fill(history_.begin(), history_.end(), 0.0f);
      position_ = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
      for (int32_t c = 0; c < 2; ++c) {
        float* line = history_.data() + c * kMaxDelay;
        const float in = inputs[c][i];
        outputs[c][i] = delay_ > 0 ? line[position_] : in;
        if (delay_ > 0) line[position_] = in;
      }
      if (delay_ > 0 && ++position_ == delay_) position_ = 0;
    }
  }

 private:
  std::atomic<int32_t> requested_{0};
  int32_t ceiling_ = -1;
  int32_t delay_ = 0;
  int32_t position_ = 0;
  std::vector<float> history_ = std::vector<float>(2 * kMaxDelay, 0.0f);
};

// The rack in blocks of kRoutingBlock with a variable delay on line 0 of stage 0 and, beside
// it, a gain on line 1; routed.
class ZModularVariableDelayTest : public ZModularRoutingTest {
 protected:
  VariableDelayModule& SetUpVariableDelay(bool beside, int32_t ceiling = -1) {
    const ZModuleTypeEntry& variable = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
        ZString("Variable"), ZString(), ZString(), ZString("Utility"),
        &VariableDelayModule::Create, 1, 1, false));
    SetUpProcessing(kRoutingBlock);
    auto& module = static_cast<VariableDelayModule&>(Create(0, 0, &variable).GetModule());
    module.SetCeiling(ceiling);
    if (beside) Create(1, 0);
    container.RebuildRoutingLocked();
    return module;
  }
};
// Under ThreadSanitizer only the *Threads suites run.
using ZModularVariableDelayThreads = ZModularVariableDelayTest;

// Real time: a module's new delay and its stage's compensation change in the block that takes
// it, and the rack reports the new sum from then on. The first announcement gives the stage a
// delay with room (one new routing, at once); later changes within the room need none; a change
// beyond it keeps the old compensation until the timer's rebuild gives the room.
TEST_F(ZModularVariableDelayTest, AModuleDelayChangedMidPlayMovesItsStageInTheSameBlock) {
  VariableDelayModule& module = SetUpVariableDelay(true);
  ASSERT_EQ(container.RoutingEntries.size(), 2u);
  ASSERT_EQ(container.RoutingEntries[1]->StageDelay, nullptr);

  module.SetDelay(30);
  const int32_t serial = container.RoutingSerial.load();
  for (const int32_t delay : {30, 5000, 0, 77}) {
    SCOPED_TRACE(delay);
    module.SetDelay(delay);
    EXPECT_EQ(Peaks(Run({3}, delay + 128)[0]), (Peaks_t{{3 + delay, 1.0f + kG}}));
    EXPECT_EQ(container.GetLatency(), delay);
  }
  EXPECT_EQ(container.RoutingSerial.load(), serial);

  module.SetDelay(VariableDelayModule::kMaxDelay - 100);
  Run({}, kRoutingBlock);
  EXPECT_EQ(container.GetLatency(), 77);
  // Made off the audio thread and in force from the next block's start; the rack's own
  // compensation beyond its storage is then sized by a rebuild under the locks.
  container.RunDeferredWork();
  EXPECT_EQ(container.RoutingSerial.load(), serial);
  Run({}, kRoutingBlock);
  EXPECT_GT(container.RoutingSerial.load(), serial);
  EXPECT_EQ(container.GetLatency(), VariableDelayModule::kMaxDelay - 100);
  container.RunDeferredWork();
  EXPECT_EQ(Peaks(Run({3}, VariableDelayModule::kMaxDelay)[0]),
            (Peaks_t{{3 + VariableDelayModule::kMaxDelay - 100, 1.0f + kG}}));
}

// A refresh that a block serves reads the figures under the lock the block holds anyway, and
// builds no routing on the audio thread: a move within the stage's room is read at once, one
// beyond it leaves the refresh busy for a check off that thread, which routes.
TEST_F(ZModularVariableDelayTest, ABlockServedRefreshLeavesARoutingRebuildToTheCheck) {
  VariableDelayModule& module = SetUpVariableDelay(true);
  module.SetDelay(30);
  Run({3}, kRoutingBlock);
  // The module takes a delay in its next block, the rack's stage in the block after.
  module.SetDelay(77);
  Run({3}, 2 * kRoutingBlock);
  container.RequestBlockRefresh();
  Run({3}, kRoutingBlock);
  EXPECT_EQ(container.TakeBlockRefresh(), ZAudioPluginBase::BlockRefresh::kCurrent);
  EXPECT_EQ(container.GetBlockRefreshLatency(), 77);
  EXPECT_EQ(container.TakeBlockRefresh(), ZAudioPluginBase::BlockRefresh::kIdle);

  const int32_t serial = container.RoutingSerial.load();
  {
    // Held as the host's playback would keep it busy: the timer thread, woken by the routing
    // request, leaves the rebuild to the check.
    const ZLockGuard playing(container.GetProcessingLock(), true, true);
    module.SetDelay(VariableDelayModule::kMaxDelay - 100);
    Run({3}, 2 * kRoutingBlock);
    container.RequestBlockRefresh();
    Run({3}, kRoutingBlock);
    EXPECT_EQ(container.TakeBlockRefresh(), ZAudioPluginBase::BlockRefresh::kBusy);
    EXPECT_EQ(container.RoutingSerial.load(), serial) << "no rebuild inside the block";
    EXPECT_TRUE(container.IsLatencyStale());
  }
  EXPECT_TRUE(container.RefreshLatency());
  EXPECT_GT(container.RoutingSerial.load(), serial);
  EXPECT_EQ(container.GetLatency(), VariableDelayModule::kMaxDelay - 100);
}

// A module that names its ceiling has the room for it from the first routing: a first move
// announced from inside a block (where nothing may route) and a move beyond the standard
// second of room both land in the block that takes them, without a new routing.
TEST_F(ZModularVariableDelayTest, AModuleWithACeilingMovesAnywhereBelowItAtOneBoundary) {
  constexpr int32_t kCeiling = VariableDelayModule::kMaxDelay;
  VariableDelayModule& module = SetUpVariableDelay(true, kCeiling);
  const int32_t serial = container.RoutingSerial.load();
  ASSERT_NE(container.RoutingEntries[1]->StageDelay, nullptr);
  for (const int32_t delay : {300, kCeiling - 100, 0, kCeiling}) {
    SCOPED_TRACE(delay);
    {
      const ZAudioThreadScope automation;
      module.SetDelay(delay);
    }
    EXPECT_EQ(Peaks(Run({3}, delay + 128)[0]), (Peaks_t{{3 + delay, 1.0f + kG}}));
    EXPECT_EQ(container.GetLatency(), delay);
  }
  EXPECT_EQ(container.RoutingSerial.load(), serial);
  EXPECT_FALSE(container.RoutingPending.load());
}

// Without a ceiling, the same first move from inside a block finds no room: the rack keeps its
// old compensation and figure until the latency check, off the audio thread, routes it.
TEST_F(ZModularVariableDelayTest, AFirstMoveFromInsideABlockWithoutACeilingWaitsForARouting) {
  VariableDelayModule& module = SetUpVariableDelay(true);
  {
    const ZAudioThreadScope automation;
    module.SetDelay(300);
  }
  Run({}, kRoutingBlock);
  EXPECT_EQ(container.GetLatency(), 0);
  EXPECT_TRUE(container.RefreshLatency());
  EXPECT_EQ(container.GetLatency(), 300);
}

// The gain control compares the output with the input delayed by the rack's figure: a figure
// retuned in a block moves its measuring delay too, and a routing moves it without a new set-up.
TEST_F(ZModularVariableDelayTest, TheGainControlMeasuresAtTheFigureInForce) {
  container.AGC = 1;
  VariableDelayModule& module = SetUpVariableDelay(true, 6000);
  ASSERT_TRUE(container.AGCOn);
  for (const int32_t delay : {5000, 0, 77, 6000}) {
    SCOPED_TRACE(delay);
    module.SetDelay(delay);
    Run({3}, 2 * kRoutingBlock);
    ASSERT_EQ(container.GetLatency(), delay);
    EXPECT_EQ(container.AGCProcessor.GetLatency(), delay);
  }
  module.SetCeiling(-1);
  module.SetDelay(20000);
  Run({3}, kRoutingBlock);
  // The routing with room comes in force at the next block; the gain control's delay beyond
  // its storage is sized by the rebuild under the locks that follows.
  container.RunDeferredWork();
  Run({3}, kRoutingBlock);
  container.RunDeferredWork();
  ASSERT_EQ(container.GetLatency(), 20000);
  EXPECT_EQ(container.AGCProcessor.GetLatency(), 20000);
}

// A first change announced from the timer thread (a redesign served by a tick) is routed in
// that tick: the module's next block and the stage's compensation take it together.
TEST_F(ZModularVariableDelayThreads, AFirstChangeFromTheTimerThreadReachesTheStageAtTheNextBlock) {
  VariableDelayModule& module = SetUpVariableDelay(true);
  ASSERT_EQ(container.RoutingEntries[1]->StageDelay, nullptr);
  ZTimerThreadWork tick([&module] { module.SetDelay(300); });
  ASSERT_TRUE(tick.WaitUntilRan()) << "the timer thread never ran the change";
  EXPECT_EQ(Peaks(Run({3}, 512)[0]), (Peaks_t{{303, 1.0f + kG}}));
  EXPECT_EQ(container.GetLatency(), 300);
}

// The audio thread runs blocks while another thread moves the module's delay (each move
// announced, the first routing the rack for room) and reads the figures as the latency check
// does: no block gives a wrong sample, and once the moves stop the rack applies the last one.
TEST_F(ZModularVariableDelayThreads, DelaysMovedWhileTheAudioThreadProcesses) {
  VariableDelayModule& module = SetUpVariableDelay(true);
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int32_t> wrong{0};
  std::thread audio([&] {
    std::vector<float> left(kRoutingBlock, 0.25f), right(kRoutingBlock, 0.25f);
    std::vector<float> outLeft(kRoutingBlock), outRight(kRoutingBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    while (!done.load()) {
      container.ProcessBlock(inputs, outputs, kRoutingBlock, ZTransportInfo());
      for (int32_t i = 0; i < kRoutingBlock; ++i) {
        for (const float sample : {outLeft[i], outRight[i]})
          if (!std::isfinite(sample) || std::fabs(sample) > 0.25f * (1.0f + kG)) wrong.fetch_add(1);
      }
      blocks.fetch_add(1);
    }
  });
  for (const int32_t delay : {30, 5000, 0, 77, 1200, 300, 4000, 9}) {
    module.SetDelay(delay);
    const int32_t seen = blocks.load();
    while (blocks.load() < seen + 2) std::this_thread::yield();
    container.RefreshLatency();
  }
  done.store(true);
  audio.join();
  EXPECT_EQ(wrong.load(), 0);
  // A move the last block left to the deferred work is routed before the silent block that
  // clears the lines: a block that finds the rack being routed passes its input through.
  container.RunDeferredWork();
  Run({}, kRoutingBlock);
  container.RunDeferredWork();
  EXPECT_EQ(container.GetLatency(), 9);
  EXPECT_EQ(Peaks(Run({3}, 256)[0]), (Peaks_t{{12, 1.0f + kG}}));
}

// The rack's own bypass fades to its input delayed by the rack's figure: a figure retuned in a
// block takes the dry lines along (within the room the routing gave them), both ways.
TEST_F(ZModularVariableDelayTest, TheBypassedRackDelaysItsInputByTheRetunedFigure) {
  VariableDelayModule& module = SetUpVariableDelay(false);
  module.SetDelay(0);
  const int32_t serial = container.RoutingSerial.load();
  for (const int32_t delay : {5000, 0, 77}) {
    SCOPED_TRACE(delay);
    container.SetBypass(false);
    module.SetDelay(delay);
    Run({}, 4096);
    ASSERT_EQ(container.GetLatency(), delay);
    // 50 ms of fade, then the dry signal alone.
    container.SetBypass(true);
    Run({}, 4096);
    EXPECT_EQ(Peaks(Run({3}, delay + 128)[0]), (Peaks_t{{3 + delay, 1.0f}}));
  }
  EXPECT_EQ(container.RoutingSerial.load(), serial);
}

TEST_F(ZModularRoutingTest, AnImpulseArrivesAtTheReportedLatencyOnEveryLine) {
  SetUpProcessing(kRoutingBlock);
  // Three lines of different latency through two stages.
  Create(0, 0, delay50);
  Create(1, 0, delay);
  Create(2, 1, delay100);
  Create(1, 1);
  container.RebuildRoutingLocked();
  EXPECT_EQ(container.GetLatency(), 150);
  EXPECT_EQ(Peaks(Run({5}, 320)[0]), (Peaks_t{{155, 1.0f + kG + 1.0f}}));

  // One line mixed at a time: only its own modules run, and it reports their latency.
  struct Case {
    int32_t line;
    int32_t latency;
    float amplitude;
  };
  for (const Case& test : {Case{0, 50, 1.0f}, Case{1, DelayModule::kLatency, kG},
                           Case{2, 100, 1.0f}}) {
    for (int32_t line = 0; line < 6; ++line) container.LineEnabled[line] = line == test.line;
    container.RebuildRoutingLocked();
    EXPECT_EQ(container.GetLatency(), test.latency) << "line " << test.line;
    EXPECT_EQ(Peaks(Run({5}, 320)[0]), (Peaks_t{{5 + test.latency, test.amplitude}}))
        << "line " << test.line;
  }
}

TEST_F(ZModularRoutingTest, LinesMixAsTheModulesReadWriteAndStealThem) {
  struct Case {
    const char* name;
    bool steal;
    float expected;
  };
  // A gain writes line 1 at stage 0; at stage 1 a gain on line 0 reads line 1. Taking the
  // line away leaves only what line 0 carries.
  for (const Case& test : {Case{"shared", false, kG * kG + kG}, Case{"stolen", true, kG * kG}}) {
    SetUpProcessing(kRoutingBlock);
    Create(1, 0);
    ZAudioPluginModular::Processor& reader = Create(0, 1);
    reader.InputIndex[0] = 1;
    reader.InputSteal[0] = test.steal ? 1 : 0;
    container.RebuildRoutingLocked();
    EXPECT_EQ(container.GetLatency(), 0);
    EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, test.expected}})) << test.name;
    container.RemoveAllModules();
  }
}

TEST_F(ZModularRoutingTest, ModulesOfOneStageReadTheLinesAsTheyWereBeforeIt) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);  // rewrites line 0
  ZAudioPluginModular::Processor& reader = Create(1, 0);
  reader.InputIndex[0] = 0;  // reads line 0 in the same stage
  container.RebuildRoutingLocked();
  EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, kG + kG}}));
}

TEST_F(ZModularRoutingTest, TheSideChainRunsOnLinesThreeAndUp) {
  container.SetBusConfiguration(container.GetChannelStride(), 2, 1);
  SetUpProcessing(kRoutingBlock);
  ASSERT_EQ(container.GetInputBusCount(), 2);
  Create(3, 0);
  container.RebuildRoutingLocked();
  // Line 0 passes the main input, line 3 the side chain through the gain.
  EXPECT_EQ(Peaks(Run({0, 10}, kRoutingBlock)[0]), (Peaks_t{{0, 1.0f}, {10, kG}}));
}

TEST_F(ZModularRoutingTest, TheLastWriterOfALineWritesStraightIntoTheOutput) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);
  Create(0, 3);
  container.RebuildRoutingLocked();
  ASSERT_EQ(container.RoutingEntries.size(), 2u);
  EXPECT_TRUE(container.OutputSums.empty());
  EXPECT_EQ(container.RoutingEntries[1]->OutputMap[0], 0);
  EXPECT_EQ(Peaks(Run({3}, kRoutingBlock)[0]), (Peaks_t{{3, kG * kG}}));
}

TEST_F(ZModularRoutingTest, ADirectRoutePastTheOutputBusesFoldsOntoThem) {
  container.SetBusConfiguration(container.GetChannelStride(), 1, 2);
  SetUpProcessing(kRoutingBlock);
  ASSERT_EQ(container.GetOutputBusCount(), 2);
  Create(3, 0);
  container.RebuildRoutingLocked();
  const std::vector<std::vector<float>> out = Run({0}, kRoutingBlock);
  // Line 3 lands on bus 1; nothing reaches bus 0, which is cleared.
  EXPECT_EQ(Peaks(out[1]), (Peaks_t{{0, kG}}));
  EXPECT_TRUE(Peaks(out[0]).empty());
}

TEST_F(ZModularRoutingTest, UnusedModulesAndSwitchedOffLinesCostNothing) {
  SetUpProcessing(kRoutingBlock);
  ZAudioPluginModular::Processor& dropped = Create(2, 0);
  dropped.OutputIndex[0] = 2;
  Create(0, 0);
  container.LineEnabled[2] = 0;
  container.RebuildRoutingLocked();
  // Line 2 is off: its module feeds nothing that is mixed.
  ASSERT_EQ(container.RoutingEntries.size(), 1u);
  EXPECT_EQ(container.RoutingEntries[0]->Processor, &container.FindModule(ZString("Amp 2")));

  for (int32_t line = 0; line < 6; ++line) container.LineEnabled[line] = 0;
  container.RebuildRoutingLocked();
  EXPECT_TRUE(container.RoutingEntries.empty());
  EXPECT_TRUE(Peaks(Run({0}, kRoutingBlock)[0]).empty());

  for (int32_t line = 0; line < 6; ++line) container.LineEnabled[line] = 1;
  // Switched by the host's main thread, which routes at once.
  std::thread([&] {
    for (ZAudioPluginModular::Processor* record :
         {&dropped, &container.FindModule(ZString("Amp 2"))})
      record->Enabled.SetNormalized(0.0);
  }).join();
  EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, 1.0f}}));
}

// A host may set a module's switch from its audio thread between process calls, outside any
// block's scope: that is the audio thread as much as a block is. The rebuild, which allocates,
// is left to the deferred work (the timer thread's, or here the main thread's).
TEST_F(ZModularRoutingTest, ASwitchSetOnTheBlockThreadBetweenBlocksRoutesOffThatThread) {
  SetUpProcessing(kRoutingBlock);
  ZAudioPluginModular::Processor& amp = Create(0, 0);
  container.RebuildRoutingLocked();
  EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, kG}}));
  const int32_t serial = container.RoutingSerial.load();
  {
    const ZAllocationCounter counter;
    amp.Enabled.SetNormalized(0.0);
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
  }
  // Made off that thread; it counts as the coming block's, so it is in force from the start of
  // the block after it, offline and in real time alike. The coming block already hears the
  // switch: the module's entry passes its line.
  std::thread([&] { container.RunDeferredWork(); }).join();
  EXPECT_FALSE(container.IsPreparingRouting());
  EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, 1.0f}}));
  EXPECT_EQ(container.RoutingSerial.load(), serial);
  EXPECT_EQ(Peaks(Run({0}, kRoutingBlock)[0]), (Peaks_t{{0, 1.0f}}));
  EXPECT_GT(container.RoutingSerial.load(), serial);
}

// Switched between blocks on the block thread, as a host automates: the coming block hears it,
// off and on, for a module that passes its own line (first on line 0, or after another
// module); one that reads another line is heard at once when switched off, and when switched
// on from the block its routing comes in force.
TEST_F(ZModularRoutingTest, ASwitchIsHeardInTheBlockThatBringsIt) {
  struct Case {
    const char* name;
    int32_t switchedStage;
    int32_t inputLine;
    bool onAtOnce;
  };
  constexpr float kOn = kG * kG;
  constexpr float kOff = kG;
  for (const Case& test : {Case{"own line, first", 0, -1, true},
                           Case{"own line, after a module", 1, -1, true},
                           Case{"another line", 0, 2, false}}) {
    SCOPED_TRACE(test.name);
    SetUpProcessing(kRoutingBlock);
    Create(0, 1 - test.switchedStage);
    ZAudioPluginModular::Processor& module = Create(0, test.switchedStage);
    module.InputIndex[0] = test.inputLine;
    container.RebuildRoutingLocked();
    const auto first = [&] { return Run({0}, kRoutingBlock)[0][0]; };
    const auto route = [&] { std::thread([&] { container.RunDeferredWork(); }).join(); };
    EXPECT_EQ(first(), kOn);
    module.Enabled.SetNormalized(0.0);
    EXPECT_EQ(first(), kOff) << "the block the switch comes with";
    route();
    EXPECT_EQ(first(), kOff) << "the routing it ordered";
    module.Enabled.SetNormalized(1.0);
    EXPECT_EQ(first(), test.onAtOnce ? kOn : kOff) << "the block the switch comes with";
    route();
    EXPECT_EQ(first(), kOn) << "the routing it ordered";
    container.RemoveAllModules();
  }
}

// The entry a switched-off module keeps in its cell's place plays the rack as the empty cell
// does: the same samples and the same latency, in a stage with a delay too.
TEST_F(ZModularRoutingTest, ADormantEntryPlaysAsItsEmptyCell) {
  struct Module {
    int32_t line;
    int32_t stage;
    const ZModuleTypeEntry* type;
  };
  struct Case {
    const char* name;
    std::vector<Module> modules;
    // The cell of modules[off]: switched off, or left empty.
    size_t off;
    // The switched-off module keeps an entry.
    bool dormant;
  };
  const std::vector<Case> cases{
      {"line 0 before a module, beside a delay",
       {{1, 0, delay100}, {0, 0, gain}, {0, 1, gain}},
       1,
       true},
      {"the last entry of a delayed stage",
       {{0, 0, gain}, {1, 0, gain}, {0, 1, delay50}, {1, 1, gain}},
       3,
       true},
      {"a line written before, mixed after a later module",
       {{1, 0, gain}, {1, 1, gain}, {0, 2, delay50}},
       1,
       true},
      {"a line no module writes, not mixed", {{0, 0, gain}, {1, 0, gain}}, 1, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::vector<float>> played[2];
    int32_t latency[2] = {};
    for (const bool empty : {false, true}) {
      SetUpProcessing(kRoutingBlock);
      for (size_t m = 0; m < test.modules.size(); ++m) {
        if (empty && m == test.off) continue;
        const Module& placed = test.modules[m];
        ZAudioPluginModular::Processor& record = Create(placed.line, placed.stage, placed.type);
        if (m == test.off) record.Enabled.SetNormalized(0.0);
      }
      container.RebuildRoutingLocked();
      const bool dormant = std::any_of(
          container.RoutingEntries.begin(), container.RoutingEntries.end(),
          [](const std::unique_ptr<ZModuleSlot>& entry) { return entry->Dormant; });
      EXPECT_EQ(dormant, !empty && test.dormant);
      played[empty] = Run({3}, 4 * kRoutingBlock);
      latency[empty] = container.GetLatency();
      container.RemoveAllModules();
    }
    EXPECT_EQ(played[0], played[1]);
    EXPECT_EQ(latency[0], latency[1]);
  }
}

// Under ThreadSanitizer only the *Threads suites run.
using ZModularRoutingThreads = ZModularRoutingTest;

// Whenever the worker makes and the blocks bring in the routings the switches order, each
// block plays the switch as it stands at its start, and none passes its input unprocessed
// because the worker is building.
TEST_F(ZModularRoutingThreads, EachBlockPlaysTheSwitchWhateverTheWorkerHasDone) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);
  ZAudioPluginModular::Processor& module = Create(0, 1);
  container.RebuildRoutingLocked();
  Run({0}, kRoutingBlock);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done.load()) {
      container.RunDeferredWork();
      std::this_thread::yield();
    }
  });
  const int64_t dry = container.GetDryBlockCount();
  for (int32_t block = 0; block < 120; ++block) {
    // Runs of one to three blocks each way.
    const bool on = (block / (1 + block % 3)) % 2 == 0;
    module.Enabled.SetNormalized(on ? 1.0 : 0.0);
    EXPECT_EQ(Run({0}, kRoutingBlock)[0][0], on ? kG * kG : kG) << "block " << block;
  }
  done.store(true);
  worker.join();
  EXPECT_EQ(container.GetDryBlockCount(), dry);
}

// An edit (line settings rewritten under the locks, then a routing) waits for the worker's build
// of an order and the build for the edit: neither meets what the other has half made, and a
// block the edit did not keep out plays its switch.
TEST_F(ZModularRoutingThreads, AnEditBesideTheWorkerLeavesEachBlockItsSwitch) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);
  ZAudioPluginModular::Processor& module = Create(0, 1);
  container.RebuildRoutingLocked();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done.load()) {
      container.RunDeferredWork();
      std::this_thread::yield();
    }
  });
  std::thread editor([&] {
    while (!done.load()) {
      {
        const ZLockGuard processing(container.GetProcessingLock(), true, true);
        const ZLockGuard second(container.GetAutomationLock(), true, true);
        module.InputIndex[0] = -1;
      }
      container.RebuildRoutingLocked();
      std::this_thread::yield();
    }
  });
  for (int32_t block = 0; block < 120; ++block) {
    const bool on = block % 2 == 0;
    module.Enabled.SetNormalized(on ? 1.0 : 0.0);
    const int64_t dry = container.GetDryBlockCount();
    const float played = Run({0}, kRoutingBlock)[0][0];
    if (container.GetDryBlockCount() == dry) {
      EXPECT_EQ(played, on ? kG * kG : kG) << block;
    }
  }
  done.store(true);
  worker.join();
  editor.join();
}

std::unique_ptr<ZAudioPlugin> CreateRack(const ZPluginCreationContext& context) {
  return std::make_unique<ZAudioPluginModular>(context);
}

// A rack nested in a module: its cells are edited under the root's locks, and its own worker
// makes the routings its switches order. The build and the edits keep each other out, and the
// blocks play on beside the build.
TEST_F(ZModularRoutingThreads, ANestedRacksWorkerAndTheEditsOfItsCellsKeepEachOtherOut) {
  const ZModuleTypeEntry& rackType = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Rack"), ZString(), ZString(), ZString("Utility"), &CreateRack, 1, 1, false));
  SetUpProcessing(kRoutingBlock);
  auto& nested = dynamic_cast<ZAudioPluginModular&>(*Create(0, 0, &rackType).Plugin);
  nested.CreateModule({0, 0}, *gain);
  ZAudioPluginModular::Processor& module = nested.CreateModule({0, 1}, *gain);
  nested.RebuildRoutingLocked();
  container.RebuildRoutingLocked();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!done.load()) {
      // The rack's own deferred work, as its timers run it (the container's walk over its
      // modules runs only inside an offline block).
      nested.ZAudioPlugin::RunDeferredWork();
      std::this_thread::yield();
    }
  });
  std::thread editor([&] {
    while (!done.load()) {
      {
        // A cell replaced and the rack routed anew in one edit, as the blocks must not meet a
        // rack between the two.
        const ZLockGuard processing(container.GetProcessingLock(), true, true);
        const ZLockGuard second(container.GetAutomationLock(), true, true);
        nested.CreateModule({0, 0}, *gain);
        nested.RebuildRoutingLocked();
      }
      std::this_thread::yield();
    }
  });
  for (int32_t block = 0; block < 120; ++block) {
    const bool on = block % 2 == 0;
    module.Enabled.SetNormalized(on ? 1.0 : 0.0);
    const int64_t dry = container.GetDryBlockCount() + nested.GetDryBlockCount();
    const float played = Run({0}, kRoutingBlock)[0][0];
    if (container.GetDryBlockCount() + nested.GetDryBlockCount() == dry) {
      EXPECT_EQ(played, on ? kG * kG : kG) << block;
    }
  }
  done.store(true);
  worker.join();
  editor.join();
}

TEST_F(ZModularRoutingThreads, ASwitchThatFindsTheRackBusyIsRoutedLater) {
  SetUpProcessing(kRoutingBlock);
  ZAudioPluginModular::Processor& module = Create(0, 0);
  container.RebuildRoutingLocked();
  const int32_t serial = container.RoutingSerial.load();
  std::atomic<bool> held{false}, release{false};
  std::thread editor([&] {
    const ZLockGuard processing(container.GetProcessingLock(), true, true);
    held.store(true);
    while (!release.load()) std::this_thread::yield();
  });
  while (!held.load()) std::this_thread::yield();
  module.Enabled.SetNormalized(0.0);  // returns although the rack is locked
  EXPECT_EQ(container.RoutingSerial.load(), serial);
  EXPECT_TRUE(container.RoutingPending.load());
  release.store(true);
  editor.join();

  // The deferred work asked for the rebuild: the timer thread may be running it now, so the
  // test waits for it as a host's next change would.
  container.RunDeferredWork();
  EXPECT_EQ(container.RoutingSerial.load(), serial + 1);
  EXPECT_FALSE(container.RoutingPending.load());
  EXPECT_FALSE(module.Active);
}

}  // namespace

namespace {

// Switches a module of its rack off from inside its own block, as host automation does.
class SwitchingModule : public GainModule {
 public:
  using GainModule::GainModule;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    GainModule::ProcessBasicPlugin(inputs, outputs, count);
    if (target != nullptr) {
      target->Enabled.SetNormalized(0.0);
      serialInBlock = target->Container->RoutingSerial.load();
    }
    target = nullptr;
  }
  static inline ZAudioPluginModular::Processor* target = nullptr;
  // The rack's routing serial right after the switch, still inside the block.
  static inline int32_t serialInBlock = -1;
};

std::unique_ptr<ZAudioPlugin> CreateSwitching(const ZPluginCreationContext& context) {
  return std::make_unique<SwitchingModule>(context);
}

TEST_F(ZModularRoutingTest, ASwitchFromInsideABlockIsRoutedAfterIt) {
  const ZModuleTypeEntry& switching = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Switching"), ZString(), ZString(), ZString("Utility"), &CreateSwitching, 1, 1, false));
  SetUpProcessing(kRoutingBlock);
  Create(0, 0, &switching);
  ZAudioPluginModular::Processor& other = Create(1, 0);
  container.RebuildRoutingLocked();
  const int32_t serial = container.RoutingSerial.load();
  SwitchingModule::target = &other;
  Run({0}, kRoutingBlock);
  EXPECT_EQ(SwitchingModule::serialInBlock, serial) << "no rebuild inside the block";
  // Made off the audio thread (the timer's work, or here another thread's), and neither that
  // nor a GUI update brings it in force: the next block does, at its start.
  std::thread([&] {
    container.RunDeferredWork();
    container.ProcessUpdate();
  }).join();
  EXPECT_EQ(container.RoutingEntries.size(), 2u);
  Run({0}, kRoutingBlock);
  EXPECT_EQ(container.RoutingEntries.size(), 1u);
}

TEST_F(ZModularRoutingTest, MuteAndSkipActOnTheModulesOwnOutput) {
  struct Case {
    const char* name;
    bool mute;
    bool bypass;
    bool skip;
    float expected;
    // The module's output meter: the square root of what it wrote, unless a mute replaced it;
    // a bypassed module is not measured.
    double meterOut;
  };
  // A gain on line 1 written into the mix with line 0 (the input): 1 + its share.
  // The skipped case comes first: a skipped module leaves its line buffer as it was, silent
  // only while nothing wrote it before.
  const double written = std::sqrt(static_cast<double>(kG));
  container.ContainerFlags |= ZAudioPluginModuleHost::kMetersEnabled;
  for (const Case& test : {Case{"bypassed and skipped", false, true, true, 1.0f, 0.0},
                           Case{"plain", false, false, false, 1.0f + kG, written},
                           Case{"muted", true, false, false, 1.0f, 0.0},
                           Case{"bypassed", false, true, false, 2.0f, 0.0}}) {
    SetUpProcessing(kRoutingBlock);
    ZAudioPluginModular::Processor& module = Create(1, 0);
    module.Mute = test.mute;
    module.DWB = test.skip;
    container.RebuildRoutingLocked();
    module.Plugin->Bypass.SetNormalized(test.bypass ? 1.0 : 0.0);
    // A bypass change fades in over the first blocks (a silent block would let it sleep).
    for (int32_t block = 0; block < 100; ++block) Run({0}, kRoutingBlock);
    EXPECT_EQ(Run({0}, kRoutingBlock)[0][0], test.expected) << test.name;
    EXPECT_DOUBLE_EQ(module.MeterOut.GetValue().Get(), test.meterOut) << test.name;
    container.RemoveAllModules();
  }
}

TEST_F(ZModularRoutingTest, WithoutAnInputOnlyModulesThatAreFedRun) {
  container.SetBusConfiguration(container.GetChannelStride(), 0, 1);
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);  // reads line 0, which nothing feeds
  Create(1, 1);  // reads line 1, never written either
  container.RebuildRoutingLocked();
  EXPECT_TRUE(container.RoutingEntries.empty());
  EXPECT_FALSE(container.Grid[0][0]->Active);
}

TEST_F(ZModularRoutingTest, AModuleWhoseLinesWereAllStolenIsSkipped) {
  SetUpProcessing(kRoutingBlock);
  ZAudioPluginModular::Processor& thief = Create(0, 0);
  thief.InputIndex[0] = 2;
  thief.InputSteal[0] = 1;
  Create(2, 1);  // reads line 2, gone after stage 0
  container.RebuildRoutingLocked();
  ASSERT_EQ(container.RoutingEntries.size(), 1u);
  EXPECT_EQ(container.RoutingEntries[0]->Processor, &thief);
}

TEST(ZAudioFeed, AFeedIsReplacedByTheFirstWriteOfABlockAndAddedToAfter) {
  ZAudioFeed feed;
  feed.Reserve(64, 2);
  EXPECT_TRUE(feed.Prepare(64, 2)) << "a fresh slot";
  EXPECT_TRUE(feed.Prepare(64, 2)) << "the same length writes again";
  EXPECT_FALSE(feed.Prepare(32, 2)) << "a shorter write adds";
  EXPECT_TRUE(feed.Prepare(32, 1)) << "other channels write";
  EXPECT_TRUE(feed.Prepare(128, 2));
  EXPECT_EQ(feed.Length(), 64) << "never past what set-up reserved";
}

// The tap takes the slot's block in place of what it held; a tap channel past the block's
// channels repeats its last, and the slot is empty for the next block.
TEST(ZAudioFeed, HandingOverCopiesTheBlockIntoItsTapAndEmptiesTheSlot) {
  ZAudioFeed feed;
  feed.Reserve(64, 2);
  ZAnalysisTap tap;
  feed.ReserveTap(tap);
  ASSERT_EQ(tap.channels.size(), 2u);
  ASSERT_TRUE(feed.Prepare(48, 1));
  for (int32_t i = 0; i < 48; ++i) feed.Channel(0)[i] = static_cast<float>(i);
  tap.sampleCount = 5;
  feed.HandOver(tap);
  EXPECT_EQ(tap.sampleCount, 48);
  EXPECT_EQ(feed.Length(), 0);
  for (auto& channel : tap.channels) {
    EXPECT_EQ(channel[0], 0.0f);
    EXPECT_EQ(channel[47], 47.0f);
  }
  EXPECT_TRUE(feed.Prepare(32, 2)) << "the next block replaces";
}

}  // namespace

namespace {

TEST_F(ZModularRoutingTest, AHostThatProcessesInPlaceGetsTheSameMix) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);  // writes the output directly at stage 0
  Create(1, 1);  // reads the input on line 1 at stage 1
  container.RebuildRoutingLocked();
  std::vector<float> left(kRoutingBlock, 1.0f), right(kRoutingBlock, 1.0f);
  float* channels[2] = {left.data(), right.data()};
  container.ProcessBlock(channels, channels, kRoutingBlock, ZTransportInfo());
  EXPECT_EQ(left[0], kG + kG);
  EXPECT_EQ(right[kRoutingBlock - 1], kG + kG);
}

}  // namespace

namespace {

// The first module reads the container's input, the last writes its output, the middle one
// only line buffers; the host hands over other arrays in every block.
TEST_F(ZModularRoutingTest, ModulesOnTheContainersArraysFollowTheHostsArraysEveryBlock) {
  SetUpProcessing(kRoutingBlock);
  Create(0, 0);
  Create(0, 1);
  Create(0, 2);
  container.RebuildRoutingLocked();
  ASSERT_EQ(container.RoutingEntries.size(), 3u);
  ASSERT_TRUE(container.OutputSums.empty());
  struct HostArrays {
    std::vector<float> left, right, outLeft, outRight;
  };
  std::array<HostArrays, 2> sets;
  for (int32_t block = 0; block < 4; ++block) {
    for (HostArrays& set : sets) {
      set.left.assign(kRoutingBlock, 0.0f);
      set.right.assign(kRoutingBlock, 0.0f);
      set.outLeft.assign(kRoutingBlock, 7.0f);
      set.outRight.assign(kRoutingBlock, 7.0f);
    }
    HostArrays& now = sets[static_cast<size_t>(block % 2)];
    const float level = 0.25f * static_cast<float>(block + 1);
    now.left.assign(kRoutingBlock, level);
    now.right.assign(kRoutingBlock, level);
    float* in[2] = {now.left.data(), now.right.data()};
    float* out[2] = {now.outLeft.data(), now.outRight.data()};
    container.ProcessBlock(in, out, kRoutingBlock, ZTransportInfo());
    const HostArrays& other = sets[static_cast<size_t>(1 - block % 2)];
    for (int32_t i = 0; i < kRoutingBlock; i += kRoutingBlock - 1) {
      EXPECT_EQ(now.outLeft[static_cast<size_t>(i)], level * kG * kG * kG) << "block " << block;
      EXPECT_EQ(now.outRight[static_cast<size_t>(i)], level * kG * kG * kG) << "block " << block;
      EXPECT_EQ(other.outLeft[static_cast<size_t>(i)], 7.0f) << "block " << block;
    }
  }
}

}  // namespace
