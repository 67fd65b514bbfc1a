#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/plugin/audioplugin/ZIdleModulationPart.h"
#include "tests/core/ZTempHome.h"

namespace {

constexpr double kRate = 48000.0;

// One call of the plug-in's own processing: where it started in the transport, its length, and
// the program changes dispatched just before it.
struct Call {
  int64_t samplePosition;
  double beatPosition;
  int32_t count;
  std::vector<int> programs;
};

// Doubles its input (or, with an in-place host, the buffer) and records its calls.
class RecordingPlugin : public ZAudioPlugin {
 public:
  RecordingPlugin()
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Recorder"), ZString()}) {}

  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    const ZTransportInfo& t = GetTransport();
    calls.push_back({t.SamplePosition, t.Position, count, pending});
    pending.clear();
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = 2.0f * inputs[c][i];
  }
  void ProcessProgramChange(int32_t, double, int8_t, uint8_t program) override {
    pending.push_back(program);
  }

  std::vector<int32_t> Lengths() const {
    std::vector<int32_t> lengths;
    for (const Call& call : calls) lengths.push_back(call.count);
    return lengths;
  }

  std::vector<Call> calls;
  std::vector<int> pending;
};

// A modulator set that is always on, with or without links, and records the blocks it computes.
class RunningLFO : public ZIdleModulationPart {
 public:
  RunningLFO(std::vector<int32_t>& blocks, bool linked) : blocks_(blocks), linked_(linked) {}
  bool IsRunning() const override { return true; }
  bool IsOnAndLinked() const override { return linked_; }
  void ProcessBlock(float**, int32_t count, int32_t) override { blocks_.push_back(count); }

 private:
  std::vector<int32_t>& blocks_;
  bool linked_;
};

uint32_t ProgramChange(int program) { return 0xC0u | (static_cast<uint32_t>(program) << 8); }

class BlockFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetUpPlugin(512); }

  void SetUpPlugin(int32_t maxBlock) {
    plugin.SetSampleRate(kRate);
    plugin.HostMaxBlockSize = maxBlock;
    plugin.SetChannelCount(2);
    plugin.Setup();
  }

  // A host block of count samples of 0.25 in separate buffers (or in place), transport from
  // the host at sample 0 and beat 0, 120 beats per minute.
  void Process(int32_t count, bool inPlace = false) {
    left.assign(static_cast<size_t>(count), 0.25f);
    right.assign(static_cast<size_t>(count), 0.25f);
    outLeft.assign(static_cast<size_t>(count), 0.0f);
    outRight.assign(static_cast<size_t>(count), 0.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ZTransportInfo info;
    info.Tempo = 120.0;
    info.Position = 0.0;
    info.SamplePosition = 0;
    plugin.ProcessBlock(inputs, inPlace ? inputs : outputs, count, info);
  }

  RecordingPlugin plugin;
  std::vector<float> left, right, outLeft, outRight;
};

TEST_F(BlockFixture, ABlockWithNothingPendingIsOneCallAndLeavesTheTransportAlone) {
  Process(512);
  ASSERT_EQ(plugin.Lengths(), std::vector<int32_t>{512});
  EXPECT_EQ(plugin.calls[0].samplePosition, 0);
  EXPECT_EQ(plugin.GetTransport().SamplePosition, 0);
  EXPECT_EQ(outLeft[511], 0.5f);
}

TEST_F(BlockFixture, MIDIEventsCutTheBlockAndAreDispatchedInQueueOrderBeforeTheirSample) {
  plugin.ScheduleMIDIEvent(0, ProgramChange(1));
  plugin.ScheduleMIDIEvent(100, ProgramChange(2));
  plugin.ScheduleMIDIEvent(100, ProgramChange(3));
  Process(256);
  ASSERT_EQ(plugin.Lengths(), (std::vector<int32_t>{100, 156}));
  EXPECT_EQ(plugin.calls[0].programs, std::vector<int>{1});
  EXPECT_EQ(plugin.calls[1].programs, (std::vector<int>{2, 3}));
  // The second sub-block sees the transport at its own start.
  EXPECT_EQ(plugin.calls[1].samplePosition, 100);
  EXPECT_DOUBLE_EQ(plugin.calls[1].beatPosition, 100 * 2.0 / kRate);
  EXPECT_EQ(plugin.GetMIDIQueue().GetCount(), 0);
}

