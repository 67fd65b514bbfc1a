// The embedded equaliser as a module runs it: attaching, the band update, and block processing
// with its cascades, band dynamics and channel linking, listening, saturation and output gain,
// checked against transfer functions evaluated here and against plain arithmetic on the
// detector inputs.

#include "plugin/equalizer/ZEmbeddedEqualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZRealtimeWatchdog.h"
#include "tests/dsp/DspTestSignals.h"
#include "tests/plugin/equalizer/EmbeddedEqualizerHost.h"

namespace {

using eqtest::Channels;
using eqtest::EqualizerRig;

// 20·log10 |H(f)| of a cascade, straight from its coefficients.
double EqTestChainDb(const ZEqFilterChain& chain, double f, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < chain.SectionCount; ++i) {
    const ZFilter& s = chain.Sections[static_cast<size_t>(i)];
    h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.fb1 * z1 - s.fb2 * z1 * z1);
  }
  return 20.0 * std::log10(std::abs(h));
}

// A digital Butterworth of the given order by the bilinear transform with pre-warping.
double EqTestButterworthDb(double f, double cutoff, double rate, int order, bool highPass) {
  const double r = std::tan(std::numbers::pi * cutoff / rate) / std::tan(std::numbers::pi * f / rate);
  const double ratio = highPass ? r : 1.0 / r;
  return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * order));
}

struct ShapedEqualizer : EqualizerRig {
  ShapedEqualizer() : EqualizerRig(5) {
    CreateHighPassParameters(eq, &host, ZString());
    CreateLowPassParameters(eq, &host, ZString());
    SetValue(*eq.HighPassFrequency, std::log10(60.0));
    eq.HighPassType->GetValue().SetIndex(3);  // HP 24: two sections
    SetValue(*eq.LowPassFrequency, std::log10(12000.0));
    eq.LowPassType->GetValue().SetIndex(2);  // LP 12: one section
    Enable(0, 150.0, 4.0, kEqBandLowShelfHO);
    Enable(1, 500.0, -6.0, kEqBandPeak);
    Enable(2, 2000.0, 5.0, kEqBandPeak).Q = 0.5;
    Enable(3, 5000.0, 0.0, kEqBandNotch);
    Enable(4, 9000.0, -3.0, kEqBandHighShelfHO);
    for (int32_t i = 0; i < 5; ++i) eq.Band(i).CommitApplied();
    SetUp();
    eq.Update();
  }
  // The level the test expects: each band designed here from its record, plus the cascades.
  double ExpectedDb(double f) {
    double level = EqTestButterworthDb(f, 60.0, sampleRate, 4, true) +
                   EqTestButterworthDb(f, 12000.0, sampleRate, 2, false);
    for (int32_t i = 0; i < 5; ++i) {
      const EqShape& band = eq.Band(i);
      const int32_t designCase = EqDesignCaseOf(band.Type);
      ZEqFilterChain chain;
      chain.Design(designCase, EqCaseIsGainFree(designCase) ? 0.01 : band.Y, std::pow(10.0, band.X),
                   sampleRate, EqQOfPosition(band.Q), band.Q, band.Order);
      level += EqTestChainDb(chain, f, sampleRate);
    }
    return level;
  }
};

