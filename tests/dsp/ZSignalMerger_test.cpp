#include "dsp/blocks/ZSignalMerger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/DspTestSignals.h"

namespace {

constexpr double kMergerPi = std::numbers::pi;
constexpr double kMergerRate = 44100.0;

std::vector<float> MergerSine(double hz, int n, double phase = 0.0) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2 * kMergerPi * hz * i / kMergerRate + phase));
  return x;
}

// ProjectedAmplitude of the hz component of x[from .. to), by projection.
double ProjectedAmplitude(const std::vector<float>& x, double hz, int from, int to) {
  double re = 0, im = 0;
  for (int i = from; i < to; ++i) {
    re += x[i] * std::cos(2 * kMergerPi * hz * i / kMergerRate);
    im += x[i] * std::sin(2 * kMergerPi * hz * i / kMergerRate);
  }
  return 2 * std::hypot(re, im) / (to - from);
}

// One mono merge with constant depth and dry/wet; returns the new mix.
std::vector<float> MergeMono(ZSignalMerger& merger, std::vector<float> x, std::vector<float> m,
                             double dryWet, double depth) {
  float* in[] = {x.data()};
  float* mix[] = {m.data()};
  merger.Merge(in, mix, static_cast<int32_t>(m.size()), dryWet, 0.0, false, depth, 0.0, false);
  return m;
}

ZSignalMerger Merger(int mode, bool highQuality = false) {
  ZSignalMerger merger;
  merger.Setup(1, kMergerRate, mode, ZSignalMerger::MaxDelaySamples(kMergerRate), highQuality);
  return merger;
}

TEST(ZSignalMerger, DryWetAddsFadesOrReplaces) {
  const std::vector<float> x = Noise(300, 1), m = Noise(300, 2);
  ZSignalMerger merger = Merger(ZSignalMerger::Mix);
  EXPECT_EQ(MergeMono(merger, x, m, 0.0, 1.0), m);
  EXPECT_EQ(MergeMono(merger, x, m, 2.0, 1.0), x);
  const std::vector<float> sum = MergeMono(merger, x, m, 1.0, 1.0);
  const std::vector<float> faded = MergeMono(merger, x, m, 1.5, 1.0);
  const std::vector<float> negative = MergeMono(merger, x, m, -0.25, 1.0);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(sum[i], m[i] + x[i]);
    ASSERT_NEAR(faded[i], 0.5 * m[i] + x[i], 1e-6);
    ASSERT_NEAR(negative[i], m[i] - 0.25 * x[i], 1e-6);
  }
}

// 3000 samples go as chunks of 1024, 1024 and 952 with the ramps running on across them.
TEST(ZSignalMerger, RampsContinueAcrossChunks) {
  std::vector<float> x = Noise(3000, 3), m = Noise(3000, 4);
  const std::vector<float> m0 = m;
  ZSignalMerger merger = Merger(ZSignalMerger::RingModulation);
  float* in[] = {x.data()};
  float* mix[] = {m.data()};
  merger.Merge(in, mix, 3000, -0.2, 0.0007, true, 1.0, 0.0, false);
  for (int i = 0; i < 3000; ++i) {
    const double w = -0.2 + 0.0007 * i;
    const double expected = std::min(2 - std::fabs(w), 1.0) * m0[i] +
                            std::clamp(w, -1.0, 1.0) * (double{m0[i]} * x[i]);
    ASSERT_NEAR(m[i], expected, 1e-5) << i;
  }
}

TEST(ZSignalMerger, MaximisationAndRingModulationArePerSample) {
  const std::vector<float> x = Noise(500, 5), m = Noise(500, 6);
  ZSignalMerger ring = Merger(ZSignalMerger::RingModulation);
  ZSignalMerger max = Merger(ZSignalMerger::Maximization);
  const std::vector<float> product = MergeMono(ring, x, m, 2.0, 1.0);
  const std::vector<float> larger = MergeMono(max, x, m, 2.0, 1.0);
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(product[i], m[i] * x[i]);
    ASSERT_EQ(larger[i], std::max(m[i], x[i]));
  }
}

