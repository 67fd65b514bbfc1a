#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "core/ZException.h"
#include "dsp/blocks/ZSincTable.h"
#include "io/audio/ZAudioChunkList.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

void Fill(ZSampleBuffer& buffer, int32_t channels, int32_t length, double (*f)(int32_t, int32_t)) {
  buffer.Allocate(channels, length);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < length; ++i) buffer.GetChannel(c)[i] = static_cast<float>(f(c, i));
  }
}

double NoiseSample(int32_t c, int32_t i) { return std::sin(i * 12.9898 + c * 78.233) * 0.7; }
double Ramp(int32_t c, int32_t i) { return 0.001 * i + c; }
double SlowSine(int32_t, int32_t i) { return std::sin(2 * std::numbers::pi * 0.01 * i); }

// Catmull-Rom through x[k - 1] .. x[k + 2] with zeros outside the source, in double.
double CubicAt(const float* x, int32_t n, double p) {
  const auto k = static_cast<int32_t>(std::floor(p));
  const double t = p - k;
  const auto at = [&](int32_t j) { return j >= 0 && j < n ? static_cast<double>(x[j]) : 0.0; };
  const double ym1 = at(k - 1), y0 = at(k), y1 = at(k + 1), y2 = at(k + 2);
  return y0 + t * (0.5 * (y1 - ym1) +
                   t * (ym1 - 2.5 * y0 + 2 * y1 - 0.5 * y2 + t * (1.5 * (y0 - y1) + 0.5 * (y2 - ym1))));
}

// Doubling in sinc mode puts every even output exactly on an input sample: h(0)·x[k] plus the
// neighbours weighted by h at whole distances.
TEST(ZSampleBufferResampling, SincDoublingWeighsTheNeighboursByTheKernel) {
  ZSampleBuffer buffer;
  Fill(buffer, 2, 1000, NoiseSample);
  const std::vector<float> x(buffer.GetChannel(1), buffer.GetChannel(1) + 1000);
  buffer.Resample(2000, true, false);
  ASSERT_EQ(buffer.GetLength(), 2000);
  EXPECT_EQ(buffer.GetCapacity(), 2000);
  const ZSincTable& h = ZSincTable::Get();
  for (int32_t k : {0, 1, 17, 500, 981, 999}) {
    double y = h[0] * x[k];
    for (int32_t j = 1; j <= 18; ++j) {
      y += h[128 * j] * (k - j >= 0 ? x[k - j] : 0.0f);
    }
    for (int32_t j = 1; j <= 18; ++j) {
      y += h[128 * j] * (k + j < 1000 ? x[k + j] : 0.0f);
    }
    EXPECT_NEAR(buffer.GetChannel(1)[2 * k], y, 1e-6) << k;
  }
}

TEST(ZSampleBufferResampling, SincKeepsAPassbandSine) {
  ZSampleBuffer buffer;
  Fill(buffer, 1, 3000, SlowSine);
  buffer.Resample(4500, true, false);
  for (int32_t k = 100; k < 4400; k += 37) {
    EXPECT_NEAR(buffer.GetChannel(0)[k], std::sin(2 * std::numbers::pi * 0.01 * k / 1.5), 2e-3)
        << k;
  }
}

TEST(ZSampleBufferResampling, CubicFollowsTheCatmullRomCurveAndEndsInZeros) {
  ZSampleBuffer buffer;
  Fill(buffer, 2, 1000, NoiseSample);
  const std::vector<float> x(buffer.GetChannel(0), buffer.GetChannel(0) + 1000);
  buffer.Resample(1700, false, false);
  const double g = 1000.0 / 1700.0;
  const auto valid = static_cast<int32_t>((1000 - 1) / g);
  for (int32_t k = 0; k < 1700; ++k) {
    const double expected = k < valid ? CubicAt(x.data(), 1000, k * g) : 0.0;
    ASSERT_NEAR(buffer.GetChannel(0)[k], expected, 2e-5) << k;
  }
}

TEST(ZSampleBufferResampling, CompensationScalesByTheRatio) {
  for (bool sinc : {false, true}) {
    ZSampleBuffer plain, compensated;
    Fill(plain, 1, 800, NoiseSample);
    Fill(compensated, 1, 800, NoiseSample);
    plain.Resample(400, sinc, false);
    compensated.Resample(400, sinc, true);
    for (int32_t k = 0; k < 400; ++k) {
      ASSERT_FLOAT_EQ(compensated.GetChannel(0)[k], plain.GetChannel(0)[k] * 2.0f) << k;
    }
  }
}