TEST(ZEmbeddedEqualizer, AttachGivesThreeAndFiveBandDefaultsAndRefusesMoreThan31) {
  EqualizerRig three(3);
  const ZEmbeddedEqualizer& a = three.eq;
  EXPECT_NEAR(std::pow(10.0, a.Bands[0]->X), 200.0, 1e-9);
  EXPECT_NEAR(std::pow(10.0, a.Bands[1]->X), 1414.2135, 1e-3);
  EXPECT_NEAR(std::pow(10.0, a.Bands[2]->X), 10000.0, 1e-9);
  const double gains[3] = {-3.0, 3.0, -3.0};
  const int32_t types[3] = {kEqBandLowShelfHO, kEqBandPeak, kEqBandHighShelfHO};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(a.Bands[i]->Y, gains[i]);
    EXPECT_EQ(a.Bands[i]->Type, types[i]);
    EXPECT_FALSE(a.Bands[i]->Enabled);
  }

  EqualizerRig five(5);
  const ZEmbeddedEqualizer& b = five.eq;
  for (int32_t j = 0; j < 5; ++j) {
    const double expected = std::log10(20.0) + 3.0 * (j + 1) / 6.0;
    EXPECT_NEAR(b.Bands[j]->X, expected, 1e-12) << j;
    EXPECT_EQ(b.Bands[j]->Y, 0.0);
    EXPECT_EQ(b.Bands[j]->Enabled, j == 2);
    EXPECT_EQ(b.Bands[j]->AppliedX, b.Bands[j]->X);
  }
  EXPECT_EQ(b.Bands[0]->Type, kEqBandLowShelfHO);
  EXPECT_EQ(b.Bands[4]->Type, kEqBandHighShelfHO);

  eqtest::HostPlugin host;
  ZEmbeddedEqualizer refused;
  EXPECT_THROW(refused.Attach(&host, 32), ZException);
  EXPECT_EQ(refused.BandCount(), 0);
  EXPECT_EQ(refused.BandParameters.Count(), 0);
  EXPECT_NO_THROW(refused.Attach(&host, 31));
  EXPECT_EQ(refused.BandCount(), 31);
}

TEST(ZEmbeddedEqualizer, ResponseMatchesTheDesignedCascadesOverAThousandPoints) {
  ShapedEqualizer rig;
  ASSERT_TRUE(rig.eq.HighPassOn);
  ASSERT_TRUE(rig.eq.LowPassOn);
  constexpr int32_t kPoints = 1000;
  std::vector<double> frequencies(kPoints), levels(kPoints);
  for (int32_t i = 0; i < kPoints; ++i)
    frequencies[i] = 20.0 * std::pow(1000.0, i / (kPoints - 1.0));
  for (int32_t channel = 0; channel < 2; ++channel) {
    rig.eq.ResponseDb(frequencies.data(), levels.data(), kPoints, channel);
    for (int32_t i = 0; i < kPoints; ++i)
      ASSERT_NEAR(levels[i], rig.ExpectedDb(frequencies[i]), 1e-6) << frequencies[i] << " Hz";
  }
}

TEST(ZEmbeddedEqualizer, ProcessedSweepFollowsTheResponseWithinATenthOfADecibel) {
  ShapedEqualizer rig;
  constexpr int32_t kSteps = 24;
  for (int32_t step = 0; step < kSteps; ++step) {
    const double f = 40.0 * std::pow(400.0, step / (kSteps - 1.0));
    rig.SetUp();
    rig.eq.UpdatePending = true;
    const int32_t length = 24000;
    Channels audio{eqtest::Sine(f, 48000.0, length, 0.25), eqtest::Sine(f, 48000.0, length, 0.25)};
    rig.Run(audio, 480);
    // RMS over whole periods at the end, after the filters settled.
    const double period = 48000.0 / f;
    const auto window = static_cast<int32_t>(std::round(std::ceil(4800.0 / period) * period));
    double expected = 0.0;
    rig.eq.ResponseDb(&f, &expected, 1, 0);
    const double input = 0.25 / std::sqrt(2.0);
    for (int32_t c = 0; c < 2; ++c) {
      const double measured =
          20.0 * std::log10(eqtest::Rms(audio[c].data() + length - window, window) / input);
      EXPECT_NEAR(measured, expected, 0.1) << f << " Hz, channel " << c;
    }
  }
}