TEST_F(BlockFixture, EventsAreSortedAndOnesBeyondTheBlockCarryOverShortened) {
  plugin.ScheduleMIDIEvent(300, ProgramChange(7));
  plugin.ScheduleMIDIEvent(10, ProgramChange(6));
  Process(256);
  ASSERT_EQ(plugin.Lengths(), (std::vector<int32_t>{10, 246}));
  EXPECT_EQ(plugin.calls[1].programs, std::vector<int>{6});
  ASSERT_EQ(plugin.GetMIDIQueue().GetCount(), 1);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(plugin.GetMIDIQueue().At(0)), 44);

  plugin.calls.clear();
  Process(256);
  ASSERT_EQ(plugin.Lengths(), (std::vector<int32_t>{44, 212}));
  EXPECT_EQ(plugin.calls[1].programs, std::vector<int>{7});
}

TEST_F(BlockFixture, ALateEventIsDispatchedAtTheStart) {
  ASSERT_TRUE(plugin.GetMIDIQueue().Push(-5, ProgramChange(9)));
  Process(128);
  ASSERT_EQ(plugin.Lengths(), std::vector<int32_t>{128});
  EXPECT_EQ(plugin.calls[0].programs, std::vector<int>{9});
}

TEST_F(BlockFixture, ARunningModulatorCutsTheBlockIntoModulatorStepsOnlyWhenLinked) {
  const struct {
    bool linked;
    std::vector<int32_t> pieces, lfoBlocks;
  } cases[] = {{true, {32, 32, 32, 4}, {32, 32, 32, 4}}, {false, {100}, {}}};
  plugin.GetSharedSettings().MaxLFOBlockSize = 32;
  for (const auto& c : cases) {
    std::vector<int32_t> lfoBlocks;
    plugin.calls.clear();
    plugin.LFOList.push_back(std::make_unique<RunningLFO>(lfoBlocks, c.linked));
    plugin.UpdateModulatorsActive();
    Process(100);
    EXPECT_EQ(plugin.Lengths(), c.pieces) << c.linked;
    EXPECT_EQ(lfoBlocks, c.lfoBlocks) << c.linked;
    plugin.LFOList.clear();
  }
}

TEST_F(BlockFixture, TheOfflineModulatorStepIsTheSmallerOfTheTwoSettings) {
  std::vector<int32_t> lfoBlocks;
  plugin.LFOList.push_back(std::make_unique<RunningLFO>(lfoBlocks, true));
  plugin.UpdateModulatorsActive();
  plugin.GetSharedSettings().MaxLFOBlockSize = 64;
  plugin.GetSharedSettings().MaxLFOBlockSizeOffline = 2048;
  plugin.SetRunFlags(ZAudioPluginBase::kRunOffline);
  plugin.UpdateModulatorBlockSize(512);
  EXPECT_EQ(plugin.ModulatorBlockSize, 64);
  EXPECT_TRUE(plugin.LFOBlocksNeeded);
  plugin.LFOList.clear();
  plugin.UpdateModulatorBlockSize(512);
  EXPECT_FALSE(plugin.LFOBlocksNeeded);
  EXPECT_EQ(plugin.ModulatorBlockSize, plugin.InternalBlockSize);
  EXPECT_EQ(plugin.SmallerBlockSize, std::min(plugin.InternalBlockSize, 64));
}

TEST_F(BlockFixture, ALongInPlaceHostBlockRunsInPiecesOnTheDryInput) {
  SetUpPlugin(16384);
  plugin.ScheduleMIDIEvent(5000, ProgramChange(4));
  Process(10000, true);
  EXPECT_EQ(plugin.Lengths(), (std::vector<int32_t>{4096, 904, 3192, 1808}));
  std::vector<int64_t> starts;
  for (const Call& call : plugin.calls) starts.push_back(call.samplePosition);
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 4096, 5000, 8192}));
  EXPECT_EQ(plugin.calls[2].programs, std::vector<int>{4});
  // Every sample was processed exactly once, from the dry copy of the input.
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return v == 0.5f; }));
  EXPECT_EQ(plugin.GetTransport().SamplePosition, 8192);
}