TEST(ZSampleBufferResampling, KeepsTheRateAndPeakAndDropsTheNameAndChunks) {
  ZSampleBuffer buffer;
  Fill(buffer, 1, 100, Ramp);
  buffer.SetSampleRate(44100);
  buffer.SetPeak(0.25f);
  buffer.SetName(ZString("impulse"));
  buffer.SetChunkList(std::make_unique<ZAudioChunkList>());
  buffer.Resample(150, false, false);
  EXPECT_EQ(buffer.GetSampleRate(), 44100);
  EXPECT_EQ(buffer.GetPeak(), 0.25f);
  EXPECT_EQ(buffer.GetName().Length(), 0);
  EXPECT_EQ(buffer.GetChunkList(), nullptr);
  EXPECT_EQ(buffer.GetChannel(0)[-1], 0.0f);
  EXPECT_EQ(buffer.GetChannel(0)[150], 0.0f);
}

TEST(ZSampleBufferResampling, ResampleToRateKeepsTheDuration) {
  ZSampleBuffer buffer;
  Fill(buffer, 1, 44100, SlowSine);
  buffer.SetSampleRate(44100);
  buffer.ResampleToRate(48000, true, false);
  EXPECT_EQ(buffer.GetLength(), 48000);
  EXPECT_EQ(buffer.GetSampleRate(), 48000);

  buffer.ResampleToRate(48000.4, true, false);  // rounds to the same rate: nothing
  EXPECT_EQ(buffer.GetLength(), 48000);
  EXPECT_EQ(buffer.GetSampleRate(), 48000);

  ZSampleBuffer empty;
  empty.ResampleToRate(96000, false, false);
  EXPECT_EQ(empty.GetSampleRate(), 48000);
  EXPECT_EQ(empty.GetLength(), 0);
}

TEST(ZSampleBufferResampling, ResampleToRateRefusesImpossibleRates) {
  ZSampleBuffer buffer;
  Fill(buffer, 1, 1000, Ramp);
  for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(), 1e300}) {
    try {
      buffer.ResampleToRate(rate, false, false);
      ADD_FAILURE() << rate << " was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Invalid sample rate."));
    }
    EXPECT_EQ(buffer.GetLength(), 1000);
    EXPECT_EQ(buffer.GetSampleRate(), 48000);
  }
}

TEST(ZSampleBufferResampling, RenderFromContinuesAcrossChunks) {
  ZSampleBuffer source, target;
  Fill(source, 1, 4000, NoiseSample);
  Fill(target, 2, 3000, Ramp);
  const double end = target.RenderFrom(0, 3000, source, 10.25, 1.2, 0.5f);
  EXPECT_NEAR(end, 10.25 + 1.2 * 3000, 1e-9);
  const auto valid = static_cast<int32_t>((4000 - 10.25 - 1) / 1.2);
  for (int32_t c = 0; c < 2; ++c) {  // both read source channel 0
    for (int32_t k = 0; k < 3000; ++k) {
      const double expected = k < valid ? 0.5 * CubicAt(source.GetChannel(0), 4000, 10.25 + 1.2 * k)
                                        : 0.0;
      ASSERT_NEAR(target.GetChannel(c)[k], expected, 2e-5) << c << ", " << k;
    }
  }
}

// Steps that stand still or run backwards, and positions outside the source, read inside it.
TEST(ZSampleBufferResampling, RenderFromStaysInsideTheSource) {
  ZSampleBuffer source, target;
  Fill(source, 1, 64, NoiseSample);
  Fill(target, 1, 200, Ramp);
  const double cases[][2] = {{5.5, 0.0}, {70.0, -1.0}, {-30.0, 0.5}, {10.0, -0.25}, {1e9, 3.0}};
  for (const auto& c : cases) {
    target.RenderFrom(0, 200, source, c[0], c[1], 1.0f);
    for (int32_t k = 0; k < 200; ++k) {
      ASSERT_TRUE(std::isfinite(target.GetChannel(0)[k])) << c[0] << " " << c[1];
    }
  }
  target.RenderFrom(0, 10, source, 5.0, 0.0, 1.0f);
  EXPECT_EQ(target.GetChannel(0)[9], source.GetChannel(0)[5]);
}

TEST(ZSampleBufferResampling, EmptyAndZeroLengths) {
  ZSampleBuffer buffer;
  Fill(buffer, 2, 10, Ramp);
  buffer.Resample(0, true, false);
  EXPECT_EQ(buffer.GetLength(), 0);
  buffer.Resample(5, false, false);
  ASSERT_EQ(buffer.GetLength(), 5);
  EXPECT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_THAT(std::vector<float>(buffer.GetChannel(1), buffer.GetChannel(1) + 5),
              testing::Each(0.0f));
}

}  // namespace