// A dynamic band whose detector hears constant levels, so that its envelope settles on the
// detector input the channel linking made.
struct LinkRig : EqualizerRig {
  LinkRig(int32_t channels, double link) : EqualizerRig(1, 48000.0, channels) {
    EqShape& band = Enable(0, 1000.0, 0.0, kEqBandPeak);
    band.Dynamics.Depth = -6.0;
    band.Dynamics.Mode = kEqDynamicsEntireSpectrum;
    band.Dynamics.Attack = 0.001;
    band.Dynamics.Release = 0.001;
    band.Dynamics.LinkChannels = link;
    band.CommitApplied();
    eq.MeterBand = 0;
    eq.LevelDisplay = &level;
    SetUp();
  }
  void Feed(const std::vector<float>& amplitudes) {
    Channels audio;
    for (float a : amplitudes) audio.emplace_back(48000, a);
    Run(audio);
  }
  eqtest::RecordingDisplay level;
};

TEST(ZEmbeddedEqualizer, ChannelLinkingWeighsTheDetectorInputs) {
  // Detector input per displayed row, from the powers a^2 of the channels.
  struct Case {
    int32_t channels;
    double link;
    std::vector<float> amplitudes;
    double row0, row1;
  };
  const Case cases[] = {
      {1, 1.0, {0.5f}, 2 * 0.25, 2 * 0.25},                              // mono: power x 2
      {2, 1.0, {0.5f, 0.25f}, 0.25 + 0.0625, 0.25 + 0.0625},             // stereo: the sum
      {4, 1.0, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5 * 1.0, 0.5 * 1.0},          // four: sum x 0.5
      {2, 0.5, {0.5f, 0.0f}, 1.5 * 0.25, 0.5 * 0.25},                    // own 1.5, other 0.5
      {2, 0.0, {0.5f, 0.25f}, 2 * 0.25, 2 * 0.0625},                     // independent
  };
  LinkRig reference(1, 1.0);
  reference.Feed({0.5f});
  // The detector follows the root of its power input.
  const double scale = reference.level.values[0] / std::sqrt(0.5);
  ASSERT_GT(scale, 0.0);
  for (const Case& c : cases) {
    LinkRig rig(c.channels, c.link);
    rig.Feed(c.amplitudes);
    EXPECT_NEAR(rig.level.values[0], scale * std::sqrt(c.row0), 1e-3 * scale)
        << c.channels << " " << c.link;
    EXPECT_NEAR(rig.level.values[1], scale * std::sqrt(c.row1), 1e-3 * scale)
        << c.channels << " " << c.link;
  }
}

TEST(ZEmbeddedEqualizer, DynamicBandCutsWhenItsDetectorHearsTheBand) {
  EqualizerRig rig(1);
  EqShape& band = rig.Enable(0, 1000.0, 0.0, kEqBandPeak);
  band.Dynamics.Depth = -12.0;
  band.CommitApplied();
  rig.SetUp();
  const int32_t length = 48000;
  Channels audio{eqtest::Sine(1000.0, 48000.0, length, 0.9), eqtest::Sine(1000.0, 48000.0, length, 0.9)};
  rig.Run(audio);
  ASSERT_TRUE(rig.eq.HasDynamicBands);
  const double out = eqtest::Rms(audio[0].data() + length - 4800, 4800);
  const double gain = 20.0 * std::log10(out / (0.9 / std::sqrt(2.0)));
  EXPECT_LT(gain, -1.0);
  EXPECT_GT(gain, -12.5);
  EXPECT_NEAR(rig.eq.InstanceGains.Row(0)[0], rig.eq.InstanceGains.Row(0)[1], 1e-9);
  EXPECT_LT(rig.eq.InstanceGains.Row(0)[0], -1.0);
}

