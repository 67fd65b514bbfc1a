#include "plugin/base/ZAudioPluginInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "ZTestPlugin.h"
#include "platform/FloatingPointMode.h"

namespace {

constexpr int32_t kBlock = 64;

// A host with its own channel buffers, attached to a test plug-in.
class ZProcessingTest : public ::testing::Test {
 protected:
  explicit ZProcessingTest(int32_t latency = 0) {
    auto owned = std::make_unique<ZTestPlugin>(latency);
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), "VST");
    host.SetSampleRate(48000.0);
    host.ApplyChannelCount(false);
    for (auto& channel : in) channel.assign(kBlock, 0.25f);
    for (auto& channel : out) channel.assign(kBlock, -7.0f);
    inputs = {in[0].data(), in[1].data()};
    outputs = {out[0].data(), out[1].data()};
  }

  void Process() { host.ProcessAudio(inputs.data(), outputs.data(), kBlock); }

  ZFakeHost host;
  ZTestPlugin* plugin = nullptr;
  std::array<std::vector<float>, 2> in;
  std::array<std::vector<float>, 2> out;
  std::array<float*, 2> inputs{};
  std::array<float*, 2> outputs{};
};

TEST_F(ZProcessingTest, ProcessesTheBlockAndRestoresTheHostsFloatingPointMode) {
  const uint32_t before = platform::GetFloatingPointControl();
  Process();
  EXPECT_EQ(platform::GetFloatingPointControl(), before);
  EXPECT_EQ(plugin->processed, 1);
  EXPECT_EQ(out[1][kBlock - 1], 0.5f);
}

TEST_F(ZProcessingTest, AMonoInputFeedsBothChannels) {
  host.SetChannelCounts(1, 2);
  in[0].assign(kBlock, 0.5f);
  inputs[1] = nullptr;
  Process();
  EXPECT_EQ(inputs[1], in[0].data());
  EXPECT_EQ(out[1][0], 1.0f);
}

TEST_F(ZProcessingTest, MissingOutputChannelsGoToScratch) {
  host.SetChannelCounts(2, 1);
  outputs[1] = nullptr;
  Process();
  EXPECT_EQ(out[0][0], 0.5f);
  EXPECT_EQ(out[1][0], -7.0f) << "the host's second channel is not the plug-in's to write";
  EXPECT_NE(outputs[1], nullptr);
}

TEST_F(ZProcessingTest, ANullFirstOutputSkipsTheBlock) {
  outputs[0] = nullptr;
  Process();
  EXPECT_EQ(plugin->processed, 0);
}

TEST_F(ZProcessingTest, BrokenInputIsSilencedAndOutputIsLimited) {
  in[0][0] = 1e6f;
  in[1][0] = 0.0f;
  in[1][1] = 1e6f;  // only the first sample tells a broken buffer
  Process();
  EXPECT_EQ(out[0][0], 0.0f);
  EXPECT_EQ(out[0][5], 0.0f);
  EXPECT_EQ(out[1][1], ZAudioPluginBase::kSampleLimit);
  EXPECT_EQ(out[1][2], 0.5f);
}

TEST_F(ZProcessingTest, BrokenInputIsSilencedWithoutTouchingTheHostsBuffer) {
  const float infinity = std::numeric_limits<float>::infinity();
  for (const float first : {1e6f, -infinity}) {
    SCOPED_TRACE(first);
    in[0][0] = first;
    inputs = {in[0].data(), in[1].data()};
    Process();
    EXPECT_EQ(out[0][5], 0.0f);
    EXPECT_EQ(in[0][0], first);
    EXPECT_EQ(in[0][5], 0.25f) << "the host's input buffer is the host's";
    EXPECT_EQ(out[1][5], 0.5f);
  }
}

TEST_F(ZProcessingTest, ANaNSampleComesOutAsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  in[0][0] = nan;
  in[1][3] = nan;
  Process();
  EXPECT_EQ(out[0][0], 0.0f);
  EXPECT_EQ(out[1][3], 0.0f);
  EXPECT_EQ(out[1][4], 0.5f);
}

class ZLatencyTest : public ZProcessingTest {
 protected:
  ZLatencyTest() : ZProcessingTest(5000) {}
};

TEST_F(ZLatencyTest, TheTransportIsMovedBackByTheReportedLatency) {
  EXPECT_EQ(host.GetReportedLatency(), 5000);
  EXPECT_TRUE(host.IsLatencySet());
  ZTransportInfo& transport = host.GetTransport();
  transport.Tempo = 120.0;
  transport.Position = 9.0;
  transport.TimeSigNumerator = 0;
  Process();
  EXPECT_NEAR(plugin->seenPosition, 9.0 - 0.208333333, 1e-6);
  EXPECT_EQ(transport.TimeSigNumerator, 4);
  EXPECT_EQ(transport.BarStart, 8.0);
}

// The audio thread only notes a changed figure and marks it for the check; the check off that
// thread tells the host once. The countdown's expiry asks for the same check. While blocks run
// the check leaves reading the figures to the next block, which holds the processing lock
// anyway, and reports at the tick after it.
TEST_F(ZLatencyTest, AChangedLatencyReachesTheHostFromTheCheckNeverFromABlock) {
  host.reports.clear();
  plugin->SetLatency(6000);
  plugin->SetLatencyCountdown(100);
  Process();
  Process();
  EXPECT_EQ(plugin->GetLatencyCountdown(), -1);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(host.GetReportedLatency(), 5000);
  host.OnTimer();
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(plugin->TakeBlockRefresh(), ZAudioPluginBase::BlockRefresh::kRequested);
  Process();
  host.OnTimer();
  host.OnTimer();
  EXPECT_EQ(host.reports, std::vector<int32_t>{6000});
  EXPECT_EQ(host.GetReportedLatency(), 6000);
}

