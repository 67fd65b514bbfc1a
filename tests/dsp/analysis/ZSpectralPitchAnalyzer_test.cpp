#include "dsp/analysis/ZSpectralPitchAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBins = 8192;

double Semitones(double ratio) { return 12.0 * std::log2(ratio); }

// A hand-built frame: isolated magnitude spikes at chosen bins, each with its own frequency.
struct SpikeFrame {
  std::vector<float> m = std::vector<float>(kBins, 0.0f);
  std::vector<double> f = std::vector<double>(kBins, 0.0);
  int32_t next = 4;

  // The next free bin (three apart, so every spike is a strict peak) holds frequency hz.
  void Add(double hz, float magnitude = 100.0f) {
    m[static_cast<size_t>(next)] = magnitude;
    f[static_cast<size_t>(next)] = hz;
    next += 3;
  }
  // The first count harmonics of fundamental, each detuned by its own semitone offset.
  void AddSeries(double fundamental, std::initializer_list<double> detune) {
    int32_t k = 1;
    for (double d : detune) Add(k++ * fundamental * std::exp2(d / 12.0));
  }
};

struct Analyzer {
  ZSpectralPitchAnalyzer a;

  // Only the given string sounds: the others are unused.
  explicit Analyzer(int32_t string = -1, int32_t note = 0, int32_t harmonics = 4) {
    ZPitchDetectionSettings& s = a.GetSettings();
    if (string >= 0) {
      for (auto& n : s.Notes) n = -1;
      s.Notes[static_cast<size_t>(string)] = note;
    }
    s.HarmonicCount = harmonics;
    a.UpdateTargets();
    a.SetSampleRate(kRate);
  }
  ZPolyTunerFrame Run(const SpikeFrame& frame) {
    a.AnalysePeaks(frame.m.data(), frame.f.data(), kBins);
    return a.ReadResults();
  }
};

std::vector<float> Chord(std::initializer_list<double> fundamentals, int harmonics, int n) {
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  for (double f0 : fundamentals)
    for (int k = 1; k <= harmonics; ++k)
      for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] +=
            static_cast<float>(0.1 / k * std::sin(2 * std::numbers::pi * k * f0 * i / kRate));
  return x;
}

}  // namespace

