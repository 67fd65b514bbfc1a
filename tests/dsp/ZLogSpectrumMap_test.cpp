#include "dsp/blocks/ZLogSpectrumMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST(ZLogSpectrumMap, PointsSplitIntoDenseAndSparseAtOneBin) {
  ZLogSpectrumMap map;
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
  const float* f = map.GetFrequencies();
  EXPECT_FLOAT_EQ(f[0], 20.0f);
  EXPECT_FLOAT_EQ(f[1023], 20000.0f);
  EXPECT_NEAR(f[511], 630.3, 0.1);
  EXPECT_NEAR(map.GetPointsPerDecade(), 1024.0 / 3.0, 1e-9);
  EXPECT_NEAR(map.GetPositions()[0], 1.70667, 1e-5);
  EXPECT_EQ(map.GetFirstSparsePoint(), 662);
  EXPECT_NEAR(f[662], 1747.0, 1.0);
  EXPECT_EQ(map.GetDenseBinCount(), 151);

  // At 32 kHz the points above 15999 Hz share one clamped position: the first of them still
  // reduces the bins up to it, the rest read 0.
  ZLogSpectrumMap low;
  low.Setup(4096, 1024, 32000.0, 20.0, 20000.0);
  std::vector<float> bins(2048, 1.0f), out(1024, 5.0f);
  low.Map(bins.data(), out.data(), true, false);
  for (int32_t i = 0; i < 1024; ++i) {
    if (low.GetFrequencies()[i] < 15990.0f) {
      ASSERT_NEAR(out[static_cast<size_t>(i)], 1.0f, 1e-5f) << i;
    }
    if (i > 0 && low.GetFrequencies()[i - 1] > 16001.0f) {
      ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    }
  }
}

TEST(ZLogSpectrumMap, DensePeaksFollowTheCubicAndSparsePointsReduceTheirBins) {
  // At 40960 Hz point 0 lies on bin 2.
  ZLogSpectrumMap exact;
  exact.Setup(4096, 1024, 40960.0, 20.0, 20000.0);
  ASSERT_NEAR(exact.GetPositions()[0], 2.0, 1e-9);
  std::vector<float> bins(2048, 1e-15f);
  bins[2] = 1.0f;
  std::vector<float> out(1024);
  exact.Map(bins.data(), out.data(), true, false);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 0);
  // Beside the maximum the cubic (not the line) gives the log value.
  const double r = exact.GetPositions()[1] - 2.0;
  const double H = std::log(2e-15), E = 0.0, F = H, I = H;
  const double cubic = E + r * (F - H) / 2 + r * r * (H - 2.5 * E + 2 * F - I / 2) +
                       r * r * r * ((I - H) / 2 + 1.5 * (E - F));
  EXPECT_NEAR(std::log(out[1]), cubic, 1e-4);

  ZLogSpectrumMap map;
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
  const double* pos = map.GetPositions();
  // A sparse point takes the maximum or the mean of the bins since the previous point.
  for (size_t k = 0; k < bins.size(); ++k) bins[k] = static_cast<float>(k % 3);
  std::vector<float> mean(1024);
  map.Map(bins.data(), out.data(), true, false);
  map.Map(bins.data(), mean.data(), false, false);
  for (int32_t i = 700; i < 1024; i += 37) {
    const auto a = static_cast<size_t>(pos[i - 1]), b = static_cast<size_t>(pos[i]);
    double sum = 0.0;
    for (size_t k = a; k < b; ++k) sum += bins[k];
    EXPECT_EQ(out[static_cast<size_t>(i)], *std::max_element(bins.begin() + a, bins.begin() + b)) << i;
    EXPECT_NEAR(mean[static_cast<size_t>(i)], sum / (b - a), 1e-5) << i;
  }
}

TEST(ZLogSpectrumMap, MapsSetUpAlikeShareTablesAndASetUpOfOneLeavesTheOthers) {
  struct SetUp {
    int32_t fftSize;
    int32_t count;
    double rate;
    double lowest;
    double highest;
  };
  const SetUp kFirst{4096, 1024, 48000.0, 20.0, 20000.0};
  const SetUp kSecond{8192, 411, 24000.0, 35.5, 9000.0};
  const auto setUp = [](ZLogSpectrumMap& map, const SetUp& s) {
    map.Setup(s.fftSize, s.count, s.rate, s.lowest, s.highest);
  };
  // What a map reads: its tables and what it maps a spectrum to.
  const auto reading = [](ZLogSpectrumMap& map, int32_t fftSize) {
    std::vector<float> bins(static_cast<size_t>(fftSize / 2));
    for (size_t k = 0; k < bins.size(); ++k) bins[k] = 1.0f + static_cast<float>((k * 7919) % 23);
    std::vector<float> out(static_cast<size_t>(map.GetCount()));
    map.Map(bins.data(), out.data(), true, false);
    std::vector<double> read(map.GetPositions(), map.GetPositions() + map.GetCount());
    read.insert(read.end(), map.GetFrequencies(), map.GetFrequencies() + map.GetCount());
    read.insert(read.end(), out.begin(), out.end());
    read.push_back(map.GetPointsPerDecade());
    read.push_back(map.GetFirstSparsePoint());
    read.push_back(map.GetDenseBinCount());
    return read;
  };
  ZLogSpectrumMap freshFirst, freshSecond;
  setUp(freshFirst, kFirst);
  const std::vector<double> first = reading(freshFirst, kFirst.fftSize);
  setUp(freshSecond, kSecond);
  const std::vector<double> second = reading(freshSecond, kSecond.fftSize);

  ZLogSpectrumMap a, b;
  setUp(a, kFirst);
  setUp(b, kFirst);
  EXPECT_EQ(a.GetPositions(), b.GetPositions());
  EXPECT_EQ(a.GetFrequencies(), b.GetFrequencies());
  setUp(b, kSecond);
  EXPECT_EQ(reading(a, kFirst.fftSize), first);
  EXPECT_EQ(reading(b, kSecond.fftSize), second);
  // Taken back to the first set-up, it reads as before.
  setUp(b, kFirst);
  EXPECT_EQ(reading(b, kFirst.fftSize), first);
}
