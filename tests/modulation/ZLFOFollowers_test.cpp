#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "io/ZXMLItem.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZBlockWhileHeld.h"
#include "tests/modulation/ZLFOFixtures.h"
#include "tests/values/ZStoreContexts.h"

namespace {

// Two channels of audio, as the plug-in hands them to its sets.
struct FollowerStereo {
  explicit FollowerStereo(int32_t n) : left(n), right(n) {}
  void Fill(float value) {
    std::fill(left.begin(), left.end(), value);
    std::fill(right.begin(), right.end(), value);
  }
  float** Channels() {
    pointers[0] = left.data();
    pointers[1] = right.data();
    return pointers;
  }
  int32_t Size() const { return static_cast<int32_t>(left.size()); }

  std::vector<float> left, right;
  float* pointers[2] = {nullptr, nullptr};
};

class ZLFOFollowerTest : public ZLFOProcessTest {
 protected:
  // Mode Envelope with an instant detector, no shape projection and no oscillator in the mix,
  // linked to the target through range mode 4 (0 .. 1): the target reads the follower value.
  void StartFollower(int32_t followerMode, double levelMin, double levelMax) {
    Start(true, true);
    Set().Mode = LFO::kFollower;
    ZLFOFollower& f = Set().Follower;
    f.FollowerMode = followerMode;
    f.Project = false;
    SetNumber(f.LFOModulation, 0.0);
    SetNumber(f.LevelMin, levelMin);
    SetNumber(f.LevelMax, levelMax);
    for (auto* time : {&f.Attack, &f.Release, &f.RMSLength, &f.Hold, &f.Delay})
      SetNumber(*time, 0.0);
    Link();
    Set().Prepare();
  }
  void Blocks(FollowerStereo& audio, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Set().ProcessBlock(audio.Channels(), audio.Size(), 2);
  }
};

TEST_F(ZLFOFollowerTest, EachFollowerModeMapsASteadyLevelOntoItsRange) {
  const double level = std::pow(10.0, -35.0 / 20.0);
  const double a = std::pow(10.0, -50.0 / 20.0);
  const double b = 0.1;
  const double linear = (level - a) / (b - a);
  const struct {
    int32_t mode;
    double expected;
  } cases[] = {
      {0, linear},                    // 0.151
      {1, std::sqrt(linear)},         // the root of the linear value
      {2, 0.5},                       // -35 dB halfway between -50 and -20 dB
      {3, (level + a) / (b + a)},     // sums, not differences
  };
  for (const auto& c : cases) {
    StartFollower(c.mode, -50.0, -20.0);
    FollowerStereo audio(480);
    audio.Fill(static_cast<float>(level));
    Blocks(audio, 3);
    EXPECT_NEAR(Set().FollowerOutput, c.expected, 1e-4) << c.mode;
    // The target shows the value of the block before.
    Blocks(audio, 1);
    EXPECT_NEAR(Target(), c.expected, 1e-4) << c.mode;
  }
}

TEST_F(ZLFOFollowerTest, LevelsOutsideTheRangeClipAndAnEmptyRangeSpansOneDecibel) {
  StartFollower(2, -50.0, -20.0);
  FollowerStereo audio(480);
  for (const auto& [input, expected] : {std::pair{0.001f, 0.0}, std::pair{0.5f, 1.0}}) {
    audio.Fill(input);
    Blocks(audio, 2);
    EXPECT_DOUBLE_EQ(Set().FollowerOutput, expected) << input;
  }
  // "Level max" below "Level min": -50 .. -49 dB; -49.5 dB lies halfway.
  StartFollower(2, -50.0, -60.0);
  audio.Fill(static_cast<float>(std::pow(10.0, -49.5 / 20.0)));
  Blocks(audio, 2);
  EXPECT_NEAR(Set().FollowerOutput, 0.5, 1e-4);
}

TEST_F(ZLFOFollowerTest, AStepReachesTheTargetsOneBlockLater) {
  StartFollower(0, -120.0, 0.0);
  FollowerStereo audio(480);
  audio.Fill(0.0f);
  Blocks(audio, 1);
  audio.Fill(0.5f);
  Blocks(audio, 1);
  EXPECT_NEAR(Target(), 0.0, 1e-6);
  EXPECT_NEAR(Set().FollowerOutput, 0.5, 1e-4);
  Blocks(audio, 1);
  EXPECT_NEAR(Target(), 0.5, 1e-4);
}

TEST_F(ZLFOFollowerTest, TheSideChainSwitchAnalysesTheSecondBus) {
  StartFollower(0, -120.0, 0.0);
  // Wider than the two channels: the side-chain starts at the second bus, not after the channels.
  const int32_t stride = 4;
  plugin->SetBusConfiguration(stride, 2, 1);
  FollowerStereo main(480), side(480);
  main.Fill(0.0f);
  side.Fill(0.5f);
  std::vector<float*> buses(static_cast<size_t>(2 * stride), main.left.data());
  buses[static_cast<size_t>(stride)] = side.left.data();
  buses[static_cast<size_t>(stride) + 1] = side.right.data();
  for (const bool sideChain : {false, true}) {
    Set().SideChain.SetOn(sideChain);
    for (int32_t i = 0; i < 2; ++i) Set().ProcessBlock(buses.data(), 480, 2);
    EXPECT_NEAR(Set().FollowerOutput, sideChain ? 0.5 : 0.0, 1e-4) << sideChain;
  }
}

TEST_F(ZLFOFollowerTest, MaximizeGatesEachSampleBeforeTheChannelsAreAveraged) {
  StartFollower(0, -120.0, 0.0);
  Set().Follower.Maximize = true;
  FollowerStereo audio(480);
  // Each gated sample counts 1 on one channel of two: a power of 1/2.
  audio.Fill(0.0f);
  std::fill(audio.left.begin(), audio.left.end(), 0.5f);
  Blocks(audio, 2);
  EXPECT_NEAR(Set().FollowerOutput, std::sqrt(0.5), 1e-4);
  audio.Fill(0.0f);
  Blocks(audio, 2);
  EXPECT_NEAR(Set().FollowerOutput, 0.0, 1e-6);
}

TEST_F(ZLFOFollowerTest, TheDelayHoldsTheLevelBackAndTheMIDIEnvelopeNeverDelays) {
  StartFollower(0, -120.0, 0.0);
  SetNumber(Set().Follower.Delay, 0.01);
  Set().Prepare();
  FollowerStereo audio(960);
  audio.Fill(0.0f);
  std::fill(audio.left.begin() + 100, audio.left.end(), 1.0f);
  std::fill(audio.right.begin() + 100, audio.right.end(), 1.0f);
  const float* levels =
      Set().RunFollowerDetector(audio.Channels(), 960, 2, false, 20.0, 20000.0, 0.7071, false);
  ASSERT_NE(levels, nullptr);
  EXPECT_NEAR(levels[579], 0.0f, 1e-6);
  EXPECT_NEAR(levels[580], 1.0f, 1e-6);

  Set().Mode = LFO::kEnvelope;
  ZLFOEnvelope& e = Set().Envelope;
  for (auto* time : {&e.DetectorAttack, &e.DetectorRelease, &e.RMSLength, &e.DetectorHold})
    SetNumber(*time, 0.0);
  Set().Prepare();
  const float* direct =
      Set().RunFollowerDetector(audio.Channels(), 960, 2, false, 20.0, 20000.0, 0.7071, false);
  EXPECT_NEAR(direct[100], 1.0f, 1e-6);
  EXPECT_NEAR(direct[99], 0.0f, 1e-6);
}

TEST_F(ZLFOFollowerTest, TheBandPassFollowsItsValuesAndFiltersTheAnalysis) {
  StartFollower(0, -120.0, 0.0);
  SetNumber(Set().Follower.RMSLength, 0.02);
  Set().Prepare();
  FollowerStereo audio(4800);
  // A 100 Hz tone against a band-pass from 2 kHz up: little of it gets through.
  for (int32_t i = 0; i < audio.Size(); ++i)
    audio.left[i] = audio.right[i] =
        static_cast<float>(std::sin(2.0 * std::numbers::pi * 100.0 * i / 48000.0));
  Set().RunFollowerDetector(audio.Channels(), 4800, 2, false, 20.0, 20000.0, 0.7071, false);
  const double open = Set().FollowerOutput;
  Set().RunFollowerDetector(audio.Channels(), 4800, 2, false, 2000.0, 20000.0, 0.7071, false);
  Set().RunFollowerDetector(audio.Channels(), 4800, 2, false, 2000.0, 20000.0, 0.7071, false);
  EXPECT_NEAR(Set().GetAnalyzer()->MinFrequency, 2000.0, 1e-12);
  EXPECT_GT(open, 0.5);
  EXPECT_LT(Set().FollowerOutput, 0.1 * open);
}

TEST_F(ZLFOFollowerTest, PitchAndTransientBlendGeometrically) {
  StartFollower(0, -120.0, 0.0);
  const int32_t n = 16384;
  FollowerStereo audio(n);
  for (int32_t i = 0; i < n; ++i)
    audio.left[i] = audio.right[i] =
        static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0));
  SetNumber(Set().Pitch.MinFrequency, ZLFOPitch::kLog20);
  SetNumber(Set().Pitch.MaxFrequency, ZLFOPitch::kLog20000);
  // Half way between the power 0.01 and the squared pitch value.
  SetNumber(Set().PitchModulation, 0.5);
  std::vector<float> s(n, 0.01f);
  EXPECT_FALSE(Set().ApplyPitchAndTransient(audio.Channels(), n, s.data()));
  const double q = Set().PitchOutput;
  EXPECT_NEAR(q, (440.0 - 20.0) * 0.9999 / 19980.0 + 0.0001, 2e-4);
  EXPECT_NEAR(s[n - 1], std::sqrt(0.01 * q * q), 1e-5);
  // All pitch: every value is the squared pitch value.
  SetNumber(Set().PitchModulation, 1.0);
  std::fill(s.begin(), s.end(), 0.3f);
  Set().ApplyPitchAndTransient(audio.Channels(), n, s.data());
  EXPECT_NEAR(s[0], Set().PitchOutput * Set().PitchOutput, 1e-7);

  // All transient, basic: a steady power becomes the floor once both windows are full.
  SetNumber(Set().PitchModulation, 0.0);
  SetNumber(Set().TransientModulation, 1.0);
  Set().TransientMode = 1;
  std::fill(s.begin(), s.end(), 0.25f);
  EXPECT_TRUE(Set().ApplyPitchAndTransient(audio.Channels(), n, s.data()));
  EXPECT_FLOAT_EQ(s[n - 1], 0.0001f);
  // A mode outside the list detects nothing and only floors the values.
  Set().TransientMode = 7;
  std::fill(s.begin(), s.end(), 0.0f);
  EXPECT_FALSE(Set().ApplyPitchAndTransient(audio.Channels(), n, s.data()));
  EXPECT_FLOAT_EQ(s[0], 0.0001f);
}