TEST(ZSpectralPitchAnalyzer, TargetsAndFrameSizeFollowTheRecordAndRate) {
  ZSpectralPitchAnalyzer a;
  const double expected[] = {-1, 82.407, 110.0, 146.832, 195.998, 246.942, 329.628, -1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(a.GetTarget(i), expected[i], 0.001) << i;
  a.GetSettings().BaseFrequency = 432.0;
  a.GetSettings().Notes[7] = 69;
  a.UpdateTargets();
  EXPECT_DOUBLE_EQ(a.GetTarget(7), 432.0);

  const struct {
    double rate;
    int32_t size;
  } sizes[] = {{48000, 16384}, {44100, 16384}, {96000, 32768}, {22050, 8192}};
  for (const auto& c : sizes) {
    a.SetSampleRate(c.rate);
    EXPECT_EQ(a.GetSize(), c.size) << c.rate;
    EXPECT_EQ(a.GetHop(), c.size / 8);
  }
}

TEST(ZSpectralPitchAnalyzer, FindsTheA2SeriesInARealSignalAndNotE2) {
  Analyzer t;
  const std::vector<float> x = Chord({110.0}, 4, 16384 + 4 * 2048);
  t.a.Feed(x.data(), static_cast<int32_t>(x.size()));
  const ZPolyTunerFrame r = t.a.ReadResults();
  EXPECT_TRUE(r.detected[2]);
  EXPECT_NEAR(r.deviation[2], 0.0, 0.01);
  EXPECT_FALSE(r.detected[1]);
}

// Six strings sounding at once, each detuned by its own amount: every string is found and
// shows its detuning.
TEST(ZSpectralPitchAnalyzer, MeasuresEachStringOfAChord) {
  Analyzer t;
  const double cents[] = {0, -20, 12, 30, -8, 25, -35, 0};
  std::vector<double> fundamentals;
  for (int i = 1; i <= 6; ++i) fundamentals.push_back(t.a.GetTarget(i) * std::exp2(cents[i] / 1200.0));
  std::vector<float> x(16384 + 6 * 2048, 0.0f);
  for (double f0 : fundamentals) {
    const std::vector<float> one = Chord({f0}, 4, static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) x[i] += one[i];
  }
  t.a.Feed(x.data(), static_cast<int32_t>(x.size()));
  const ZPolyTunerFrame r = t.a.ReadResults();
  for (int i = 1; i <= 6; ++i) {
    EXPECT_TRUE(r.detected[static_cast<size_t>(i)]) << i;
    EXPECT_NEAR(r.deviation[static_cast<size_t>(i)] * 100.0, cents[i], 2.0) << i;
  }
  EXPECT_FALSE(r.detected[0]);
  EXPECT_FALSE(r.detected[7]);
}

// Strings from the fourth on are searched by their H-th harmonic within a semitone.
TEST(ZSpectralPitchAnalyzer, SearchesD3ByItsFourthHarmonicWithinASemitone) {
  const struct {
    double fourth;
    bool detected;
  } cases[] = {{554.5, true}, {554.2, false}, {622.1, true}, {622.4, false}, {587.33, true}};
  for (const auto& c : cases) {
    Analyzer t(3, 50);
    SpikeFrame frame;
    for (int k = 1; k <= 4; ++k) frame.Add(k * c.fourth / 4.0);
    t.Run(frame);  // the second of two agreeing detections is shown
    const ZPolyTunerFrame r = t.Run(frame);
    EXPECT_EQ(r.detected[3], c.detected) << c.fourth;
    if (c.detected) {
      EXPECT_NEAR(r.deviation[3], Semitones(c.fourth / 4.0 / t.a.GetTarget(3)), 1e-9);
    }
  }
}

TEST(ZSpectralPitchAnalyzer, WeakOrSparseFramesClearTheFlagsAndKeepTheDeviations) {
  Analyzer t(2, 45);
  SpikeFrame strong;
  strong.AddSeries(110.0, {0.02, 0.02, 0.02, 0.02});
  ASSERT_TRUE(t.Run(strong).detected[2]);
  EXPECT_NEAR(t.a.ReadResults().deviation[2], 0.02, 1e-9);

  SpikeFrame weak;
  for (int k = 1; k <= 4; ++k) weak.Add(k * 110.0, 9.9f);
  ZPolyTunerFrame r = t.Run(weak);
  EXPECT_FALSE(r.detected[2]);
  EXPECT_NEAR(r.deviation[2], 0.02, 1e-9);

  SpikeFrame sparse;  // fewer records than harmonics
  sparse.Add(110.0);
  sparse.Add(220.0);
  sparse.Add(330.0);
  ASSERT_TRUE(t.Run(strong).detected[2]);
  EXPECT_FALSE(t.Run(sparse).detected[2]);
}

TEST(ZSpectralPitchAnalyzer, ShowsADeviationOnlyWhenTwoDetectionsAgree) {
  Analyzer t(2, 45, 1);
  const double measured[] = {0.03, 0.25, 0.27};
  const double shown[] = {0.03, 0.03, 0.27};
  for (int i = 0; i < 3; ++i) {
    SpikeFrame frame;
    frame.Add(110.0 * std::exp2(measured[i] / 12.0));
    EXPECT_NEAR(t.Run(frame).deviation[2], shown[i], 1e-9) << i;
  }
}

TEST(ZSpectralPitchAnalyzer, TakesTheMiddleOrUpperMiddleHarmonicEstimate) {
  const struct {
    int32_t h;
    std::vector<double> detune;
    double median;
  } cases[] = {{4, {0.3, -0.2, 0.1, -0.1}, 0.1}, {3, {0.4, 0.0, -0.2}, 0.0}, {1, {-0.07}, -0.07}};
  for (const auto& c : cases) {
    Analyzer t(2, 45, c.h);
    SpikeFrame frame;
    int32_t k = 1;
    for (double d : c.detune) frame.Add(k++ * 110.0 * std::exp2(d / 12.0));
    // The first detection after a new analyser differs from 0 by less than a tenth only for
    // small medians: run twice so the shown value is the second, agreeing, measurement.
    t.Run(frame);
    const ZPolyTunerFrame r = t.Run(frame);
    EXPECT_TRUE(r.detected[2]) << c.h;
    EXPECT_NEAR(r.deviation[2], c.median, 1e-9) << c.h;
  }
}

TEST(ZSpectralPitchAnalyzer, UsesOnlyTheLowest256Peaks) {
  for (const int32_t position : {200, 280}) {
    Analyzer t(2, 45, 1);
    SpikeFrame frame;
    // Ascending like the bins they come from: below A2's window, A2, then above it.
    for (int32_t p = 0; p < 300; ++p)
      frame.Add(p < position ? 20.0 + 0.25 * p : p == position ? 110.0 : 2000.0 + p);
    EXPECT_EQ(t.Run(frame).detected[2], position < 256) << position;
  }
}

TEST(ZSpectralPitchAnalyzer, ClampsAnOutOfRangeHarmonicCount) {
  for (const int32_t h : {0, 40}) {
    Analyzer t(2, 45, h);
    SpikeFrame frame;
    for (int k = 1; k <= 12; ++k) frame.Add(k * 110.0);
    EXPECT_TRUE(t.Run(frame).detected[2]) << h;
  }
}

TEST(ZSpectralPitchAnalyzer, LaterStringsPreferPeaksEarlierOnesDidNotTake) {
  // E2 and E3 share every other partial; E3 is found through the peaks E2 left.
  Analyzer t;
  ZPitchDetectionSettings& s = t.a.GetSettings();
  for (auto& n : s.Notes) n = -1;
  s.Notes[1] = 40;
  s.Notes[2] = 52;
  s.HarmonicCount = 2;
  t.a.UpdateTargets();
  SpikeFrame frame;
  frame.AddSeries(t.a.GetTarget(1), {0.0, 0.0, 0.0, 0.0});
  const ZPolyTunerFrame r = t.Run(frame);
  EXPECT_TRUE(r.detected[1]);
  EXPECT_TRUE(r.detected[2]);
}
