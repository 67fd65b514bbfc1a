#include "dsp/filters/ZAnalogCrossover.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/filters/ZCrossoverMath.h"
#include "dsp/filters/ZFFTFilterBank.h"

namespace {

constexpr double kCrossoverRate = 48000.0;
constexpr double kCrossoverLimits[5] = {100.0, 300.0, 1000.0, 3000.0, 8000.0};

// The response of h at f Hz, summed directly.
std::complex<double> CrossoverResponseAt(const std::vector<float>& h, double f) {
  std::complex<double> sum = 0.0;
  const double w = 2.0 * std::numbers::pi * f / kCrossoverRate;
  for (size_t n = 0; n < h.size(); ++n) sum += static_cast<double>(h[n]) * std::polar(1.0, -w * n);
  return sum;
}

// The bands of an impulse summed, each band run in order in blocks of `block` samples.
std::vector<float> CrossoverSummedBands(ZAnalogCrossover& crossover, int32_t bands, int32_t length,
                               int32_t block) {
  std::vector<float> input(static_cast<size_t>(length), 0.0f);
  input[0] = 1.0f;
  std::vector<float> sum(input.size(), 0.0f);
  std::vector<float> band(static_cast<size_t>(block));
  ZAnalogCrossoverState state;
  for (int32_t start = 0; start < length; start += block) {
    const int32_t n = std::min(block, length - start);
    for (int32_t b = 0; b < bands; ++b) {
      crossover.ProcessBand(state, b, input.data() + start, band.data(), n);
      for (int32_t i = 0; i < n; ++i) sum[static_cast<size_t>(start + i)] += band[static_cast<size_t>(i)];
    }
  }
  return sum;
}

struct CrossoverCase {
  int32_t mode;
  int32_t bands;
};

class ZAnalogCrossoverSum : public testing::TestWithParam<CrossoverCase> {};

// Modes 2 and up sum to the all-pass chain: magnitude 1 at every frequency, and the same
// signal as the chain itself; the first-order cascades give the input back exactly.
TEST_P(ZAnalogCrossoverSum, BandsAddUpToTheAllPassOfEveryBoundary) {
  const CrossoverCase c = GetParam();
  ZAnalogCrossover crossover;
  crossover.Design(c.bands, kCrossoverLimits + (5 - (c.bands - 1)), kCrossoverRate, c.mode);
  const int32_t length = 16384;
  const std::vector<float> sum = CrossoverSummedBands(crossover, c.bands, length, 100);
  std::vector<float> chain(static_cast<size_t>(length), 0.0f);
  chain[0] = 1.0f;
  ZAnalogCrossoverState allPassState;
  crossover.ProcessAllPass(allPassState, chain.data(), chain.data(), length);
  if (c.mode != 2) {
    for (size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(sum[i], chain[i], 2e-6) << "sample " << i;
  }
  if (c.mode <= 1) {
    EXPECT_NEAR(sum[0], 1.0f, 1e-6);
    for (size_t i = 1; i < 64; ++i) ASSERT_NEAR(sum[i], 0.0f, 1e-6);
  }
  for (const double f : {30.0, 100.0, 440.0, 1000.0, 2500.0, 8000.0, 15000.0})
    EXPECT_NEAR(20.0 * std::log10(std::abs(CrossoverResponseAt(sum, f))), 0.0, 0.05) << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ZAnalogCrossoverSum,
    testing::Values(CrossoverCase{0, 2}, CrossoverCase{0, 6}, CrossoverCase{1, 3},
                    CrossoverCase{1, 6}, CrossoverCase{2, 2}, CrossoverCase{2, 3},
                    CrossoverCase{2, 6}, CrossoverCase{3, 3}, CrossoverCase{4, 4},
                    CrossoverCase{5, 5}, CrossoverCase{6, 6}, CrossoverCase{7, 6}));

TEST(ZAnalogCrossover, EachBandPassesItsOwnRangeAndTwelveDecibelOddBandsAreNegated) {
  for (const int32_t mode : {2, 3, 7}) {
    ZAnalogCrossover crossover;
    const double limits[2] = {200.0, 2000.0};
    crossover.Design(3, limits, kCrossoverRate, mode);
    ZAnalogCrossoverState state;
    std::vector<float> h(16384, 0.0f);
    h[0] = 1.0f;
    crossover.RenderBand(state, 1, h.data(), h.data(), static_cast<int32_t>(h.size()));
    const std::complex<double> middle = CrossoverResponseAt(h, std::sqrt(200.0 * 2000.0));
    EXPECT_GT(std::abs(middle), 0.7) << mode;
    EXPECT_LT(std::abs(CrossoverResponseAt(h, 20.0)), 0.1) << mode;
    EXPECT_LT(std::abs(CrossoverResponseAt(h, 18000.0)), 0.1) << mode;
    // 12 dB/oct: the middle band's sum with its neighbours is flat only with its sign flipped,
    // which shows as a phase near 180 degrees in its pass band.
    if (mode == 2) {
      EXPECT_LT(middle.real(), 0.0);
    }
    if (mode == 3) {
      EXPECT_GT(std::cos(std::arg(middle)), -0.5);
    }
  }
}

// Channels through one call, two side by side and a third on its own, get the bits each gets
// alone, in every mode, for block lengths that fill the kernels' groups, leave a tail or stay
// below them.
TEST(ZAnalogCrossover, ChannelsTogetherGetTheBitsOfEachChannelAlone) {
  constexpr int32_t kLength = 3000;
  constexpr int32_t kChannels = 3;
  std::vector<float> input[kChannels];
  uint32_t seed = 777;
  for (auto& channel : input) {
    channel.resize(kLength);
    for (float& x : channel) {
      seed = seed * 1664525u + 1013904223u;
      x = static_cast<float>(static_cast<int32_t>(seed >> 8) % 2000 - 1000) / 1000.0f;
    }
  }
  for (int32_t mode = 0; mode <= 7; ++mode) {
    for (const int32_t bands : {2, 4}) {
      ZAnalogCrossover crossover;
      crossover.Design(bands, kCrossoverLimits + (5 - (bands - 1)), kCrossoverRate, mode);
      ZAnalogCrossoverState alone[kChannels];
      ZAnalogCrossoverState together[kChannels];
      ZAnalogCrossoverState* const states[kChannels] = {&together[0], &together[1], &together[2]};
      std::vector<float> expected(kLength);
      std::vector<float> got[kChannels];
      for (auto& channel : got) channel.resize(kLength);
      int32_t start = 0;
      for (const int32_t block : {512, 6, 333, 4, 1024, 7, 1114}) {
        for (int32_t b = 0; b < bands; ++b) {
          const float* in[kChannels];
          float* out[kChannels];
          for (int32_t c = 0; c < kChannels; ++c) {
            in[c] = input[c].data() + start;
            out[c] = got[c].data();
          }
          crossover.ProcessBand(states, b, in, out, kChannels, block);
          for (int32_t c = 0; c < kChannels; ++c) {
            crossover.ProcessBand(alone[c], b, in[c], expected.data(), block);
            for (int32_t i = 0; i < block; ++i)
              ASSERT_EQ(std::bit_cast<uint32_t>(got[c][static_cast<size_t>(i)]),
                        std::bit_cast<uint32_t>(expected[static_cast<size_t>(i)]))
                  << "mode " << mode << ", band " << b << ", channel " << c << ", sample "
                  << start + i;
          }
        }
        start += block;
      }
    }
  }
}

// The bands of a bank summed over a noise signal, against the input delayed by the bank's
// latency: the null's depth in dB.
double BankNullDb(ZFFTFilterBank& bank) {
  const int32_t latency = bank.GetLatency();
  const int32_t length = latency + 16384;
  std::vector<float> input(static_cast<size_t>(length));
  uint32_t seed = 12345;
  for (float& x : input) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed >> 8) % 2000 - 1000) / 1000.0f;
  }
  std::vector<float> sum(input.size(), 0.0f);
  std::vector<float> band(input.size());
  for (int32_t b = 0; b < bank.GetBandCount(); ++b) {
    ZFFTFilterState state;
    for (int32_t start = 0; start < length; start += 333) {
      const int32_t n = std::min(333, length - start);
      bank.Kernel(b).ProcessChannel(state, input.data() + start, band.data() + start, n);
    }
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += band[i];
  }
  double error = 0.0;
  double energy = 0.0;
  for (int32_t i = latency; i < length; ++i) {
    const double x = input[static_cast<size_t>(i - latency)];
    const double d = sum[static_cast<size_t>(i)] - x;
    error += d * d;
    energy += x * x;
  }
  return 10.0 * std::log10(error / energy);
}