TEST_F(ZLFOFollowerTest, TheAnalysisObjectFollowsTheRateAndTheChannels) {
  Start(true);
  // A set that is off holds no analysis room; switched on it gets it at once, in mode Normal
  // too, so that a later switch of mode allocates nothing.
  EXPECT_EQ(Set().GetAnalyzer(), nullptr);
  EXPECT_EQ(Set().Pitch.Detector, nullptr);
  EXPECT_FALSE(Set().Shape.HasRenderRoom());
  Set().Enabled.SetNormalized(1.0);
  EXPECT_TRUE(Set().HasRoom());
  ASSERT_NE(Set().GetAnalyzer(), nullptr);
  EXPECT_NE(Set().Pitch.Detector, nullptr);
  EXPECT_TRUE(Set().HasAnalysisRoom());
  const struct {
    double rate;
    int32_t channels, window;
    size_t capacity;
    double sensitivity;
  } cases[] = {
      {48000.0, 4, 2400, 4, 48000.0 / 44100.0},
      {44100.0, 3, 2205, 4, 1.0},
      {44100.0, 1, 2205, 1, 1.0},
  };
  for (const auto& c : cases) {
    plugin->SetSampleRate(c.rate);
    plugin->Setup();
    plugin->ProcessChannelCount = c.channels;
    ZFollowerAnalyzer analyzer(*plugin);
    EXPECT_EQ(analyzer.Transient.GetWindowLength(), c.window);
    EXPECT_EQ(analyzer.Transient.GetFirstWindowLength(), c.window);
    EXPECT_DOUBLE_EQ(analyzer.Transient.GetSensitivity(), c.sensitivity);
    EXPECT_EQ(analyzer.GetChannelStateCount(), c.channels);
    EXPECT_EQ(static_cast<size_t>(analyzer.GetChannelStateCapacity()), c.capacity);
    EXPECT_TRUE(analyzer.Enabled);
  }
  ZFollowerAnalyzer analyzer(*plugin);
  analyzer.ResizeChannels(4);
  analyzer.ResizeChannels(1);
  EXPECT_EQ(analyzer.GetChannelStateCount(), 1);
  EXPECT_EQ(analyzer.GetChannelStateCapacity(), 1);
}