TEST(ZAudioPluginInterface, SetUpCallsReportWhetherAnythingChanged) {
  ZFakeHost host;
  host.AttachPlugin(std::make_unique<ZTestPlugin>(), "AAX");
  EXPECT_EQ(host.GetHostInputChannels(), 2);
  EXPECT_EQ(*host.GetPlugin()->GetPluginFormat(), ZString("AAX"));
  EXPECT_TRUE(host.SetSampleRate(44100.0));
  EXPECT_FALSE(host.SetSampleRate(44100.0 + 1e-12));
  EXPECT_FALSE(host.SetChannelCounts(2, 2));
  EXPECT_TRUE(host.SetChannelCounts(1, 2));
  EXPECT_TRUE(host.SetOfflineFlag(true));
  EXPECT_FALSE(host.SetOfflineFlag(true));
  EXPECT_EQ(host.GetPlugin()->GetRunFlags() & ZAudioPluginBase::kRunOffline, 1);
}

TEST(ZAudioPluginInterface, TheHostIsKnownByAtMostSixLeadingLetters) {
  // The flag is process-wide and never cleared, so only the matching case can be seen here.
  ZFakeHost host;
  host.HostText(0) = "bitwig studio";
  host.DetectHost();
  EXPECT_TRUE(ZAudioPluginInterface::IsGestureQuirkHost());
}

// Gestures of edits outside a press (the wheel, keys) end by the timer; a press holds its own
// until the release.
TEST(ZAudioPluginInterface, TheTimerEndsOnlyGesturesNoPressHoldsLeftForOverASecond) {
  ZFakeHost host;
  int64_t now = 1000;
  host.GetGestures().SetClock([&now] { return now; });
  host.BeginGesture(2);
  host.BeginGesture(5);
  host.TouchAutomation(7, ZAudioPluginInterface::kPress);
  now += 1000;
  host.OnTimer();
  EXPECT_TRUE(host.GetGestures().IsOpen(2));
  now += 1;
  host.OnTimer();
  EXPECT_FALSE(host.GetGestures().IsOpen(2));
  EXPECT_EQ(host.ended, (std::vector<int32_t>{2, 5}));
  now += 60000;
  host.OnTimer();
  EXPECT_TRUE(host.GetGestures().IsOpen(7));
  host.TouchAutomation(7, ZAudioPluginInterface::kRelease);
  EXPECT_FALSE(host.GetGestures().IsOpen(7));
  EXPECT_EQ(host.ended, (std::vector<int32_t>{2, 5, 7}));
}

// While another thread holds the processing or the second lock the audio thread does not wait:
// an effect passes its input through, a plug-in without inputs outputs silence.
class ZProcessingLockThreads : public ZProcessingTest {
 protected:
  template <class Body>
  void WhileLockedElsewhere(Body body) {
    WhileLockedElsewhere(plugin->GetProcessingLock(), body);
  }
  // The holder gives up after a while, so that a block that waits shows as processed rather
  // than hanging the test.
  template <class Body>
  void WhileLockedElsewhere(ZLockable& lock, Body body) {
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
      ZLockGuard guard(lock, true, true);
      locked.store(true);
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!release.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    });
    while (!locked.load()) std::this_thread::yield();
    body();
    release.store(true);
    holder.join();
  }
};

TEST_F(ZProcessingLockThreads, AnEffectPassesItsInputThroughAndCountsTheDryBlock) {
  for (ZLockable* lock : {&plugin->GetProcessingLock(), &plugin->GetAutomationLock()}) {
    const int before = plugin->processed;
    const int64_t dry = plugin->GetDryBlockCount();
    WhileLockedElsewhere(*lock, [&] { Process(); });
    EXPECT_EQ(plugin->processed, before);
    EXPECT_EQ(plugin->GetDryBlockCount(), dry + 1);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);
    Process();
    EXPECT_EQ(plugin->processed, before + 1);
    EXPECT_EQ(plugin->GetDryBlockCount(), dry + 1);
  }
}

TEST_F(ZProcessingLockThreads, APluginWithoutInputsOutputsSilence) {
  plugin->SetBusConfiguration(2, 0, 1);
  WhileLockedElsewhere([&] { Process(); });
  EXPECT_EQ(out[0], std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(out[1], std::vector<float>(kBlock, 0.0f));
}

// A host change that finds a reader (a host's UI thread) holding the parameter list is parked:
// it reaches the plug-in at the next block, or by the timer when no block comes.
class ZParkedChangeThreads : public ZProcessingLockThreads {
 protected:
  void ParkGainChange(double value) {
    WhileLockedElsewhere(plugin->GetParameterListLock(), [&] {
      plugin->SetParameterFromHost(ZPluginAutomation::kNoOffset, 0, value);
    });
  }
  double Gain() {
    const ZLockGuard list(plugin->GetParameterListLock(), true, true);
    return plugin->gain.GetNormalized();
  }
};

TEST_F(ZParkedChangeThreads, TheNextBlockAppliesIt) {
  ParkGainChange(0.75);
  EXPECT_EQ(Gain(), 0.0);
  Process();
  EXPECT_EQ(Gain(), 0.75);
}

TEST_F(ZParkedChangeThreads, TheTimerAppliesItWhenNoBlockComes) {
  host.liveTimer.store(true);
  ParkGainChange(0.75);
  for (int i = 0; i < 500 && Gain() != 0.75; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Gain(), 0.75);
}

}  // namespace
