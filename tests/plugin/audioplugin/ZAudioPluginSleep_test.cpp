#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZTempHome.h"

namespace {

class SleepyPlugin : public ZAudioPlugin {
 public:
  SleepyPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Sleepy"), ZString()}) {
    SetSampleRate(48000.0);
    HostMaxBlockSize = 512;
    SetChannelCount(2);
    Setup();
  }

  void ProcessBasicPlugin(float**, float** outputs, int32_t count) override {
    ++processed;
    for (int32_t i = 0; i < count; ++i) outputs[0][i] = outputs[1][i] = 0.0f;
  }
  bool CanSleep() override { return canSleep; }
  int32_t GetSilenceTail() override { return tail; }

  // One block of 512 samples, with value at the first sample of the input or of the output.
  bool Check(float input, float output = 0.0f) {
    in.assign(512, 0.0f);
    out.assign(512, 0.0f);
    in[0] = input;
    out[0] = output;
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    return CheckSleepOnSilence(inputs, outputs, 512);
  }

  bool canSleep = true;
  int32_t tail = 0;
  int processed = 0;
  std::vector<float> in, out;
};

TEST(ZAudioPluginSleep, TheFirstSilentBlockAfterASetUpSleepsWhateverTheClassSays) {
  SleepyPlugin plugin;
  plugin.canSleep = false;
  EXPECT_TRUE(plugin.Check(0.0f));
  EXPECT_TRUE(plugin.IsSleeping());
  EXPECT_TRUE(plugin.Check(0.0f));
}

TEST(ZAudioPluginSleep, SoundIsAtLeastOneHundredMillionthOnEitherSide) {
  struct Case {
    float input, output;
    bool sound;
  } cases[] = {{0.5e-8f, 0.0f, false}, {0.0f, -0.5e-8f, false}, {1e-8f, 0.0f, true},
               {0.0f, -1e-8f, true},   {0.3f, 0.0f, true}};
  for (const Case& c : cases) {
    SleepyPlugin plugin;
    EXPECT_EQ(plugin.Check(c.input, c.output), !c.sound) << c.input << " " << c.output;
    EXPECT_EQ(plugin.SleepCountdown == 96000, c.sound);
  }
}

TEST(ZAudioPluginSleep, TwoSecondsOfSilenceThenTheTailThenSleep) {
  for (const int32_t tail : {0, 1024}) {
    SleepyPlugin plugin;
    plugin.tail = tail;
    ASSERT_FALSE(plugin.Check(0.5f));
    int blocks = 0;
    while (!plugin.Check(0.0f) && blocks < 1000) ++blocks;
    // 96000 samples drop below 1 in the 188th block of 512; a tail of 1024 takes two more.
    EXPECT_EQ(blocks + 1, tail == 0 ? 188 : 190) << tail;
    EXPECT_NE(plugin.GetProcessingFlags() & ZAudioPlugin::kSleepStateChanged, 0);
  }
}

TEST(ZAudioPluginSleep, AClassThatCannotSleepIsAskedAgainEveryBlock) {
  SleepyPlugin plugin;
  plugin.canSleep = false;
  ASSERT_FALSE(plugin.Check(0.5f));
  for (int i = 0; i < 300; ++i) ASSERT_FALSE(plugin.Check(0.0f));
  EXPECT_LE(plugin.SleepCountdown.load(), 0);
  plugin.canSleep = true;
  EXPECT_TRUE(plugin.Check(0.0f));
}

TEST(ZAudioPluginSleep, ASleepingPluginSkipsSilentBlocksAndWakesOnSound) {
  SleepyPlugin plugin;
  std::vector<float> in(64, 0.0f), out(64, 1.0f);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {out.data(), out.data()};
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  EXPECT_TRUE(plugin.IsSleeping());
  plugin.processed = 0;
  out.assign(64, 1.0f);
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  EXPECT_EQ(plugin.processed, 0);
  EXPECT_EQ(out[63], 0.0f);
  in[10] = 0.5f;
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  EXPECT_EQ(plugin.processed, 1);
  EXPECT_FALSE(plugin.IsSleeping());
}

TEST(ZAudioPluginSleep, APluginWokenByMIDIStaysAwakeForTheCountdown) {
  SleepyPlugin plugin;
  std::vector<float> in(64, 0.0f), out(64, 0.0f);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {out.data(), out.data()};
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  ASSERT_TRUE(plugin.IsSleeping());
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  plugin.QueueMIDIMessage(0, noteOn);
  plugin.processed = 0;
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  EXPECT_FALSE(plugin.IsSleeping());
  EXPECT_EQ(plugin.SleepCountdown.load(), 96000 - 64);
  // The note's sound may start blocks later: silent blocks are still processed.
  plugin.ProcessBlock(inputs, outputs, 64, ZTransportInfo());
  EXPECT_EQ(plugin.processed, 2);
}

TEST(ZAudioPluginSleep, WakingRestartsTheCountdownAndTheOptionGatesSleeping) {
  SleepyPlugin plugin;
  ASSERT_TRUE(plugin.Check(0.0f));
  EXPECT_EQ(plugin.WakeFromSleep(), 96000);
  EXPECT_FALSE(plugin.IsAsleep());
  EXPECT_EQ(plugin.SleepFlags & ZAudioPlugin::kSleepTailStarted, 0);
  ZAudioPlugin::SetSleepOnSilenceEnabled(false);
  EXPECT_FALSE(plugin.SleepOnSilenceApplies());
  ZAudioPlugin::SetSleepOnSilenceEnabled(true);
  EXPECT_TRUE(plugin.SleepOnSilenceApplies());
}

// A parameter thread wakes the plug-in while a silent block falls asleep: whichever comes
// first, the plug-in ends awake with its countdown restarted.
TEST(ZAudioPluginSleep, AWakeFromAnotherThreadIsNeverLost) {
  SleepyPlugin plugin;
  for (int32_t round = 0; round < 300; ++round) {
    plugin.SleepCountdown = ZAudioPlugin::kAsleepCountdown;
    plugin.SleepFlags |= ZAudioPlugin::kSleepTailStarted;
    plugin.SetAsleep(false);
    std::atomic<int32_t> ready{0};
    const auto start = [&ready] {
      ready.fetch_add(1);
      while (ready.load() < 2) {
      }
    };
    std::thread waker([&] {
      start();
      plugin.WakeFromSleep();
    });
    start();
    plugin.Check(0.0f);
    waker.join();
    ASSERT_FALSE(plugin.IsAsleep()) << "round " << round;
    ASSERT_GT(plugin.SleepCountdown.load(), 0) << "round " << round;
  }
}

}  // namespace