TEST(ZEmbeddedEqualizer, ListenModeOutputsTheIsolationFilterOrTheInput) {
  for (int32_t mode : {static_cast<int32_t>(kEqDynamicsFilteredCompensated),
                       static_cast<int32_t>(kEqDynamicsEntireSpectrum)}) {
    EqualizerRig rig(1);
    EqShape& band = rig.Enable(0, 1000.0, 6.0, kEqBandPeak);
    band.Dynamics.Mode = mode;
    rig.eq.ListenBand = 0;
    rig.SetUp();
    rig.eq.Update();
    ASSERT_EQ(rig.eq.ListenInstance, 0);
    const ZEqFilterChain& isolation = rig.eq.Instances[0].DetectorChain;
    for (double f : {200.0, 1000.0, 4000.0}) {
      rig.SetUp();
      rig.eq.Update();
      const int32_t length = 24000;
      Channels audio{eqtest::Sine(f, 48000.0, length, 0.5), eqtest::Sine(f, 48000.0, length, 0.5)};
      rig.Run(audio);
      const double out = 20.0 * std::log10(eqtest::Rms(audio[0].data() + length - 4800, 4800) /
                                           (0.5 / std::sqrt(2.0)));
      const double expected = mode == kEqDynamicsEntireSpectrum ? 0.0 : EqTestChainDb(isolation, f, 48000.0);
      EXPECT_NEAR(out, expected, 0.1) << f << " Hz, mode " << mode;
    }
  }
}

TEST(ZEmbeddedEqualizer, SoftSaturationRampsLinearlyAndIsSkippedAtZero) {
  EqualizerRig rig(1);
  rig.DisableAll();
  rig.Name(rig.eq.SoftSaturation, "Saturation");
  rig.SetUp();
  const int32_t n = 256;
  Channels quiet{std::vector<float>(n, 0.8f), std::vector<float>(n, 0.8f)};
  rig.Run(quiet, n);
  for (float v : quiet[0]) ASSERT_EQ(v, 0.8f);  // staying at 0: untouched

  rig.SetValue(rig.eq.SoftSaturation, 1.0);
  Channels ramp{std::vector<float>(n, 0.8f), std::vector<float>(n, 0.8f)};
  rig.Run(ramp, n);
  Channels full{std::vector<float>(n, 0.8f), std::vector<float>(n, 0.8f)};
  rig.Run(full, n);
  const double shaped = full[0][0];
  ASSERT_GT(std::fabs(shaped - 0.8), 1e-3);
  for (int32_t i = 0; i < n; ++i) {
    const double mix = static_cast<double>(i) / n;
    ASSERT_NEAR(ramp[0][i], 0.8 + (shaped - 0.8) * mix, 1e-5) << i;
  }
  EXPECT_EQ(rig.eq.PreviousSaturation, 1.0);
}

TEST(ZEmbeddedEqualizer, OutputGainFollowsTheDryWetRatio) {
  for (double dryWet : {0.0, 0.5, 1.0}) {
    EqualizerRig rig(1);
    rig.Name(rig.eq.OutputGain, "Output");
    CreateDryWetParameter(rig.eq);
    rig.SetValue(rig.eq.DryWet, dryWet);
    rig.SetValue(rig.eq.OutputGain, 12.0);
    rig.SetUp();
    Channels audio{std::vector<float>(512, 0.1f), std::vector<float>(512, 0.1f)};
    rig.Run(audio);
    const double expected = 0.1 * std::pow(10.0, 12.0 * dryWet / 20.0);
    EXPECT_NEAR(audio[1][300], expected, 1e-6) << dryWet;
    if (dryWet == 0.0) {
      EXPECT_EQ(rig.eq.InstanceCount(), 0);
      EXPECT_TRUE(rig.eq.GraphDirty);
    }
  }
}