// Switched on inside a block, a set allocates nothing there and analyses nothing until the
// plug-in's deferred work has made its room off the audio thread; then it follows the level.
TEST_F(ZLFOFollowerTest, ASetSwitchedOnInsideABlockGetsItsRoomOffTheAudioThread) {
  Start(true);
  // Offline the deferred work waits for the render's own thread: no timer tick runs it.
  plugin->SetRunFlags(ZAudioPluginBase::kRunOffline);
  Set().Mode = LFO::kFollower;
  Link();
  FollowerStereo audio(480);
  audio.Fill(0.25f);
  {
    const ZAudioThreadScope block(plugin->GetBlockThread());
    const ZAllocationCounter counter;
    Set().Enabled.SetNormalized(1.0);
    Blocks(audio, 2);
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
  }
  EXPECT_EQ(Set().GetAnalyzer(), nullptr);
  EXPECT_FALSE(Set().Shape.HasRenderRoom());
  EXPECT_DOUBLE_EQ(Set().FollowerOutput, 0.0);
  plugin->RunDeferredWork();
  ASSERT_NE(Set().GetAnalyzer(), nullptr);
  EXPECT_NE(Set().Pitch.Detector, nullptr);
  EXPECT_TRUE(Set().HasRoom());
  Blocks(audio, 2);
  EXPECT_GT(Set().FollowerOutput, 0.0);
}

