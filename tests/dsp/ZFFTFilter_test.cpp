#include "dsp/filters/ZFFTFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/ZException.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

// Streams x through the filter in blocks of the given lengths (cycled), in place.
std::vector<float> Stream(ZFFTFilter& filter, ZFFTFilterState& state, std::vector<float> x,
                          const std::vector<int>& blocks) {
  int at = 0;
  for (size_t b = 0; at < static_cast<int>(x.size()); ++b) {
    const int n = std::min(blocks[b % blocks.size()], static_cast<int>(x.size()) - at);
    filter.ProcessChannel(state, x.data() + at, x.data() + at, n);
    at += n;
  }
  return x;
}

// |H| at bin k of a packed spectrum of size n.
double Magnitude(const float* r, int n, int k) {
  if (k == 0) return std::fabs(r[0]);
  if (k == n / 2) return std::fabs(r[1]);
  return std::hypot(r[2 * k], r[2 * k + 1]);
}

const std::vector<std::vector<int>> kBlockPatterns = {{1}, {7, 1, 30}, {32}, {100, 3}, {555}};

TEST(ZFFTFilter, AnAllPassResponseDelaysByHalfTheTransformForAnyBlocking) {
  ZFFTFilter filter;
  filter.SetLength(33);
  filter.GetTaps()[0] = 1.0f;  // a unit impulse at tap 0: every bin's gain is 1
  filter.Prepare();
  ASSERT_EQ(filter.GetFFTSize(), 64);
  const std::vector<float> x = Noise(700, 3);
  for (const auto& blocks : kBlockPatterns) {
    ZFFTFilterState state;
    const std::vector<float> y = Stream(filter, state, x, blocks);
    for (int t = 0; t < 700; ++t)
      ASSERT_NEAR(y[t], t < 32 ? 0.0f : x[t - 32], 1e-6f) << "sample " << t;
  }
}

TEST(ZFFTFilter, StreamingEqualsDirectConvolutionDelayedByTheHop) {
  ZFFTFilter filter;
  filter.SetLength(37);
  const std::vector<float> h = Noise(37, 11);
  std::copy(h.begin(), h.end(), filter.GetTaps());
  filter.Prepare();
  const int hop = filter.GetFFTSize() / 2;
  ASSERT_EQ(hop, 64);
  const std::vector<float> x = Noise(1000, 12);
  for (const auto& blocks : kBlockPatterns) {
    ZFFTFilterState state;
    const std::vector<float> y = Stream(filter, state, x, blocks);
    for (int t = 0; t < 1000; ++t) {
      double expected = 0.0;
      for (int k = 0; k < 37; ++k)
        if (t - hop - k >= 0) expected += h[k] * x[t - hop - k];
      ASSERT_NEAR(y[t], expected, 2e-5) << "sample " << t;
    }
  }
}

TEST(ZFFTFilter, AShortCallRunsNoTransformAndResetRestartsFromSilence) {
  ZFFTFilter filter;
  filter.DesignLowPass(1000.0, 8000.0, 31, -1.0, true);
  filter.Prepare();
  ZFFTFilterState state;
  std::vector<float> x(10, 1.0f);
  filter.ProcessChannel(state, x.data(), x.data(), 10);
  for (float v : x) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(state.GetInput().GetCount(), 10);
  EXPECT_EQ(state.GetOutput().GetCount(), filter.GetFFTSize() / 2 - 10);

  const std::vector<float> noise = Noise(300, 5);
  const std::vector<float> first = Stream(filter, state, noise, {300});
  state.Reset();
  EXPECT_TRUE(state.IsFresh());
  EXPECT_EQ(state.GetInput().GetCount(), 0);
  ZFFTFilterState fresh;
  EXPECT_EQ(Stream(filter, state, noise, {17}), Stream(filter, fresh, noise, {300}));
  EXPECT_NE(first, Stream(filter, fresh, noise, {300}));
}

