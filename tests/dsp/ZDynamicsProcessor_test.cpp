// The dynamics block: static gain, look-ahead latency, listening, linking, the compressor's time
// constants, its stored side-chain members and an audio path that allocates nothing.

#include "dsp/dynamics/ZDynamicsProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/dsp/DspTestSignals.h"
#include "values/ZValue.h"

namespace {

constexpr double kProcessorRate = 48000.0;

double Db(double level) { return 20.0 * std::log10(level); }
double Level(double db) { return std::pow(10.0, db / 20.0); }

// A compressor at ratio above threshold (dB) with hard knee, in the logarithmic curve domain.
ZFollowerSettings Compressor(double threshold, double ratio, double attack, double release) {
  ZFollowerSettings s;
  s.SampleRate = kProcessorRate;
  s.Attack = attack;
  s.Release = release;
  s.AttackMode = kShapeSlowest;  // both steps on logarithms: the gain in dB moves exponentially
  s.ReleaseMode = kShapeFast;
  s.CurveDomain = kCurveLogarithmic;
  const ZCurveStage stage{Level(threshold), ratio, 0.0, 96.0, 1};
  BuildTransferCurve(&stage, 1, nullptr, s.TransferCurve, 0.0, true);
  return s;
}

struct Stereo {
  explicit Stereo(ZDynamicsProcessor& p) : processor(p) {
    for (ZDynamicsChannel* c : states) {
      processor.ResetChannel(*c);
      processor.AttachChannel(*c);
    }
  }
  void Run(std::vector<float>& l, std::vector<float>& r, bool gainOnly = false) {
    float* io[] = {l.data(), r.data()};
    processor.Process(io, io, nullptr, static_cast<int32_t>(l.size()), 2, states, gainOnly);
  }
  ZDynamicsProcessor& processor;
  ZDynamicsChannel left, right;
  ZDynamicsChannel* states[2] = {&left, &right};
};

TEST(ZDynamicsProcessor, StaticGainAppliesDryPlusWetScale) {
  ZDynamicsProcessor processor(nullptr);
  processor.StaticGainOnly = true;
  ZFollowerSettings s = Compressor(-20, 4, 0.001, 0.1);
  s.Mix = 0.5;
  s.GainScale = 1.6;  // WetScale 0.8
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l(64, 0.5f), r(64, -0.25f);
  io.Run(l, r);
  EXPECT_FLOAT_EQ(l[10], 0.5f * 1.3f);
  EXPECT_FLOAT_EQ(r[63], -0.25f * 1.3f);
  EXPECT_FALSE(processor.LookAheadActive);
  EXPECT_EQ(processor.ChannelCount, 1);
  EXPECT_TRUE(processor.IsSettled(2, io.states));
}

TEST(ZDynamicsProcessor, LookAheadLatencyIsTheReportedDelay) {
  for (const int32_t delay : {1, 64, 700}) {
    ZDynamicsProcessor processor(nullptr);
    processor.LookAheadDelay = delay;
    ZFollowerSettings s = Compressor(0, 1, 0.001, 0.1);  // ratio 1: unity gain
    processor.Configure(s);
    Stereo io(processor);
    std::vector<float> l(2048, 0.0f), r(2048, 0.0f);
    l[100] = 1.0f;
    r[100] = -0.5f;
    // Blocks of 300 in place.
    for (size_t start = 0; start < l.size(); start += 300) {
      const int32_t n = static_cast<int32_t>(std::min<size_t>(300, l.size() - start));
      float* ch[] = {l.data() + start, r.data() + start};
      processor.Process(ch, ch, nullptr, n, 2, io.states, false);
    }
    const auto peak = std::max_element(
        l.begin(), l.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - l.begin(), 100 + delay) << delay;
    EXPECT_NEAR(*peak, 1.0f, 1e-5f);
    EXPECT_NEAR(r[100 + delay], -0.5f, 1e-5f);
  }
}

TEST(ZDynamicsProcessor, LookAheadTakesTheGainFromTheUndelayedSignal) {
  ZDynamicsProcessor processor(nullptr);
  processor.LookAheadDelay = 64;
  ZFollowerSettings s = Compressor(-20, 20, 0.0, 0.1);  // instant attack, a limiter
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l(512, 0.0f), r(512, 0.0f);
  for (int i = 200; i < 512; ++i) l[i] = r[i] = 1.0f;
  io.Run(l, r);
  // The loud part arrives at 264, already turned down to the threshold.
  EXPECT_NEAR(Db(l[264]), -20.0, 0.05);
  EXPECT_EQ(l[263], 0.0f);
}

TEST(ZDynamicsProcessor, ListeningOutputsTheFilteredSideChain) {
  ZDynamicsProcessor processor(nullptr);
  processor.SideChain.Enabled = true;
  processor.SideChain.MinFrequency = 2000.0;
  processor.SideChain.Prepare(kProcessorRate);
  processor.SideChainPlay = true;
  ZFollowerSettings s = Compressor(-20, 4, 0.001, 0.1);
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l = Noise(500, 1), r = Noise(500, 2);
  const std::vector<float> x = l;
  io.Run(l, r);
  ZFilterState state;
  std::vector<float> expected(500);
  ZFilter highPass = processor.SideChain.HighPassSection;
  for (int i = 0; i < 500; ++i) {
    const double v = highPass.b0 * x[i] + highPass.b1 * state.x1 + highPass.b2 * state.x2 +
                     highPass.fb1 * state.y1 + highPass.fb2 * state.y2;
    state.x2 = state.x1, state.x1 = x[i], state.y2 = state.y1, state.y1 = v;
    ASSERT_NEAR(l[i], v, 1e-5) << i;
  }
}

TEST(ZDynamicsProcessor, AFullyLinkedPairRunsOneDetectorAndKeepsBothDelays) {
  ZDynamicsProcessor processor(nullptr);
  processor.LinkChannels = 1.0;
  processor.LookAheadDelay = 8;
  ZFollowerSettings s = Compressor(-20, 4, 0.001, 0.1);
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l = Noise(256, 4), r = Noise(256, 5);
  io.Run(l, r);
  EXPECT_EQ(processor.ChannelCount, 1);
  EXPECT_EQ(io.right.Envelope, 0.0);
  io.right.Envelope = 0.3;
  processor.SyncChannels(2, io.states);
  EXPECT_EQ(io.right.Envelope, 0.0);
  EXPECT_EQ(io.right.LookAheadLine.GetLength(), 8);

  processor.LinkChannels = 0.5;
  processor.SyncChannels(2, io.states);
  EXPECT_EQ(io.right.Envelope, io.left.Envelope);
}

// Time until the gain in dB has covered 1 - 1/e of its way from the level at `from` to the level
// it settles at, in seconds.
double TimeConstant(const std::vector<float>& gain, size_t from, size_t settled) {
  const double start = Db(gain[from - 1]), end = Db(gain[settled]);
  const double target = start + (end - start) * (1.0 - std::exp(-1.0));
  for (size_t i = from; i < settled; ++i) {
    if ((end - start) * (Db(gain[i]) - target) >= 0.0) return (i - from + 1) / kProcessorRate;
  }
  return -1.0;
}

TEST(ZDynamicsProcessor, ACompressorsGainReductionMovesWithItsAttackAndReleaseTimes) {
  const double attack = 0.01, release = 0.1;
  ZDynamicsProcessor processor(nullptr);
  ZFollowerSettings s = Compressor(-40, 10, attack, release);
  processor.Configure(s);
  Stereo io(processor);
  // -30 dB, then -10 dB, then -30 dB again (as DC: peak detection of a tone would ripple), the
  // same on both channels; every level is above the threshold.
  const size_t n = static_cast<size_t>(2 * kProcessorRate);
  std::vector<float> l(n), r(n);
  for (size_t i = 0; i < n; ++i)
    l[i] = r[i] = static_cast<float>(Level(i >= 12000 && i < 36000 ? -10 : -30));
  std::vector<float> gl = l, gr = r;
  io.Run(gl, gr, true);
  const double measuredAttack = TimeConstant(gl, 12000, 35999);
  const double measuredRelease = TimeConstant(gl, 36000, n - 1);
  EXPECT_NEAR(measuredAttack, attack, attack * 0.1);
  EXPECT_NEAR(measuredRelease, release, release * 0.1);
  // The settled reductions are the textbook ones: (1 - 1/10) of the way above the threshold.
  EXPECT_NEAR(Db(gl[35999]), -0.9 * 30, 0.05);
  EXPECT_NEAR(Db(gl[11999]), -0.9 * 10, 0.05);
}

TEST(ZDynamicsProcessor, SideChainMembersStoreAndLoadWithTheirDefaults) {
  ZDynamicsProcessor processor(nullptr);
  processor.InitializeSideChain(nullptr);
  EXPECT_TRUE(processor.SideChainReady);
  processor.LinkChannels = 0.25;
  processor.LookAheadDelay = 32;
  processor.TrueRMS = false;
  processor.SideChain.PsychoacousticPrefilter = true;
  ZXMLItem item(ZString("Dynamics"));
  processor.StoreSideChain({ZStoreContext::kStoring, &item}, false);
  EXPECT_TRUE(item.HasAttribute(ZXMLKey("SideChainPlay")));  // written always
  EXPECT_FALSE(item.HasAttribute(ZXMLKey("SuperFastAttack")));

  ZDynamicsProcessor loaded(nullptr);
  loaded.TrueRMS = true;
  loaded.StoreSideChain({0, &item}, false);
  EXPECT_EQ(loaded.LinkChannels, 0.25);
  EXPECT_EQ(loaded.LookAheadDelay, 32);
  EXPECT_FALSE(loaded.TrueRMS);
  EXPECT_TRUE(loaded.SideChain.PsychoacousticPrefilter);
  ZXMLItem empty(ZString("Dynamics"));
  loaded.TrueRMS = false;
  loaded.StoreSideChain({0, &empty}, false);
  EXPECT_EQ(loaded.LookAheadDelay, 32);  // absent: unchanged
  EXPECT_TRUE(loaded.TrueRMS);           // absent: on
}

TEST(ZDynamicsProcessor, SilenceAdvancesTheDetectorsAndTheTailSettles) {
  ZDynamicsProcessor processor(nullptr);
  processor.LinkChannels = 0.0;
  ZFollowerSettings s = Compressor(-40, 4, 0.001, 0.01);
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l(512, 0.5f), r(512, 0.5f);
  io.Run(l, r);
  io.left.SettleMark = io.right.SettleMark = 1.0;  // as after a loud passage
  EXPECT_FALSE(processor.IsSettled(2, io.states));
  for (int i = 0; i < 20; ++i) processor.ProcessSilence(512, 2, io.states);
  EXPECT_LT(io.left.Envelope, 1e-5);
  EXPECT_EQ(processor.ChannelCount, 2);
  EXPECT_TRUE(processor.IsSettled(2, io.states));
}

TEST(ZDynamicsProcessor, OutputStaysFiniteForEveryModeAndExtremeSetting) {
  struct Extreme {
    double attack, release, ratio, threshold, knee, rms, hold;
  } extremes[] = {
      {0.0, 0.0, 20.0, -60.0, 0.0, 0.0, 0.0},
      {1.0, 5.0, 1.0, 0.0, 1.0, 0.5, 0.5},
      {1e-6, 1e-6, 0.5, -140.0, 0.3, 1e-6, 1e-6},
  };
  for (const Extreme& x : extremes) {
    for (int mode = kShapeSlowest; mode <= kShapeCustomLog; ++mode) {
      for (int releaseTime = kReleaseManual; releaseTime <= kReleaseOpto; ++releaseTime) {
        ZDynamicsProcessor processor(nullptr);
        processor.LinkChannels = 0.3;
        processor.SuperFastAttack = mode % 2 == 0;
        ZFollowerSettings s = Compressor(x.threshold, x.ratio, x.attack, x.release);
        s.AttackMode = mode;
        s.ReleaseMode = kShapeCustomLog - mode;
        s.ReleaseTimeMode = releaseTime;
        s.RMSLength = x.rms;
        s.PeakHold = x.hold;
        s.TrueHold = releaseTime % 2 == 0;
        s.CurveDomain = mode % 3;
        s.Mix = 0.7;
        s.AutoGain = 0.5;
        processor.Configure(s);
        Stereo io(processor);
        std::vector<float> l = Noise(700, 3), r(700, 0.0f);
        for (int i = 0; i < 700; i += 50) l[i] *= 8.0f;
        io.Run(l, r);
        for (int i = 0; i < 700; ++i) {
          ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]))
              << "mode " << mode << " release time " << releaseTime << " sample " << i;
        }
      }
    }
  }
}