// Whatever changes between preparations, the blocks allocate nothing: a switch into an
// analysing mode, the longest delay, another frame size and accuracy of the pitch follower, a
// switch into the MIDI envelope mode.
TEST_F(ZLFOFollowerTest, ChangesBetweenPreparationsAllocateNothingInTheBlocks) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  Start(true, true);
  Link();
  FollowerStereo audio(480);
  audio.Fill(0.25f);
  const struct {
    const char* name;
    std::function<void(LFO&)> change;
  } cases[] = {
      {"follower", [](LFO& set) { set.Mode = LFO::kFollower; }},
      {"longest delay", [](LFO& set) {
         if (set.Follower.Delay.SetNormalized(1.0)) set.Follower.Delay.Changed(1.0);
       }},
      {"pitch", [](LFO& set) { set.Mode = LFO::kPitch; }},
      {"frame size", [](LFO& set) { set.Pitch.FFTSize.GetValue().Set(14); }},
      {"accuracy", [](LFO& set) { SetNumber(set.Pitch.DetectionAccuracy, 0.0); }},
      {"pitch blend", [](LFO& set) {
         set.Mode = LFO::kFollower;
         SetNumber(set.PitchModulation, 0.5);
       }},
  };
  for (const auto& c : cases) {
    c.change(Set());
    const ZAllocationCounter counter;
    Blocks(audio, 2);
    EXPECT_EQ(counter.Count(), 0) << c.name;
  }
  EXPECT_EQ(Set().GetAnalyzer()->Delay.GetLength(), 480000);
  // The frame waits for a thread that may allocate: the editor's timer sets it up.
  EXPECT_TRUE(Set().PitchSetupPending.load());
  Set().ProcessUpdate();
  EXPECT_FALSE(Set().PitchSetupPending.load());
  EXPECT_EQ(Set().Pitch.Detector->GetSize(), 1 << 14);
  EXPECT_NEAR(Set().Pitch.Detector->GetOverlap(), 0.7, 1e-12);

  // A switch into the MIDI envelope mode, its first blocks and its notes allocate nothing
  // either: the detector takes the envelope's times, and a moved setting renders the envelope.
  Set().Mode = LFO::kEnvelope;
  Set().Envelope.TriggerSource = 0;
  Set().Enabled.SetOn(true);
  Set().Envelope.ADSR.Dirty.store(true);
  const ZAllocationCounter counter;
  double attack = 0.0;
  for (const bool on : {true, false}) {
    ZMIDINoteEvent event;
    event.Note = 60;
    event.Kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    event.ChannelCount = on ? 1 : 0;
    Blocks(audio, 2);
    Set().ProcessNote(&event);
    Blocks(audio, 2);
    if (on) attack = Set().EnvelopeOutput;
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_GT(attack, 0.0);
}