// A host that sends more than the set-up's maximum gets it processed in pieces of that
// maximum, so nothing sized at set-up has to grow; MIDI still lands on its sample.
TEST_F(BlockFixture, ABlockLongerThanTheSetUpsMaximumRunsInPiecesOfIt) {
  plugin.ScheduleMIDIEvent(700, ProgramChange(2));
  Process(1300);
  EXPECT_EQ(plugin.Lengths(), (std::vector<int32_t>{512, 188, 324, 276}));
  std::vector<int64_t> starts;
  for (const Call& call : plugin.calls) starts.push_back(call.samplePosition);
  EXPECT_EQ(starts, (std::vector<int64_t>{0, 512, 700, 1024}));
  EXPECT_EQ(plugin.calls[2].programs, std::vector<int>{2});
  EXPECT_TRUE(std::all_of(outLeft.begin(), outLeft.end(), [](float v) { return v == 0.5f; }));
}

TEST_F(BlockFixture, AuditionLeavesOnlyWhatTheProcessingAdded) {
  plugin.AuditionDifference = 1;
  Process(256);
  EXPECT_TRUE(std::all_of(outLeft.begin(), outLeft.end(), [](float v) { return v == 0.25f; }));
}

// A settings load between two blocks reaches the next block.
TEST_F(BlockFixture, ALoadThatTurnsTheAuditionOnReachesTheNextBlock) {
  plugin.OptionFlagsH |= ZAudioPlugin::kOffersAuditionDifference;
  plugin.AuditionDifference = 1;
  ZXMLItem document(ZString("Root"));
  ZStoreContext storing{ZStoreContext::kStoring, &document};
  plugin.StoreLock(storing, true, true);
  plugin.AuditionDifference = 0;
  Process(256);
  EXPECT_TRUE(std::all_of(outLeft.begin(), outLeft.end(), [](float v) { return v == 0.5f; }));
  ZStoreContext loading{0, &document};
  plugin.StoreLock(loading, true, true);
  ASSERT_EQ(plugin.AuditionDifference, 1);
  Process(256);
  EXPECT_TRUE(std::all_of(outLeft.begin(), outLeft.end(), [](float v) { return v == 0.25f; }));
}

TEST_F(BlockFixture, TheLastTempoFollowsThePlugInsOwnBlocks) {
  RecordingPlugin other;
  EXPECT_EQ(other.GetLastTempo(), 120.0);
  Process(64);
  EXPECT_EQ(plugin.GetLastTempo(), 120.0);
  ZTransportInfo info;
  info.Tempo = 97.0;
  std::vector<float> buffer(16, 0.1f);
  float* channels[2] = {buffer.data(), buffer.data()};
  plugin.ProcessBlock(channels, channels, 16, info);
  EXPECT_EQ(plugin.GetLastTempo(), 97.0);
  // Another instance keeps its own host's tempo.
  EXPECT_EQ(other.GetLastTempo(), 120.0);
}

