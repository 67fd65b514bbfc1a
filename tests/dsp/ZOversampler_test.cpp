#include "dsp/blocks/ZOversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/dsp/DspTestSignals.h"

namespace {

// Runs x through Upsample, an identity plug-in (output = input at the high rate) and
// Downsample, in blocks of the given lengths (cycled).
std::vector<float> RoundTrip(ZOversampler& os, ZOversamplerChannel& ch,
                             const std::vector<float>& x, const std::vector<int>& blocks) {
  std::vector<float> y(x.size());
  int at = 0;
  for (size_t b = 0; at < static_cast<int>(x.size()); ++b) {
    const int n = std::min(blocks[b % blocks.size()], static_cast<int>(x.size()) - at);
    os.Upsample(ch, x.data() + at, n);
    std::copy_n(ch.input.Data(), n * os.GetFactor(), ch.output.Data());
    os.Downsample(ch, y.data() + at, n, false);
    at += n;
  }
  return y;
}

// The high-rate signal of x, upsampled in one block.
std::vector<float> Upsampled(ZOversampler& os, const std::vector<float>& x) {
  ZOversamplerChannel ch;
  os.ResetChannel(ch);
  os.Upsample(ch, x.data(), static_cast<int>(x.size()));
  return std::vector<float>(ch.input.Data(), ch.input.Data() + x.size() * os.GetFactor());
}

// Amplitude of the component at hz in x[from .. from + count), sampled at rate.
double Amplitude(const std::vector<float>& x, int from, int count, double hz, double rate) {
  double re = 0.0, im = 0.0;
  for (int i = 0; i < count; ++i) {
    const double p = 2.0 * std::numbers::pi * hz * i / rate;
    re += x[from + i] * std::cos(p);
    im += x[from + i] * std::sin(p);
  }
  return 2.0 * std::hypot(re, im) / count;
}

std::vector<float> Sine(int count, double hz, double rate) {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i)
    x[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
  return x;
}

struct DesignCase {
  double rate;
  int factor;
  bool hq;
  int taps, fftSize, latency, tail;
};

TEST(ZOversampler, DesignsTheFiltersAndReportsLatencyAndTail) {
  const DesignCase cases[] = {
      {48000.0, 2, true, 513, 1024, 768, 256},   {44100.0, 2, true, 513, 1024, 768, 256},
      {48000.0, 4, true, 1025, 2048, 768, 256},  {44100.0, 8, true, 2049, 4096, 768, 256},
      {96000.0, 2, true, 1025, 2048, 1536, 512}, {44100.0, 2, false, 0, 0, 0, 1024},
      {48000.0, 1, true, 0, 0, 0, 0},
  };
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x" << c.factor << (c.hq ? " HQ" : ""));
    ZOversampler os;
    EXPECT_TRUE(os.Setup(c.rate, c.factor, c.hq));
    EXPECT_EQ(os.GetFir().GetLength(), c.taps);
    EXPECT_EQ(os.GetFir().GetFFTSize(), c.fftSize);
    EXPECT_EQ(os.GetLatency(), c.latency);
    EXPECT_EQ(ZOversampler::LatencyFor(c.rate, c.factor, c.hq), c.latency);
    EXPECT_EQ(os.GetTailLength(), c.tail);
  }

  ZOversampler os;
  os.Setup(44100.0, 2, false);
  ASSERT_EQ(os.GetSectionCount(), 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(os.GetSection(k).type, ZFilter::LowPass);
    EXPECT_NEAR(os.GetSection(k).frequency, 20000.0, 1e-9);
    EXPECT_EQ(os.GetSection(k).sampleRate, 88200.0);
    // Highest Q first.
    EXPECT_NEAR(os.GetSection(k).q, 1.0 / (2.0 * std::cos((19 - 2 * k) * std::numbers::pi / 40)),
                1e-10);
  }
  EXPECT_TRUE(os.GetSection(0).allowPairing);
}