// A host moving a detector time of the follower or of the envelope's audio trigger to the top
// of its range inside an audio block: the analysis object's windows were reserved for it.
TEST_F(ZLFOFollowerTest, LongestDetectorTimesInsideABlockWaitForTheDeferredGrowth) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  const auto hold = [](LFO& set) {
    return set.GetAnalyzer()->DetectorChannel.HoldWindow.GetCount();
  };
  const auto rms = [](LFO& set) {
    return set.GetAnalyzer()->DetectorChannel.RMSWindow.GetLength();
  };
  const auto delay = [](LFO& set) { return set.GetAnalyzer()->Delay.GetLength(); };
  const struct {
    const char* name;
    int32_t mode;
    std::function<ZParameter&(LFO&)> parameter;
    std::function<int32_t(LFO&)> applied;
    int32_t longest;  // samples at 48 kHz
  } cases[] = {
      {"follower hold", LFO::kFollower, [](LFO& set) -> ZParameter& { return set.Follower.Hold; },
       hold, 480001},
      {"follower RMS length", LFO::kFollower,
       [](LFO& set) -> ZParameter& { return set.Follower.RMSLength; }, rms, 48000},
      {"follower delay", LFO::kFollower,
       [](LFO& set) -> ZParameter& { return set.Follower.Delay; }, delay, 480000},
      {"envelope hold", LFO::kEnvelope,
       [](LFO& set) -> ZParameter& { return set.Envelope.DetectorHold; }, hold, 480001},
      {"envelope RMS length", LFO::kEnvelope,
       [](LFO& set) -> ZParameter& { return set.Envelope.RMSLength; }, rms, 48000},
  };
  for (const auto& c : cases) {
    Start(true, true);
    // Offline the deferred work waits for the render's own thread: no timer tick runs it.
    plugin->SetRunFlags(ZAudioPluginBase::kRunOffline);
    Link();
    FollowerStereo audio(480);
    audio.Fill(0.25f);
    Set().Envelope.TriggerSource = 1;
    Set().Mode = c.mode;
    Blocks(audio, 2);
    ZParameter& parameter = c.parameter(Set());
    const int32_t before = c.applied(Set());
    {
      const ZAudioThreadScope block;
      const ZAllocationCounter counter;
      if (parameter.SetNormalized(1.0)) parameter.Changed(1.0);
      Blocks(audio, 2);
      EXPECT_EQ(counter.Count(), 0) << c.name;
    }
    // The block kept the last length; the growth makes the room and applies it.
    EXPECT_EQ(c.applied(Set()), before) << c.name;
    EXPECT_FALSE(Set().HasAnalysisRoom()) << c.name;
    plugin->RunDeferredWork();
    EXPECT_TRUE(Set().HasAnalysisRoom()) << c.name;
    EXPECT_NEAR(c.applied(Set()), c.longest, 1) << c.name;
    // Shorter and back again: within the room, at once and without allocating.
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    for (const double value : {0.5, 1.0}) {
      parameter.SetNormalized(value);
      parameter.Changed(value);
      Blocks(audio, 1);
    }
    EXPECT_EQ(counter.Count(), 0) << c.name;
    EXPECT_NEAR(c.applied(Set()), c.longest, 1) << c.name;
  }
}