TEST(ZDynamicsProcessor, TheAudioPathAllocatesNothingOnceWarm) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZDynamicsProcessor processor(nullptr);
  processor.LinkChannels = 0.5;
  processor.LookAheadDelay = 64;
  processor.SideChain.Enabled = true;
  processor.SideChain.MinFrequency = 100.0;
  processor.SideChain.ThreePhaseFiltering = true;
  processor.SideChain.LoudnessPrefilter = true;
  processor.SideChain.Prepare(kProcessorRate);
  ZFollowerSettings s = Compressor(-30, 4, 0.001, 0.05);
  s.RMSLength = 0.005;
  s.ReleaseTimeMode = kReleaseAutomatic;
  processor.KeepEnvelope = processor.KeepGain = true;
  processor.Configure(s);
  Stereo io(processor);
  std::vector<float> l = Noise(4096, 8), r = Noise(4096, 9);
  io.Run(l, r);  // warm: the per-channel buffers reach their size
  const ZAllocationCounter counter;
  for (const int32_t n : {4096, 512, 1, 3000}) {
    float* ch[] = {l.data(), r.data()};
    processor.Process(ch, ch, nullptr, n, 2, io.states, false);
    processor.ProcessSilence(n, 2, io.states);
  }
  EXPECT_EQ(counter.Count(), 0);
}

}  // namespace