TEST(ZOversampler, SetupRedesignsOnlyOnAChange) {
  ZOversampler os;
  EXPECT_TRUE(os.Setup(48000.0, 2, false));
  EXPECT_FALSE(os.Setup(48000.0 + 1e-11, 2, false));
  EXPECT_EQ(os.GetFir().GetLength(), 0);
  EXPECT_TRUE(os.Setup(48000.0, 2, true));  // the mode alone
  EXPECT_EQ(os.GetFir().GetLength(), 513);
  EXPECT_TRUE(os.Setup(48000.0, 4, true));
  EXPECT_EQ(os.GetFir().GetLength(), 1025);
}

TEST(ZOversampler, FactorOneLeavesTheChannelAlone) {
  ZOversampler os;
  ZOversamplerChannel ch;
  ch.upState[0].y1 = 0.5;
  os.ResetChannel(ch);
  EXPECT_EQ(ch.upState[0].y1, 0.5);
  EXPECT_EQ(os.GetLatency(), 0);
  EXPECT_EQ(os.GetTailLength(), 0);

  // A factor below 1 is no oversampling either: blocks pass at the host rate.
  os.Setup(48000.0, 0, false);
  EXPECT_EQ(os.GetFactor(), 1);
  const std::vector<float> x = Noise(16, 2);
  std::vector<float> y(16);
  os.Upsample(ch, x.data(), 16);
  std::copy_n(ch.input.Data(), 16, ch.output.Data());
  os.Downsample(ch, y.data(), 16, false);
  EXPECT_EQ(y, x);
}