// The input gain at 0 dB leaves the samples alone, out of place as well: separate buffers get the
// in-place result and keep their input; off unity the gain scales what the cascades hear.
TEST(ZEmbeddedEqualizer, AnInputGainAtUnityGivesTheInPlaceResultOnSeparateBuffers) {
  const std::vector<float> input = Noise(512, 5);
  const auto run = [&input](double gainDb, bool inPlace) {
    ShapedEqualizer rig;
    rig.Name(rig.eq.InputGain, "Input");
    rig.SetValue(rig.eq.InputGain, gainDb);
    rig.SetUp();
    Channels in{input, input}, out{std::vector<float>(512), std::vector<float>(512)};
    std::vector<float*> from{in[0].data(), in[1].data()}, to{out[0].data(), out[1].data()};
    rig.eq.Process(from.data(), from.data(), inPlace ? from.data() : to.data(), 512, 2, nullptr);
    if (!inPlace) {
      EXPECT_EQ(in[0], input);
    }
    return inPlace ? in[0] : out[0];
  };
  const std::vector<float> inPlace = run(0.0, true);
  EXPECT_EQ(run(0.0, false), inPlace);
  const std::vector<float> louder = run(6.0, false);
  double louderPower = 0.0, power = 0.0;
  for (size_t i = 256; i < 512; ++i) {
    louderPower += static_cast<double>(louder[i]) * louder[i];
    power += static_cast<double>(inPlace[i]) * inPlace[i];
  }
  EXPECT_NEAR(std::sqrt(louderPower / power), std::pow(10.0, 6.0 / 20.0), 1e-3);
}

TEST(ZEmbeddedEqualizer, UpdateBuildsWhatListeningAndHeldBandsAsk) {
  EqualizerRig rig(5);
  CreateHighPassParameters(rig.eq, &rig.host, ZString());
  rig.SetValue(*rig.eq.HighPassFrequency, 2.0);
  for (int32_t i = 0; i < 5; ++i) rig.Enable(i, 100.0 * (i + 1), 3.0, kEqBandPeak);
  rig.SetUp();

  rig.eq.Update();
  EXPECT_EQ(rig.eq.InstanceCount(), 5);
  EXPECT_TRUE(rig.eq.HighPassOn);
  EXPECT_FALSE(rig.eq.StereoDependent);

  rig.eq.AutoListenEnabled = true;
  rig.eq.ActiveBand = 3;
  rig.eq.Update();
  ASSERT_EQ(rig.eq.InstanceCount(), 1);
  EXPECT_NEAR(rig.eq.Instances[0].Chains[0].Sections[0].frequency, 400.0, 1e-9);
  EXPECT_FALSE(rig.eq.HighPassOn);
  rig.eq.AutoListenEnabled = false;
  rig.eq.ActiveBand = -1;

  rig.eq.Listening = true;
  rig.eq.ListenFrequency = 30000.0;
  rig.eq.Update();
  ASSERT_EQ(rig.eq.InstanceCount(), 1);
  EXPECT_FALSE(rig.eq.Instances[0].HasDynamics);
  EXPECT_FALSE(rig.eq.HasDynamicBands);
  EXPECT_EQ(rig.eq.Instances[0].Chains[0].DesignCase, EqDesignCase::BandPass);
  EXPECT_NEAR(rig.eq.Instances[0].Chains[0].Sections[0].frequency, 0.499 * 48000.0, 1e-9);
  rig.eq.Listening = false;

  rig.eq.Band(1).Right = false;
  rig.eq.Update();
  EXPECT_TRUE(rig.eq.StereoDependent);

  EXPECT_EQ(rig.eq.ShiftRatio, 1.0);
  rig.SetValue(rig.eq.Shift, 12.0);
  rig.eq.Update();
  EXPECT_EQ(rig.eq.ShiftRatio, 1.0);  // unnamed: no part in processing
  rig.Name(rig.eq.Shift, "Shift");
  rig.SetUp();
  rig.eq.Update();
  EXPECT_NEAR(rig.eq.ShiftRatio, 2.0, 1e-6);
}

