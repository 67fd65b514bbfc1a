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