TEST(ZFFTFilter, DesignsAWindowedLowPassWithTheHybridLengthLimit) {
  ZFFTFilter filter;
  EXPECT_EQ(filter.GetWindowAttenuation(), 170.0);
  filter.DesignLowPass(12000.0, 48000.0, 100, -1.0, false);  // even lengths become odd
  ASSERT_EQ(filter.GetLength(), 101);
  EXPECT_FLOAT_EQ(filter.GetTaps()[50], 0.5f);
  EXPECT_NEAR(filter.GetTaps()[51], std::sin(std::numbers::pi / 2) / std::numbers::pi, 1e-7);
  EXPECT_NEAR(filter.GetTaps()[52], 0.0, 1e-7);
  EXPECT_NEAR(filter.GetTaps()[47], -1.0 / (3 * std::numbers::pi), 1e-7);

  // 180 * 48000 / (2000 * 14.357) = 300.8 -> 301 of 1025 taps; the rest stays zero.
  filter.DesignLowPass(6000.0, 48000.0, 1024, 2000.0, true);
  ASSERT_EQ(filter.GetLength(), 1025);
  EXPECT_EQ(filter.GetEffectiveLength(), 301);
  const float* taps = filter.GetTaps();
  EXPECT_EQ(taps[512 - 151], 0.0f);
  EXPECT_EQ(taps[512 + 151], 0.0f);
  EXPECT_NE(taps[512 - 150], 0.0f);
  double dc = 0.0;
  for (int i = 0; i < 1025; ++i) dc += taps[i];
  // The Kaiser window peaks half a sample after the centre tap, which costs 1e-4 at most.
  EXPECT_NEAR(dc, 1.0, 1e-4);
  filter.Prepare();
  EXPECT_EQ(filter.GetFFTSize(), 2048);
  EXPECT_NEAR(Magnitude(filter.GetSpectrum(), 2048, 0), 1.0, 1e-4);
  EXPECT_LT(Magnitude(filter.GetSpectrum(), 2048, 384), 1e-6);  // 9 kHz
}

TEST(ZFFTFilter, HighPassAndComplementsSplitTheBand) {
  ZFFTFilter low, high;
  low.DesignLowPass(2000.0, 48000.0, 255, -1.0, true);
  high.DesignLowPass(2000.0, 48000.0, 255, -1.0, true);
  high.ToHighPass();
  for (int i = 0; i < 255; ++i)
    ASSERT_NEAR(low.GetTaps()[i] + high.GetTaps()[i], i == 127 ? 1.0f : 0.0f, 1e-7f);

  // Band = low-pass at 8 kHz times (1 - low-pass at 2 kHz).
  ZFFTFilter band;
  band.DesignLowPass(8000.0, 48000.0, 255, -1.0, true);
  band.Prepare();
  band.MultiplyByComplement(low);
  const int n = band.GetFFTSize();
  const auto bin = [n](double hz) { return static_cast<int>(std::lround(hz * n / 48000.0)); };
  EXPECT_LT(Magnitude(band.GetSpectrum(), n, 0), 5e-4);
  EXPECT_NEAR(Magnitude(band.GetSpectrum(), n, bin(5000.0)), 1.0, 5e-4);
  EXPECT_LT(Magnitude(band.GetSpectrum(), n, bin(12000.0)), 1e-5);

  ZFFTFilter small;
  small.SetLength(3);
  small.Prepare();
  try {
    small.MultiplyByComplement(low);
    FAIL() << "a longer kernel was accepted";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetCode(), ZException::kArgumentOutOfRange);
  }
}

TEST(ZFFTFilter, GainScalesAndAFreedFilterPassesThrough) {
  ZFFTFilter filter;
  filter.SetLength(1);
  filter.GetTaps()[0] = 1.0f;
  filter.Prepare();
  EXPECT_EQ(filter.GetFFTSize(), 2);  // never below one hop of one sample
  filter.SetGain(0.5f);
  ZFFTFilterState state;
  const std::vector<float> x = Noise(9, 1);
  const std::vector<float> y = Stream(filter, state, x, {4});
  EXPECT_EQ(y[0], 0.0f);
  for (int t = 1; t < 9; ++t) EXPECT_NEAR(y[t], 0.5f * x[t - 1], 1e-7f);

  filter.Free();
  EXPECT_EQ(filter.GetLength(), 0);
  EXPECT_EQ(Stream(filter, state, x, {4}), x);
}

}  // namespace