// With depth 0 the mix comes back late by the reader's lag alone; with a silent input and
// depth g, later by D·g more.
TEST(ZSignalMerger, FrequencyModulationDelaysTheMix) {
  const int n = 3000;
  const std::vector<float> m = MergerSine(441.0, n, 0.3);
  const int32_t d = ZSignalMerger::MaxDelaySamples(kMergerRate);
  EXPECT_EQ(d, 441);
  for (bool hq : {false, true}) {
    const int lag = hq ? 19 : 2;
    ZSignalMerger a = Merger(ZSignalMerger::FrequencyModulation, hq);
    const std::vector<float> y = MergeMono(a, Noise(n, 9), m, 2.0, 0.0);
    for (int i = lag + 40; i < n; ++i) ASSERT_NEAR(y[i], m[i - lag], 1e-5) << hq << " " << i;

    ZSignalMerger b = Merger(ZSignalMerger::FrequencyModulation, hq);
    const double g = 10.25 / d;
    const std::vector<float> z = MergeMono(b, std::vector<float>(n, 0.0f), m, 2.0, g);
    for (int i = 100; i < n; ++i) {
      const double expected = std::sin(2 * kMergerPi * 441.0 * (i - lag - 10.25) / kMergerRate + 0.3);
      ASSERT_NEAR(z[i], expected, hq ? 2e-4 : 2e-3) << hq << " " << i;
    }
    ZSignalMerger c = Merger(ZSignalMerger::FrequencyModulationAbs, hq);
    const std::vector<float> full = MergeMono(c, std::vector<float>(n, -1.0f), m, 2.0, 0.5);
    for (int i = 2 * d; i < n; ++i) ASSERT_NEAR(full[i], m[i - lag - d], 1e-5) << hq << " " << i;
  }
}

TEST(ZSignalMerger, FrequencyShiftKeepsOneSideband) {
  const int n = 16384;
  ZSignalMerger merger = Merger(ZSignalMerger::FrequencyShift);
  const std::vector<float> y = MergeMono(merger, MergerSine(100.0, n), MergerSine(1000.0, n), 2.0, 1.0);
  const double upper = ProjectedAmplitude(y, 1100.0, 4410, n);
  const double lower = ProjectedAmplitude(y, 900.0, 4410, n);
  EXPECT_NEAR(upper, 1.0, 0.05);
  EXPECT_LT(lower, 0.03 * upper);
}

TEST(ZSignalMerger, ThePhaseSplitterIsInQuadrature) {
  ZPhaseSplitter splitter;
  splitter.Setup();
  const int n = 16384;
  for (double f : {60.0, 200.0, 1000.0, 5000.0, 14000.0}) {
    // A whole number of periods in the measured half, so the projection does not leak.
    const double hz = std::round(f * (n / 2) / kMergerRate) * kMergerRate / (n / 2);
    const std::vector<float> x = MergerSine(hz, n);
    std::vector<float> a(n), b(n);
    ZFilterState states[ZPhaseSplitter::kSections] = {};
    splitter.ProcessA(states, x.data(), a.data(), n);
    splitter.ProcessB(states, x.data(), b.data(), n);
    // Both all-pass: unit amplitude; 90° apart: their cross term is 0.
    double cross = 0, power = 0;
    for (int i = n / 2; i < n; ++i) {
      cross += double{a[i]} * b[i];
      power += double{a[i]} * a[i];
    }
    EXPECT_NEAR(ProjectedAmplitude(a, hz, n / 2, n), 1.0, 0.01) << hz;
    EXPECT_NEAR(ProjectedAmplitude(b, hz, n / 2, n), 1.0, 0.01) << hz;
    EXPECT_LT(std::fabs(cross / power), std::sin(1.5 * kMergerPi / 180)) << hz;
  }
}

// The running sum of |x|·m over W = trunc(rate·depth/220.5) + 1 samples, times
// 1/trunc(sqrt(W)); computed directly.
TEST(ZSignalMerger, ConvolutionSumsOverTheWindow) {
  const int n = 2500;
  const std::vector<float> x = Noise(n, 11), m = Noise(n, 12);
  ZSignalMerger merger = Merger(ZSignalMerger::Convolution);
  const std::vector<float> y = MergeMono(merger, x, m, 2.0, 1.0);
  const int w = 201;
  const double k = 1.0 / 14;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int j = std::max(0, i - w + 1); j <= i; ++j) sum += std::fabs(x[j]) * double{m[j]};
    ASSERT_NEAR(y[i], k * sum, 2e-5) << i;
  }
  ZSignalMerger negative = Merger(ZSignalMerger::Convolution);
  EXPECT_EQ(MergeMono(negative, x, m, 2.0, -0.5), std::vector<float>(n, 0.0f));
}

// The input's rising crossing at sample 10 is lined up with the mix's at sample 50: from
// there on the input plays 40 samples late, plus the cubic reader's lag of 2.
TEST(ZSignalMerger, SyncLinesTheInputUpWithTheMix) {
  const int n = 400;
  std::vector<float> x(n), m(n);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(std::sin(2 * kMergerPi * (i - 10) / 97.0));
    m[i] = i < 50 ? -0.5f : 0.5f;
  }
  x[0] = -0.1f;  // a crossing needs a negative sample before it
  ZSignalMerger merger = Merger(ZSignalMerger::Sync);
  const std::vector<float> y = MergeMono(merger, x, m, 2.0, 1.0);
  for (int i = 5; i < 50; ++i) ASSERT_EQ(y[i], x[i - 2]) << i;
  for (int i = 52; i < n; ++i) ASSERT_EQ(y[i], x[i - 42]) << i;
}

}  // namespace