TEST(ZEmbeddedEqualizerThreads, NeitherUpdateNorProcessWaitsForAHeldLock) {
  EqualizerRig rig(1);
  rig.Enable(0, 1000.0, 12.0, kEqBandPeak);
  rig.SetUp();
  rig.eq.Update();
  ASSERT_EQ(rig.eq.InstanceCount(), 1);

  std::atomic<int> stage{0};
  std::thread editor([&] {
    ZLockable& lock = rig.host.GetParameterListLock();
    lock.Lock(true, true, false);
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    lock.Unlock(true);
  });
  while (stage.load() != 1) std::this_thread::yield();

  rig.eq.Band(0).Enabled = false;
  rig.eq.UpdatePending = false;
  rig.eq.Update();
  EXPECT_EQ(rig.eq.InstanceCount(), 1);  // the last build stays
  EXPECT_TRUE(rig.eq.UpdatePending);     // and is tried again
  const std::vector<float> input = Noise(512, 7);
  Channels audio{input, input};
  std::vector<float*> pointers{audio[0].data(), audio[1].data()};
  rig.eq.Process(pointers.data(), pointers.data(), pointers.data(), 512, 2, nullptr);
  EXPECT_EQ(audio[0], input);  // passed by the bands

  stage = 2;
  editor.join();
  rig.eq.UpdatePending = false;
  rig.eq.Update();
  EXPECT_EQ(rig.eq.InstanceCount(), 0);
  EXPECT_FALSE(rig.eq.UpdatePending);
}

TEST(ZEmbeddedEqualizer, LongBlocksAndExternalStatesMatchShortBlocks) {
  ShapedEqualizer rig;
  EqShape& band = rig.eq.Band(1);
  band.Dynamics.Depth = -6.0;
  band.CommitApplied();
  rig.SetUp();
  const std::vector<float> input = Noise(6000, 3);
  Channels shortBlocks{input, input};
  rig.Run(shortBlocks, 64);

  rig.SetUp();
  ZEqChannelStateList external;
  external.Resize(rig.eq, 2);
  rig.eq.ReserveStates(external, 2);
  rig.eq.Update();
  external.ResizeAttached(rig.eq, 2);
  Channels longBlock{input, input};
  std::vector<float*> pointers{longBlock[0].data(), longBlock[1].data()};
  rig.eq.Process(pointers.data(), pointers.data(), pointers.data(), 6000, 2, &external);
  for (size_t i = 0; i < input.size(); ++i) ASSERT_NEAR(longBlock[0][i], shortBlocks[0][i], 1e-5) << i;
}