// Linear-phase kernels sum to a delayed impulse: the null against the input delayed by 1.5 L.
TEST(ZFFTFilterBank, LinearPhaseBandsNullAgainstTheDelayedInput) {
  for (const bool hybrid : {false, true}) {
    ZFFTFilterBank bank;
    const double limits[2] = {200.0, 2000.0};
    bank.DesignLinearPhase(3, limits, kCrossoverRate, 2048, hybrid);
    ASSERT_EQ(bank.GetLatency(), 3072);
    EXPECT_LT(BankNullDb(bank), -90.0) << (hybrid ? "hybrid" : "linear");
  }
}

// Magnitude kernels of every slope that sums to an all-pass (the second-order and steeper
// ones), the negated bands of the 12 dB slope among them, sum to the delayed input as well.
TEST(ZFFTFilterBank, AnalogMagnitudeBandsNullAgainstTheDelayedInputForEverySlope) {
  constexpr double kLimits[5] = {200.0, 500.0, 1200.0, 3000.0, 8000.0};
  for (int32_t mode = 2; mode <= 7; ++mode) {
    for (int32_t bands = 2; bands <= 6; ++bands) {
      ZAnalogCrossover analog;
      analog.Design(bands, kLimits + (5 - (bands - 1)), kCrossoverRate, mode);
      ZFFTFilterBank bank;
      bank.DesignFromAnalog(bands, analog, detail::CrossoverAnalogKernelLength(mode, kCrossoverRate));
      EXPECT_LT(BankNullDb(bank), -120.0) << "mode " << mode << ", " << bands << " bands";
    }
  }
}