TEST(ZOversampler, AnImpulseComesBackAfterExactlyTheReportedLatency) {
  // Every factor up to 8, the odd ones included, whose high-rate delay they do not divide.
  const DesignCase cases[] = {{48000.0, 2, true, 0, 0, 0, 0}, {48000.0, 3, true, 0, 0, 0, 0},
                              {44100.0, 4, true, 0, 0, 0, 0}, {48000.0, 5, true, 0, 0, 0, 0},
                              {48000.0, 6, true, 0, 0, 0, 0}, {48000.0, 7, true, 0, 0, 0, 0},
                              {48000.0, 8, true, 0, 0, 0, 0}, {96000.0, 2, true, 0, 0, 0, 0}};
  for (const DesignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x" << c.factor);
    ZOversampler os;
    os.Setup(c.rate, c.factor, true);
    ZOversamplerChannel ch;
    os.ResetChannel(ch);
    std::vector<float> x(4000, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = RoundTrip(os, ch, x, {480, 37, 1});
    const auto peak = std::max_element(y.begin(), y.end(), [](float a, float b) {
      return std::fabs(a) < std::fabs(b);
    });
    EXPECT_EQ(peak - y.begin(), os.GetLatency());
    EXPECT_NEAR(*peak, 0.98, 0.01);  // sum of h^2 times the factor: 0.49 of the band
    for (int t = 0; t < 4000; ++t)
      if (std::abs(t - os.GetLatency()) > os.GetTailLength()) {
        ASSERT_NEAR(y[t], 0.0f, 1e-6f) << t;
      }
  }
}

TEST(ZOversampler, ASineSurvivesTheRoundTripDelayedByTheLatency) {
  for (int factor : {2, 4, 5, 7}) {
    ZOversampler os;
    os.Setup(48000.0, factor, true);
    ZOversamplerChannel ch;
    os.ResetChannel(ch);
    const std::vector<float> x = Sine(6000, 1000.0, 48000.0);
    const std::vector<float> y = RoundTrip(os, ch, x, {256, 100});
    const int latency = os.GetLatency();
    for (int t = latency + 600; t < 6000; ++t)
      ASSERT_NEAR(y[t], x[t - latency], 1e-4f) << "x" << factor << " sample " << t;
  }
}

TEST(ZOversampler, RejectsTheImagesOfASine) {
  // 1 kHz at 48 kHz x2: the zero-stuffing image sits at 47 kHz of the 96 kHz stream.
  for (bool hq : {true, false}) {
    SCOPED_TRACE(hq ? "HQ" : "normal");
    ZOversampler os;
    os.Setup(48000.0, 2, hq);
    const std::vector<float> up = Upsampled(os, Sine(12000, 1000.0, 48000.0));
    const int from = 4000, count = 19200;  // 200 periods of 1 kHz, 9400 of 47 kHz
    const double wanted = Amplitude(up, from, count, 1000.0, 96000.0);
    const double image = Amplitude(up, from, count, 47000.0, 96000.0);
    EXPECT_NEAR(wanted, 1.0, 1e-4);
    // The windowed sinc reaches the noise floor of single-precision FFT convolution (about
    // -138 dB); the Butterworth cascade, run in double precision, goes below -160 dB.
    EXPECT_LT(20.0 * std::log10(image / wanted), hq ? -130.0 : -150.0);
  }
}

TEST(ZOversampler, DirectCurrentSettlesAtUnity) {
  for (bool hq : {false, true}) {
    ZOversampler os;
    os.Setup(48000.0, 2, hq);
    const std::vector<float> up = Upsampled(os, std::vector<float>(6000, 1.0f));
    for (int i = 10000; i < 12000; ++i) ASSERT_NEAR(up[i], 1.0f, 1e-4f) << (hq ? "HQ " : "") << i;
  }
}

TEST(ZOversampler, ASilentChannelStaysSilentAndKeepsItsFilterState) {
  for (bool hq : {false, true}) {
    ZOversampler os;
    os.Setup(44100.0, 4, hq);
    ZOversamplerChannel ch;
    os.ResetChannel(ch);
    ch.output.Grow(8);
    ch.output[3] = 1.0f;
    os.Upsample(ch, nullptr, 64);
    ASSERT_EQ(ch.input.Size(), 256);
    ASSERT_EQ(ch.output.Size(), 256);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(ch.input[i] == 0.0f && ch.output[i] == 0.0f);
    EXPECT_TRUE(ch.upFir.IsFresh());
    EXPECT_EQ(ch.upState[0].x1, 0.0);

    os.PrepareSilentChannel(ch, 100);
    EXPECT_EQ(ch.output.Size(), 400);
    EXPECT_GE(ch.output.Capacity(), 512);
  }
}

TEST(ZOversampler, DownsampleAddsWhenAsked) {
  ZOversampler os;
  os.Setup(48000.0, 2, false);
  ZOversamplerChannel ch;
  os.ResetChannel(ch);
  const std::vector<float> x = Noise(64, 4);
  os.Upsample(ch, x.data(), 64);
  std::copy_n(ch.input.Data(), 128, ch.output.Data());
  const std::vector<float> saved(ch.output.Data(), ch.output.Data() + 128);
  std::vector<float> written(64), added(64, 1.0f);
  os.Downsample(ch, written.data(), 64, false);
  std::copy(saved.begin(), saved.end(), ch.output.Data());
  os.ResetChannel(ch);
  os.Downsample(ch, added.data(), 64, true);
  for (int i = 0; i < 64; ++i) EXPECT_FLOAT_EQ(added[i], written[i] + 1.0f);
}

TEST(ZOversampler, AReservedChannelStreamsBlocksUpToItsSizeWithoutGrowing) {
  for (int factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    ZOversampler os;
    os.Setup(48000.0, factor, true);
    ZOversamplerChannel ch;
    os.ResetChannel(ch);
    os.Reserve(ch, 512);
    const auto sizes = [&ch] {
      return std::vector<int>{ch.input.Capacity(),           ch.output.Capacity(),
                              ch.upFir.GetInput().GetRingSize(), ch.upFir.GetOutput().GetRingSize(),
                              ch.downFir.GetInput().GetRingSize(),
                              ch.downFir.GetOutput().GetRingSize()};
    };
    const std::vector<int> reserved = sizes();
    const std::vector<float> reference = RoundTrip(os, ch, Noise(20000, 9), {512, 1, 333, 512, 7});
    EXPECT_EQ(sizes(), reserved);
    // Reserving changes nothing of what comes out.
    ZOversamplerChannel plain;
    os.ResetChannel(plain);
    EXPECT_EQ(RoundTrip(os, plain, Noise(20000, 9), {512, 1, 333, 512, 7}), reference);
  }
}

}  // namespace