// At a high processing rate (48 kHz oversampled 64 times) a set's analysis holds room for the
// times in force, not for its ranges' tops (10 s of hold and delay, 1 s of RMS: some 380 MB).
// A time lengthened off the audio thread grows the room at once.
TEST_F(ZLFOFollowerTest, TheAnalysisRoomFollowsTheTimesInForceNotTheirRanges) {
  constexpr double kRate = 48000.0 * 64;
  Start(true, true);
  plugin->SetSampleRate(kRate);
  plugin->Setup();
  const ZFollowerAnalyzer& a = *Set().GetAnalyzer();
  const ZDetectorChannel& channel = a.DetectorChannel;
  // The envelope's defaults are the longest in force: 20 ms of hold and of RMS length.
  const double inForce = 0.02 * kRate;
  EXPECT_NEAR(channel.RMSWindow.GetRing().Reserved(), inForce, 1.0);
  EXPECT_NEAR(channel.HoldWindow.GetReserved(), inForce + 2, 1.0);
  EXPECT_FALSE(a.Delay.HasRoomFor(static_cast<int32_t>(inForce)));

  // Lengthened off the audio thread: the room grows with the event.
  for (ZLFOTimeParameter* time : {&Set().Follower.Hold, &Set().Follower.Delay}) {
    if (time->SetNormalized(0.5)) time->Changed(0.5);
  }
  const double hold = Set().Follower.Hold.GetProcessing() * kRate;
  const double delay = Set().Follower.Delay.GetProcessing() * kRate;
  ASSERT_GT(hold, 2 * inForce);
  EXPECT_NEAR(channel.HoldWindow.GetReserved(), hold + 2, 1.0);
  EXPECT_TRUE(a.Delay.HasRoomFor(static_cast<int32_t>(delay)));
  EXPECT_FALSE(a.Delay.HasRoomFor(static_cast<int32_t>(2 * delay + 64)));

  // A load that lengthens them: the next block allocates nothing, and once the growth has run
  // they apply.
  Set().Mode = LFO::kFollower;
  ZXMLItem element(ZString("LFO0"));
  Set().StoreSettings(Storing(element));
  Start(true, true);
  // Offline the deferred work waits for the render's own thread: no timer tick runs it.
  plugin->SetRunFlags(ZAudioPluginBase::kRunOffline);
  plugin->SetSampleRate(kRate);
  plugin->Setup();
  Set().StoreSettings(Loading(element));
  FollowerStereo audio(64);
  audio.Fill(0.25f);
  {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    Blocks(audio, 1);
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
  }
  plugin->RunDeferredWork();
  Blocks(audio, 1);
  const ZFollowerAnalyzer& loaded = *Set().GetAnalyzer();
  EXPECT_NEAR(loaded.DetectorChannel.HoldWindow.GetCount(), hold + 1, 1.0);
  EXPECT_NEAR(loaded.Delay.GetLength(), delay, 1.0);
  EXPECT_TRUE(Set().HasAnalysisRoom());
}

// --- Pitch follower ---

class ZLFOPitchTest : public ZLFOProcessTest {
 protected:
  void StartPitch() {
    Start(true, true);
    Set().Mode = LFO::kPitch;
    SetNumber(Set().Pitch.LFOModulation, 0.0);
    SetNumber(Set().Pitch.MinFrequency, 2.0);
    SetNumber(Set().Pitch.MaxFrequency, 3.0);
    SetNumber(Set().Pitch.MinRecognizedFrequency, std::log10(50.0));
    Link();
    Set().Prepare();
  }
  // The frequency that a bipolar output r stands for on the range 10^lo .. 10^hi.
  static double Frequency(double r, double lo, double hi) {
    return std::pow(10.0, lo + 0.5 * (r + 1.0) * (hi - lo));
  }
  void Tone(double hz, int32_t seconds) {
    FollowerStereo audio(4800);
    for (int32_t block = 0; block < 10 * seconds; ++block) {
      for (int32_t i = 0; i < 4800; ++i)
        audio.left[i] = audio.right[i] = static_cast<float>(
            0.5 * std::sin(2.0 * std::numbers::pi * hz * (block * 4800 + i) / 48000.0));
      Set().ProcessBlock(audio.Channels(), 4800, 2);
    }
  }
};

TEST_F(ZLFOPitchTest, ASteadyToneIsReportedForEveryFrameSize) {
  for (int32_t exponent = 8; exponent <= 14; ++exponent) {
    StartPitch();
    Set().Pitch.FFTSize.GetValue().Set(exponent);
    Set().Prepare();
    Tone(316.2, 2);
    ASSERT_NE(Set().Pitch.Detector, nullptr);
    EXPECT_EQ(Set().Pitch.Detector->GetSize(), 1 << exponent);
    EXPECT_NEAR(Frequency(Set().PitchOutput, 2.0, 3.0), 316.2, 316.2 * 0.02) << exponent;
  }
}