TEST(ZEmbeddedEqualizer, ProcessingKeepsTheStateStorageMadeAtSetUp) {
  EqualizerRig rig(16);
  for (int32_t b = 0; b < 16; ++b) {
    EqShape& band = rig.Enable(b, 40.0 * std::pow(1.5, b), b % 2 == 0 ? 5.0 : -4.0, kEqBandPeak);
    band.HarmonicsDepth = b % 4 == 0 ? 0.5 : 0.0;  // harmonic copies: more instances
    if (b % 3 == 1) band.Dynamics.Depth = -6.0;
    band.Order = 9;
  }
  rig.SetUp();
  ZEqChannelState& state = rig.eq.States[1];
  std::vector<const ZFilterState*> rows;
  for (const ZEqStateRow& row : state.InstanceStates) rows.push_back(row.Data());
  const size_t detectorRows = state.DetectorChainStates.size();
  const std::vector<float> input = Noise(3000, 11);
  Channels audio{input, input};
  rig.Run(audio, 1000);
  ASSERT_GT(rig.eq.InstanceCount(), 16);
  ASSERT_EQ(state.InstanceStates.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(state.InstanceStates[i].Data(), rows[i]) << i;
  EXPECT_EQ(state.DetectorChainStates.size(), detectorRows);
  for (float v : audio[1]) ASSERT_TRUE(std::isfinite(v));
}

// A band update runs on the audio thread before the block it changes: switching a dynamic band
// to any type, at the Q position that makes a band shelf its longest (two cascades of 19
// sections), must find its chains' sections and state rows in place.
TEST(ZEmbeddedEqualizer, RedesignsOfEveryBandTypeInABlockAllocateNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  EqualizerRig rig(1);
  rig.Enable(0, 1000.0, 3.0, kEqBandPeak).Dynamics.Depth = -6.0;
  rig.SetUp();
  const std::vector<float> input = Noise(512, 5);
  Channels audio{input, input};
  float* pointers[2] = {audio[0].data(), audio[1].data()};
  const auto block = [&] {
    if (rig.eq.UpdatePending.exchange(false)) rig.eq.Update();
    rig.eq.Process(pointers, pointers, pointers, 512, 2, nullptr);
  };
  block();
  int32_t longest = 0;
  for (int32_t type = 0; type < kEqBandTypeCount; ++type) {
    for (const double link : {1.0, 0.5}) {
      EqShape& band = rig.Enable(0, 1000.0, 3.0, type);
      band.Q = 0.001;
      band.Order = 9;
      band.Dynamics.LinkChannels = link;
      band.CommitApplied();
      const ZAllocationCounter counter;
      block();
      block();
      EXPECT_EQ(counter.Count(), 0) << EqShape::TypeName(type) << " link " << link;
      longest = std::max(longest, rig.eq.Instances[0].Chains[0].SectionCount);
    }
  }
  EXPECT_EQ(longest, ZEqFilterChain::kMaxSections);
  for (float v : audio[1]) ASSERT_TRUE(std::isfinite(v));
}


// Each band designs into a spare that the engine's instances share and swaps it in, so sections
// and the pairs kept with them pass from band to band over updates: after many updates the
// output is bit for bit that of an engine set up with the last designs alone.
TEST(ZEmbeddedEqualizer, BandsRedesignedThroughTheSharedSpareSoundAsIfDesignedOnce) {
  constexpr int32_t kTypes[] = {kEqBandBandShelfHO, kEqBandPeak, kEqBandHighSlope,
                                kEqBandLowShelfHO, kEqBandNotch, kEqBandLowSlope};
  const auto design = [&](EqualizerRig& rig, int32_t round) {
    for (int32_t b = 0; b < 4; ++b) {
      EqShape& band = rig.Enable(b, 80.0 * std::pow(3.0, b), b % 2 == 0 ? 4.0 : -5.0,
                                 kTypes[(b + round) % 6]);
      band.Order = (b + round) % 10;
      band.Q = 0.2 + 0.15 * ((b + round) % 5);
      // One band on one channel only: neighbouring sections then take turns in a shared room.
      band.Left = b != 1;
      band.CommitApplied();
    }
  };
  const auto settle = [](EqualizerRig& rig) {
    Channels audio{Noise(512, 21), Noise(512, 22)};
    rig.Run(audio);
    for (int32_t c = 0; c < rig.eq.States.Count(); ++c) rig.eq.ResetChannelState(rig.eq.States[c]);
  };
  EqualizerRig churned(4), once(4);
  design(churned, 1);
  churned.SetUp();
  for (int32_t round = 1; round <= 7; ++round) {
    design(churned, round);
    Channels audio{Noise(700, round), Noise(700, round + 10)};
    churned.Run(audio, 256);
  }
  design(churned, 0);
  settle(churned);
  design(once, 0);
  once.SetUp();
  settle(once);
  const std::vector<float> input = Noise(2000, 23);
  Channels a{input, input}, b{input, input};
  churned.Run(a, 500);
  once.Run(b, 500);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < input.size(); ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(a[c][i]), std::bit_cast<uint32_t>(b[c][i])) << c << ", " << i;
}