// The transport as the plug-in fills it from what the host gives.
TEST_F(BlockFixture, TheTransportFillsWhatTheHostLeavesOut) {
  ZTransportInfo none;
  none.TimeSigNumerator = 0;
  none.TimeSigDenominator = 0;
  plugin.GetTransport().Tempo = -1.0;
  plugin.UpdateTransport(none);
  EXPECT_EQ(plugin.GetTransport().Tempo, 120.0);

  // Without a position from the host the record moves on by the previous block.
  plugin.GetTransport().Position = 1.0;
  plugin.GetTransport().SamplePosition = 100;
  plugin.PreviousBlockLength = 24000;
  plugin.UpdateTransport(none);
  EXPECT_DOUBLE_EQ(plugin.GetTransport().Position, 2.0);
  EXPECT_EQ(plugin.GetTransport().SamplePosition, 24100);
  EXPECT_EQ(plugin.GetTransport().TimeSigNumerator, 4);
  EXPECT_EQ(plugin.GetTransport().Flags & ZTransportInfo::kPositionJumped, 0);

  ZTransportInfo host;
  host.Position = 7.9;
  host.TimeSigNumerator = 4;
  host.Flags = ZTransportInfo::kPlaying;
  plugin.UpdateTransport(host);
  EXPECT_EQ(plugin.GetTransport().BarStart, 4.0);
  EXPECT_NE(plugin.GetTransport().Flags & ZTransportInfo::kPositionJumped, 0);
  EXPECT_NE(plugin.GetTransport().Flags & ZTransportInfo::kStateChanged, 0);

  host.Position = 8.5;
  plugin.UpdateTransport(host);
  EXPECT_EQ(plugin.GetTransport().Flags, ZTransportInfo::kPlaying);
}

// The tempo is written on the audio thread and read by the editor's.
TEST(ZAudioPluginProcessingThreads, TheLastTempoIsReadWhileBlocksRun) {
  RecordingPlugin plugin;
  plugin.SetSampleRate(kRate);
  plugin.HostMaxBlockSize = 64;
  plugin.SetChannelCount(2);
  plugin.Setup();
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  ZTransportInfo first;
  first.Tempo = 90.0;
  plugin.ProcessBlock(channels, channels, 64, first);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const double tempo = plugin.GetLastTempo();
      ASSERT_TRUE(tempo == 120.0 || tempo == 90.0);
    }
  });
  for (int i = 0; i < 200; ++i) {
    std::fill(left.begin(), left.end(), 0.1f);
    std::fill(right.begin(), right.end(), 0.1f);
    ZTransportInfo info;
    info.Tempo = i % 2 == 0 ? 90.0 : 120.0;
    plugin.ProcessBlock(channels, channels, 64, info);
    plugin.calls.clear();
  }
  done.store(true);
  reader.join();
}

// Keeps what the input-copy option hands it after each sub-block.
class InputCopyPlugin : public RecordingPlugin {
 public:
  void ReceiveModuleSignal(ZAudioPlugin* sender, float** channels, int32_t count,
                           int32_t channelCount) override {
    EXPECT_EQ(sender, this);
    handed.push_back({count, channelCount, channels[0][0], channels[0][count - 1]});
  }
  struct Handed {
    int32_t count;
    int32_t channels;
    float first;
    float last;
  };
  std::vector<Handed> handed;
};

TEST(ZAudioPluginInputCopy, TheCopyKeepsTheInputAnInPlaceBlockOverwritesAndHandsItOnAfterward) {
  struct Case {
    bool option;
    int32_t limit;
    int32_t length;
    std::vector<int32_t> counts;
  };
  for (const Case& test : {Case{true, 8, 512, {512}}, Case{true, 1, 5000, {4096, 904}},
                           Case{false, 8, 512, {}}}) {
    InputCopyPlugin plugin;
    plugin.CopiesInput = test.option;
    plugin.ModuleSignalChannels = test.limit;
    plugin.SetSampleRate(kRate);
    plugin.HostMaxBlockSize = test.length;
    plugin.SetChannelCount(2);
    plugin.Setup();
    std::vector<float> left(static_cast<size_t>(test.length), 0.25f), right = left;
    float* buffers[2] = {left.data(), right.data()};
    plugin.ProcessBlock(buffers, buffers, test.length, ZTransportInfo());
    EXPECT_EQ(left.back(), 0.5f);
    std::vector<int32_t> counts;
    for (const InputCopyPlugin::Handed& handed : plugin.handed) {
      counts.push_back(handed.count);
      EXPECT_EQ(handed.channels, std::min(test.limit, 2));
      EXPECT_EQ(handed.first, 0.25f);
      EXPECT_EQ(handed.last, 0.25f);
    }
    EXPECT_EQ(counts, test.counts) << test.length;
  }
}

}  // namespace