TEST_F(ZLFOPitchTest, ShiftRangeAndSilenceRules) {
  StartPitch();
  // Silence from the start: nothing found, the prepared 0 holds.
  FollowerStereo silence(4800);
  silence.Fill(0.0f);
  Set().ProcessBlock(silence.Channels(), 4800, 2);
  EXPECT_DOUBLE_EQ(Set().PitchOutput, 0.0);

  Tone(316.2, 1);
  const double plain = Set().PitchOutput;
  EXPECT_NEAR(plain, 0.0, 0.02);  // log10(316.2) is halfway from 2 to 3
  // An octave up and twelve semitones down cancel.
  Set().Pitch.Shift.ShiftOctaves.GetValue().Set(1);
  Set().Pitch.Shift.ShiftSemitones.GetValue().Set(-12);
  Tone(316.2, 1);
  EXPECT_NEAR(Set().PitchOutput, plain, 0.01);
  // An empty range means 20 Hz .. 20 kHz.
  SetNumber(Set().Pitch.MaxFrequency, 2.0);
  Tone(316.2, 1);
  EXPECT_NEAR(Frequency(Set().PitchOutput, ZLFOPitch::kLog20, ZLFOPitch::kLog20000), 316.2, 7.0);
  // A lower accuracy shortens the frames' overlap once the editor's timer has set it up.
  SetNumber(Set().Pitch.DetectionAccuracy, 0.0);
  Tone(316.2, 1);
  Set().ProcessUpdate();
  EXPECT_NEAR(Set().Pitch.Detector->GetOverlap(), 0.7, 1e-12);
}

TEST_F(ZLFOPitchTest, PrepareResizesAnExistingDetectorForTheRate) {
  StartPitch();
  Set().ProcessBlock(nullptr, 0, 2);
  const struct {
    double rate;
    int32_t size;
  } cases[] = {{48000.0, 4096}, {44100.0, 4096}, {96000.0, 8192}, {22050.0, 2048}};
  for (const auto& c : cases) {
    plugin->SetSampleRate(c.rate);
    Set().PitchOutput = 0.7;
    plugin->Setup();
    EXPECT_EQ(Set().Pitch.Detector->GetSize(), c.size) << c.rate;
    EXPECT_DOUBLE_EQ(Set().Pitch.Detector->GetEstimator().GetSampleRate(), c.rate);
    EXPECT_DOUBLE_EQ(Set().Pitch.Corrector.SampleRate, c.rate);
    EXPECT_DOUBLE_EQ(Set().PitchOutput, 0.0);
  }
}

// --- Envelope triggering ---

class ZLFOEnvelopeTest : public ZLFOProcessTest {
 protected:
  void StartEnvelope(int32_t actionOn, int32_t actionOff, int32_t source = 0) {
    Start(true, true);
    Set().Mode = LFO::kEnvelope;
    ZLFOEnvelope& e = Set().Envelope;
    e.TriggerSource = source;
    e.ActionOn = actionOn;
    e.ActionOff = actionOff;
    Set().Enabled.SetOn(true);
    Set().Prepare();
  }
  void Note(int32_t note, bool on, int32_t held, int32_t channel = 0) {
    ZMIDINoteEvent event;
    event.Note = static_cast<int8_t>(note);
    event.Kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    event.Channel = static_cast<int8_t>(channel);
    event.ChannelCount = held;
    Set().ProcessNote(&event);
  }
  // One second of blocks: the envelope reaches its sustain.
  void Advance() {
    for (int32_t i = 0; i < 10; ++i) Set().ProcessBlock(nullptr, 4800, 2);
  }
  ZADSR::Voice& Voice() { return Set().Envelope.Voice; }
  bool Started() { return Voice().Position > -1e10; }
  bool Stopping() { return Voice().ReleasePending || Voice().Released; }
};

using ZLFOEnvelopeThreads = ZLFOEnvelopeTest;

// A tremolo shape edited inside a block renders off the audio thread. While an editor or loader
// holds the owner's lock the block neither waits nor takes the change; the first block that finds
// the lock free takes it aside, keeping the cycle; the deferred work renders it, and the
// envelope's next look reports the new cycle once.
TEST_F(ZLFOEnvelopeThreads, ATremoloShapeChangeRendersOffTheAudioThread) {
  StartEnvelope(1, 5);
  SetGlobalEventLockEnabled(true);
  ZSignalGenerator& shape = Set().Envelope.ADSR.GetTremoloShape();
  const auto cycle = [&shape] {
    const ZSignalTableView table = shape.ReadTable();
    return std::vector<float>(table.Points(), table.Points() + ZSignalGenerator::kTableSize);
  };
  const std::vector<float> before = cycle();
  shape.LiveShape.Shape = 3.0;
  shape.MarkChanged(false);
  const auto block = [this] { Set().ProcessBlock(nullptr, 480, 2); };
  EXPECT_TRUE(RunBlockWhileHeld(plugin->GetProcessingLock(), block));
  EXPECT_TRUE(shape.IsChanged());

  // The block on this thread, which holds the lock meanwhile: no tick renders before the look.
  ZLockable& lock = plugin->GetProcessingLock();
  lock.Lock(true, true, false);
  {
    const ZAudioThreadScope scope;
    block();
  }
  EXPECT_FALSE(shape.IsChanged());
  EXPECT_EQ(cycle(), before);
  lock.Unlock(true);

  plugin->RunDeferredWork();
  EXPECT_NE(cycle(), before);
  const ZAudioThreadScope scope;
  EXPECT_TRUE(Set().Envelope.ADSR.UpdateTremoloShape());
  EXPECT_FALSE(Set().Envelope.ADSR.UpdateTremoloShape());
  SetGlobalEventLockEnabled(false);
}