// The set-up makes one instance per band; a band's harmonic copies switched on inside a block
// find no instances made for them: that block allocates nothing and keeps the last build, and
// the deferred growth builds what a set-up with the copies builds.
TEST(ZEmbeddedEqualizer, HarmonicCopiesSwitchedOnInABlockWaitForTheDeferredGrowth) {
  const auto harmonics = [](EqualizerRig& rig) {
    // 1, 2, 4, 8 and 16 kHz at 48 kHz: five instances.
    rig.eq.Band(0).HarmonicsDepth = 0.5;
    rig.eq.UpdatePending = true;
  };
  EqualizerRig grown(2);
  // Offline the growth waits for the render's thread: no timer tick runs it under the test.
  grown.host.SetRunFlags(ZAudioPluginBase::kRunOffline);
  grown.Enable(0, 1000.0, 6.0, kEqBandPeak);
  grown.SetUp();
  const std::vector<float> input = Noise(512, 9);
  Channels audio{input, input};
  grown.Run(audio);
  ASSERT_EQ(grown.eq.InstanceCount(), 1);
  harmonics(grown);
  {
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    if (grown.eq.UpdatePending.exchange(false)) grown.eq.Update();
    grown.eq.Process(pointers, pointers, pointers, 512, 2, nullptr);
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
  }
  EXPECT_EQ(grown.eq.InstanceCount(), 1);
  EXPECT_TRUE(grown.eq.UpdatePending.load());
  grown.eq.RunPendingGrowth();
  EXPECT_EQ(grown.eq.InstanceCount(), 5);

  EqualizerRig direct(2);
  direct.Enable(0, 1000.0, 6.0, kEqBandPeak);
  harmonics(direct);
  direct.SetUp();
  ASSERT_EQ(direct.eq.InstanceCount(), 5);
  const double frequencies[] = {1000.0, 3000.0, 8000.0, 16000.0};
  double a[4], b[4];
  grown.eq.ResponseDb(frequencies, a, 4, 0);
  direct.eq.ResponseDb(frequencies, b, 4, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]) << frequencies[i];
  grown.Run(audio);
  for (float v : audio[0]) ASSERT_TRUE(std::isfinite(v));
}

// A dynamic band's shifted gain shape is copied for its curve at each band update, which runs on
// the audio thread before a block: the copy takes point records reserved beforehand. A shape
// grown past them inside a block keeps the last build and waits for the deferred growth, which
// builds what a set-up with that shape builds.
TEST(ZEmbeddedEqualizer, AGainShapeRebuiltInABlockAllocatesNothing) {
  if (!ZRealtimeWatchdog::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  const auto shaped = [](EqualizerRig& rig, int32_t points) {
    EqBandDynamics& d = rig.Enable(0, 1000.0, 3.0, kEqBandPeak).Dynamics;
    d.Depth = -6.0;
    d.GainShapeEnabled = true;
    d.GainShapeShift = 0.1;
    d.GainShapeScale = 0.8;
    d.GainShape.RemoveAllPoints();
    for (int32_t i = 0; i < points; ++i)
      d.GainShape.AddPoint(i / (points - 1.0), (i % 2) * 0.5 + 0.25, 1, 0.0);
    rig.eq.Band(0).CommitApplied();
  };
  EqualizerRig rig(1);
  // Offline the growth waits for the render's thread: no timer tick runs it under the test.
  rig.host.SetRunFlags(ZAudioPluginBase::kRunOffline);
  shaped(rig, 3);
  rig.SetUp();
  const std::vector<float> input = Noise(512, 3);
  Channels audio{input, input};
  rig.Run(audio);
  const auto block = [&] {
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    const ZRealtimeWatchdog watchdog;
    {
      const ZAudioThreadScope inBlock;
      if (rig.eq.UpdatePending.exchange(false)) rig.eq.Update();
      rig.eq.Process(pointers, pointers, pointers, 512, 2, nullptr);
    }
    return watchdog.Report();
  };
  EqBandDynamics& d = rig.eq.Band(0).Dynamics;
  d.GainShapeShift = 0.2;
  rig.eq.Band(0).CommitApplied();
  rig.eq.UpdatePending = true;
  EXPECT_EQ(block(), "");
  EXPECT_FALSE(rig.eq.UpdatePending.load());

  shaped(rig, 40);
  EXPECT_EQ(block(), "");
  EXPECT_TRUE(rig.eq.UpdatePending.load());
  rig.eq.RunPendingGrowth();
  EqualizerRig direct(1);
  shaped(direct, 40);
  direct.SetUp();
  for (const double x : {0.0, 0.3, 0.55, 1.0}) {
    EXPECT_EQ(rig.eq.Instances[0].GainShapeCurve.Evaluate(x),
              direct.eq.Instances[0].GainShapeCurve.Evaluate(x))
        << x;
  }
}

}  // namespace