TEST(ZFFTFilterBank, AnalogMagnitudeKernelsSumFlatAndKeepTheAnalogBandShape) {
  ZAnalogCrossover analog;
  const double limits[2] = {200.0, 2000.0};
  analog.Design(3, limits, kCrossoverRate, 3);
  ZFFTFilterBank bank;
  bank.DesignFromAnalog(3, analog, 2048);
  ASSERT_EQ(bank.GetLatency(), 3072);
  std::vector<float> sum(2048, 0.0f);
  for (int32_t b = 0; b < 3; ++b)
    for (int32_t i = 0; i < 2048; ++i) sum[static_cast<size_t>(i)] += bank.Kernel(b).GetTaps()[i];
  for (const double f : {50.0, 200.0, 700.0, 2000.0, 9000.0})
    EXPECT_NEAR(20.0 * std::log10(std::abs(CrossoverResponseAt(sum, f))), 0.0, 0.05) << f;
  // Band 0 at a boundary is the Linkwitz-Riley -6 dB.
  std::vector<float> low(bank.Kernel(0).GetTaps(), bank.Kernel(0).GetTaps() + 2048);
  EXPECT_NEAR(20.0 * std::log10(std::abs(CrossoverResponseAt(low, 200.0))), -6.02, 0.1);
}

}  // namespace