TEST_F(ZLFOEnvelopeTest, SingleActionsFollowOnlyTheFirstAndLastOfOverlappingNotes) {
  StartEnvelope(0, 4);
  Note(60, true, 1);
  EXPECT_TRUE(Started());
  Advance();
  const double position = Voice().Position;
  Note(64, true, 2);  // second held note: ignored
  EXPECT_DOUBLE_EQ(Voice().Position, position);
  Note(60, false, 1);  // one still held: ignored
  EXPECT_FALSE(Stopping());
  Note(64, false, 0);
  EXPECT_TRUE(Stopping());
  EXPECT_GT(Set().EnvelopeOutput, 0.0);
}

TEST_F(ZLFOEnvelopeTest, LegatoForcedAndIgnoreActions) {
  StartEnvelope(3, 6);
  Note(60, true, 1);
  EXPECT_FALSE(Started());
  Note(64, true, 2);
  EXPECT_TRUE(Started());
  Advance();
  Note(64, false, 1);
  Note(60, false, 0);
  EXPECT_FALSE(Stopping());  // "Ignore" leaves the sustain

  StartEnvelope(2, 5);
  Note(60, true, 1);
  Advance();
  ASSERT_GT(Set().EnvelopeOutput, 0.0);
  Note(62, true, 1);  // forced: back to idle, then the attack from 0
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_DOUBLE_EQ(Set().EnvelopeOutput, 0.0);
}

TEST_F(ZLFOEnvelopeTest, ChannelAndNoteRangeFilterTheNotes) {
  StartEnvelope(1, 5);
  ZLFOEnvelope& e = Set().Envelope;
  e.MIDIChannel = 2;
  e.MIDINoteMin = 40;
  e.MIDINoteMax = 80;
  Note(60, true, 1, 0);
  Note(30, true, 1, 1);
  EXPECT_FALSE(Started());
  Note(60, true, 1, 1);
  EXPECT_TRUE(Started());
  // Notes are ignored with the audio trigger and in other modes.
  StartEnvelope(1, 5, 1);
  Note(60, true, 1);
  EXPECT_FALSE(Started());
}

TEST_F(ZLFOEnvelopeTest, TheAudioGateOpensAndClosesAtItsThresholds) {
  StartEnvelope(1, 5, 1);
  ZLFOEnvelope& e = Set().Envelope;
  SetNumber(e.ThresholdOn, -20.0);
  SetNumber(e.ThresholdOff, -30.0);
  for (auto* time : {&e.DetectorAttack, &e.DetectorRelease, &e.RMSLength, &e.DetectorHold})
    SetNumber(*time, 0.0);
  Set().Prepare();
  FollowerStereo audio(480);
  const struct {
    float level;
    int32_t gate;
  } steps[] = {{0.05f, 0}, {0.2f, 1}, {0.05f, 1}, {0.01f, 0}, {0.05f, 0}};
  for (const auto& step : steps) {
    audio.Fill(step.level);
    Set().ProcessBlock(audio.Channels(), 480, 2);
    EXPECT_EQ(e.Gate, step.gate) << step.level;
    if (step.level == 0.2f) {
      EXPECT_TRUE(Started());
    }
  }
  EXPECT_TRUE(Stopping());
}

TEST_F(ZLFOEnvelopeTest, TheTriggerSwitchFiresOnItsEdgesButNotAtPreparation) {
  Start(true, true);
  Set().Mode = LFO::kEnvelope;
  Set().Envelope.ActionOff = 1;
  Set().Envelope.Trigger.SetOn(true);
  Set().Prepare();
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_FALSE(Started());
  Set().Envelope.Trigger.SetOn(false);
  Set().ProcessBlock(nullptr, 0, 2);
  EXPECT_TRUE(Started());
}

}  // namespace
