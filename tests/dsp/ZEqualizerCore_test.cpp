// Band records becoming run-time instances: the gain curve, the frequency clamp, automatic
// detector times, harmonic series, listening, the instance set-up and the instance lists.

#include "dsp/eq/ZEqualizerCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "dsp/eq/EqShape.h"

namespace {

constexpr double kLog1kHz = 3.0;

struct EqCoreFixture : ::testing::Test {
  EqCoreFixture() {
    core.SampleRate = 48000.0;
    core.Channels = 2;
    core.ReserveInstances(2);
  }
  int32_t Build(EqShape& band, bool* dynamic = nullptr) {
    core.BeginBandInstances();
    const bool result = core.AddBandInstances(band, 1.0f);
    core.EndBandInstances();
    if (dynamic != nullptr) *dynamic = result;
    return core.InstanceCount();
  }
  // The attack coefficient a detector gets for a time, configured the same way.
  double AttackCoefficientOf(double seconds) {
    ZFollowerSettings s;
    s.SetDefaults();
    s.SampleRate = 48000.0;
    s.Attack = seconds;
    ZEnvelopeFollower follower;
    follower.Configure(s);
    return follower.AttackCoefficient;
  }
  ZEqualizerCore core;
};

TEST_F(EqCoreFixture, TheGainCurveBendsSmallGainsAndKeepsTheEnds) {
  struct Case {
    double c, in, out;
  } cases[] = {{0.5, 6.0, 3.046875}, {-0.5, 6.0, 11.203125}, {-0.5, -6.0, -11.203125},
               {0.5, 24.0, 24.0},    {-0.5, -24.0, -24.0},   {0.0, 6.0, 6.0},
               {0.7, 0.0, 0.0}};
  for (const Case& c : cases) {
    core.NonlinearGainValue = c.c;
    EXPECT_NEAR(core.CurveGain(c.in, 1.0f), c.out, 1e-12) << c.c << " " << c.in;
  }
}

TEST_F(EqCoreFixture, SilentBandsMakeNothingUnlessListenedToOrGainFree) {
  EqShape peak;
  peak.X = peak.AppliedX = kLog1kHz;
  bool dynamic = true;
  EXPECT_EQ(Build(peak, &dynamic), 0);
  EXPECT_FALSE(dynamic);

  core.AutoListenEnabled = true;
  core.ActiveBand = 0;
  EXPECT_EQ(Build(peak), 1);
  EXPECT_TRUE(core.Instances[0].IsListen);
  core.AutoListenEnabled = false;

  EqShape lowPass;
  lowPass.Type = kEqBandLowPass;
  lowPass.AppliedX = kLog1kHz;
  lowPass.Dynamics.Depth = lowPass.AppliedDepth = 6.0;
  EXPECT_EQ(Build(lowPass, &dynamic), 1);
  EXPECT_FALSE(dynamic);
  EXPECT_EQ(core.Detectors.Count(), 0);
  EXPECT_FALSE(core.Instances[0].HasDynamics);
  EXPECT_EQ(core.Instances[0].DynamicGain, 0.0);
}

TEST_F(EqCoreFixture, FrequenciesAreClampedAndDetectorTimesDerivedFromThem) {
  struct Case {
    int32_t type;
    double hz, built, attack;
  } cases[] = {{kEqBandPeak, 15.0, 20.0, 0.025},
               {kEqBandPeak, 30000.0, 23999.0, 0.001},
               {kEqBandPeak, 100.0, 100.0, 0.01},
               {kEqBandLowShelf, 100.0, 100.0, 0.02},
               {kEqBandLowSlope, 5000.0, 5000.0, 0.001}};
  for (const Case& c : cases) {
    EqShape band;
    band.Type = c.type;
    band.AppliedX = std::log10(c.hz);
    band.AppliedY = 3.0;
    band.Dynamics.Depth = band.AppliedDepth = -6.0;
    bool dynamic = false;
    ASSERT_EQ(Build(band, &dynamic), 1);
    EXPECT_TRUE(dynamic);
    // A slope's shelves end at the band frequency.
    const ZEqFilterChain& chain = core.Instances[0].Chains[0];
    EXPECT_NEAR(chain.Sections[chain.SectionCount - 1].frequency, c.built, 1e-9) << c.hz;
    const ZEnvelopeFollower& detector = core.Detectors[0];
    EXPECT_DOUBLE_EQ(detector.AttackCoefficient, AttackCoefficientOf(c.attack)) << c.hz;
    EXPECT_EQ(detector.ReleaseTimeMode, kReleaseOpto);
    EXPECT_EQ(core.Instances[0].Source, &band);
  }
}

TEST_F(EqCoreFixture, HarmonicSeriesFollowTheirGainsIntervalsAndSwitches) {
  EqShape band;
  band.AppliedX = kLog1kHz;
  band.AppliedY = 12.0;
  band.Dynamics.Enabled = false;
  band.HarmonicsDepth = 0.5;
  band.HarmonicsLinear = true;
  // 12 dB halving: the 15th copy (0.00073 dB) ends the series.
  ASSERT_EQ(Build(band), 14);
  double q = EqQOfPosition(band.AppliedQ);
  for (int32_t i = 0; i < 14; ++i) {
    const ZFilter& section = core.Instances[i].Chains[0].Sections[0];
    EXPECT_NEAR(section.frequency, 1000.0 * (i + 1), 1e-9) << i;
    EXPECT_NEAR(core.Instances[i].Gain, 12.0 * std::pow(0.5, i), 1e-12) << i;
    EXPECT_NEAR(section.q, q, 1e-9) << i;
    q = 0.9 * q + 2.0;
  }
  // At 2 kHz with depth 1 the series ends at 22 kHz: 24 kHz reaches half the rate.
  band.AppliedX = std::log10(2000.0);
  band.HarmonicsDepth = 1.0;
  ASSERT_EQ(Build(band), 11);
  EXPECT_NEAR(core.Instances[10].Chains[0].Sections[0].frequency, 22000.0, 1e-9);

  // A fifth apart, geometric; a switched-off copy still advances frequency and gain.
  band.AppliedX = std::log10(100.0);
  band.HarmonicsLinear = false;
  band.HarmonicsSemitones = 7.0;
  band.HarmonicsDepth = 0.5;
  band.HarmonicsMaxCount = 3;
  band.HarmonicEnabled[1] = false;
  ASSERT_EQ(Build(band), 3);
  const double fifth = std::pow(2.0, 7.0 / 12.0);
  EXPECT_NEAR(core.Instances[1].Chains[0].Sections[0].frequency, 100.0 * fifth, 1e-9);
  EXPECT_NEAR(core.Instances[2].Chains[0].Sections[0].frequency, 100.0 * std::pow(fifth, 3), 1e-9);
  EXPECT_NEAR(core.Instances[2].Gain, 12.0 / 8.0, 1e-12);

  // A maximum of 40 copies is 16.
  band.HarmonicEnabled[1] = true;
  band.HarmonicsSemitones = 1.0;
  band.HarmonicsDepth = 1.0;
  band.HarmonicsMaxCount = 40;
  EXPECT_EQ(Build(band), 17);
  // A stored count below 0 still leaves the fundamental.
  band.HarmonicsMaxCount = -5;
  EXPECT_EQ(Build(band), 1);
}

TEST_F(EqCoreFixture, RebuildsReuseInstancesAndKeepTheGainRows) {
  EqShape band;
  band.AppliedX = kLog1kHz;
  band.AppliedY = 6.0;
  band.Dynamics.Depth = band.AppliedDepth = 4.0;
  band.HarmonicsDepth = 0.5;
  band.HarmonicsMaxCount = 2;
  ASSERT_EQ(Build(band), 3);
  const int32_t constructed = core.Instances.Constructed();
  const ZEqBand* first = &core.Instances[0];
  core.InstanceGains.Row(1)[0] = 2.5;
  core.InstanceGains.Row(1)[1] = 1.5;
  core.Processed = true;
  ASSERT_EQ(Build(band), 3);
  EXPECT_EQ(core.Instances.Constructed(), constructed);
  EXPECT_EQ(&core.Instances[0], first);
  EXPECT_EQ(core.InstanceGains.Row(1)[0], 2.5);
  // A processed engine starts each chain at its kept gain.
  EXPECT_NEAR(core.Instances[1].Chains[0].Sections[0].gain, 2.5, 1e-12);
  EXPECT_EQ(core.Instances[1].Gain, 3.0);

  // The lists: truncation beyond the count changes nothing, a negative one empties.
  core.Instances.Truncate(7);
  EXPECT_EQ(core.Instances.Count(), 3);
  core.Instances.Resize(2);
  EXPECT_EQ(core.Instances.Count(), 2);
  core.Instances.Truncate(-1);
  EXPECT_EQ(core.Instances.Count(), 0);
  EXPECT_EQ(core.Instances.Constructed(), constructed);
}

TEST(ZEqBand, SetupDerivesDynamicsDetectorAndChains) {
  EqShape band;
  EqBandDynamics& d = band.Dynamics;
  d.Owner = &band;
  ZEqBandSetup s;
  s.Gain = 6.0;
  s.Frequency = s.DetectorFrequency = 1000.0;
  s.SampleRate = 48000.0;
  s.Q = s.DetectorQ = 2.0;
  s.QPosition = s.DetectorQPosition = 0.5;
  s.DynamicGain = 0.00005;
  ZEqBand instance;
  ZEqFilterChain spare;
  instance.Setup(d, kEqBandPeak, s, spare);
  EXPECT_FALSE(instance.HasDynamics);
  EXPECT_EQ(instance.ChainCount, 1);

  // Half-linked stereo: two chains, each starting at its kept gain.
  const double kept[2] = {1.0, -2.0};
  s.DynamicGain = 6.0;
  s.StartGain = 1.0;
  s.ChannelStartGains = kept;
  d.LinkChannels = 0.5;
  instance.Setup(d, kEqBandPeak, s, spare);
  ASSERT_EQ(instance.ChainCount, 2);
  EXPECT_EQ(instance.Chains[1].Sections[0].gain, -2.0);
  EXPECT_NEAR(instance.DynamicRange, 6.0 * 2.0 * std::sqrt(2.0), 1e-12);
  EXPECT_EQ(instance.DetectorChain.SectionCount, 1);

  // Entire spectrum: no isolation, no type factor; the detector band-pass still counts.
  ZEqBand whole;
  d.Mode = kEqDynamicsEntireSpectrum;
  d.BandPassEnabled = true;
  d.HighPass = std::log10(40.0);
  whole.Setup(d, kEqBandPeak, s, spare);
  EXPECT_EQ(whole.DetectorChain.SectionCount, 0);
  EXPECT_TRUE(whole.DetectorHighPassEnabled);
  EXPECT_FALSE(whole.DetectorLowPassEnabled);
  EXPECT_NEAR(whole.DynamicRange, 6.0 * (0.45 * std::log10(40.0) + 0.41453650195120839), 1e-12);
  d.HighPass = EqBandDynamics::kLog20Hz;
  whole.Setup(d, kEqBandPeak, s, spare);
  EXPECT_FALSE(whole.DetectorHighPassEnabled);

  // Logarithmic thresholds are clamped before the logarithm.
  d.Shape = kEqShapeLogarithmic;
  for (const double threshold : {1.0, 0.0}) {
    d.Threshold = threshold;
    whole.Setup(d, kEqBandPeak, s, spare);
    EXPECT_FLOAT_EQ(whole.Threshold, static_cast<float>(std::log(threshold > 0 ? 0.99999 : 1e-10)));
  }

  // A stored detector delay of any size saturates into the sample count.
  for (const auto& [seconds, samples] : {std::pair{0.001, 48}, std::pair{1e300, 2147483647},
                                         std::pair{-1.0, 0}, std::pair{std::nan(""), 0}}) {
    d.DetectorDelay = seconds;
    whole.Setup(d, kEqBandPeak, s, spare);
    EXPECT_EQ(whole.DetectorDelay, samples) << seconds;
  }

  // The transient window's calibration at its default length.
  d.Transient = 0.5;
  whole.Setup(d, kEqBandPeak, s, spare);
  EXPECT_NEAR(whole.TransientCalibration, 0.0076460762, 1e-9);
  EXPECT_EQ(whole.TransientSmoothers[0].GetLength(), 480);

  // An unshifted gain shape is rendered as it stands, its revision untouched.
  d.GainShapeEnabled = true;
  const int32_t revision = d.GainShape.GetRevision();
  whole.Setup(d, kEqBandPeak, s, spare);
  EXPECT_EQ(d.GainShape.GetRevision(), revision);
  EXPECT_GT(whole.GainShapeCurve.GetSegmentCount(), 0);
  d.GainShapeScale = 2.0;
  whole.Setup(d, kEqBandPeak, s, spare);
  EXPECT_EQ(d.GainShape.GetRevision(), revision + 1);
  EXPECT_NEAR(whole.GainShapeCurve.Evaluate(whole.GainShapeCurve.GetMaxX()), 2.0, 1e-9);
}

TEST(ZEqBand, ADesignThatCannotBeEvaluatedKeepsThePreviousOne) {
  ZEqBand instance;
  ZEqFilterChain spare;
  instance.SetupFixed(EqDesignCase::LowSlope, 6.0, 30.0, 48000.0, 1.0, 0.5, 0, spare);
  const int32_t sections = instance.Chains[0].SectionCount;
  const double b0 = instance.Chains[0].Sections[0].b0;
  // At an infinite rate every shelf has its poles at z = 1, where the slope's level is read.
  instance.SetupFixed(EqDesignCase::LowSlope, 6.0, 30.0, INFINITY, 1.0, 0.5, 0, spare);
  EXPECT_EQ(instance.Chains[0].SectionCount, sections);
  EXPECT_EQ(instance.Chains[0].Sections[0].b0, b0);
  EXPECT_EQ(instance.Chains[0].Sections[0].sampleRate, 48000.0);
}

}  // namespace
