#include "dsp/analysis/ZSpectralPeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ZSpectralPeaks, FindsStrictMaximaWithValleyBounds) {
  const float x[] = {0, 1, 5, 1, 0, 2, 7, 2, 0};
  int32_t peaks[9] = {};
  int32_t bounds[10] = {};
  ASSERT_EQ(FindSpectralPeaks(x, 9, peaks, bounds, 9), 2);
  EXPECT_EQ(peaks[0], 2);
  EXPECT_EQ(peaks[1], 6);
  EXPECT_EQ(bounds[0], 1);
  EXPECT_EQ(bounds[1], 4);
  EXPECT_EQ(bounds[2], 9);
  EXPECT_EQ(FindSpectralPeaks(x, 9, peaks, nullptr, 1), 1) << "stops at the limit";
}

TEST(ZSpectralPeaks, PlateauAndShortSpectrumHaveNoPeaks) {
  const float plateau[] = {0, 1, 5, 5, 1, 0};
  int32_t peaks[8] = {};
  int32_t bounds[9] = {};
  EXPECT_EQ(FindSpectralPeaks(plateau, 6, peaks, bounds, 8), 0);
  EXPECT_EQ(bounds[0], 6);
  const float shortSpectrum[] = {0, 9, 0, 0};
  bounds[0] = -1;
  EXPECT_EQ(FindSpectralPeaks(shortSpectrum, 4, peaks, bounds, 8), 0);
  EXPECT_EQ(bounds[0], 4);
}

TEST(ZSpectralPeaks, PeaksAreThreeApartWithAValleyBetween) {
  std::vector<float> x(64);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(std::fabs(std::sin(i * 1.3)));
  std::vector<int32_t> peaks(64), bounds(65);
  const int32_t k = FindSpectralPeaks(x.data(), 64, peaks.data(), bounds.data(), 64);
  ASSERT_GT(k, 3);
  for (int32_t i = 1; i < k; ++i) {
    EXPECT_GE(peaks[i] - peaks[i - 1], 3);
    EXPECT_GT(bounds[i], peaks[i - 1]);
    EXPECT_LT(bounds[i], peaks[i]);
  }
}

namespace {

std::vector<float> ReferenceSmoothing(std::vector<float> v, double width) {
  const double b = width / 46.875 / static_cast<double>(v.size());
  for (const double base : {0.7, 0.5, 0.3}) {
    const float c = static_cast<float>(std::pow(base, b));
    float y = 0.0f;
    for (size_t i = v.size(); i-- > 0;) v[i] = y = v[i] * (1.0f - c) + c * y;
    float s = 0.0f;
    for (float& value : v) value = s = (s + value) * c;
  }
  return v;
}

}  // namespace

TEST(ZSpectralPeaks, SmoothSpectrumMatchesThreePasses) {
  std::vector<float> source(40);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>((i * 37) % 11);
  for (const double width : {1.0, 50.0, 400.0, 3000.0}) {
    std::vector<float> out(source.size());
    SmoothSpectrum(source.data(), out.data(), 40, width);
    const std::vector<float> expected = ReferenceSmoothing(source, width);
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], expected[i], 1e-4f * (1.0f + std::fabs(expected[i]))) << width << " @" << i;
  }
  std::vector<float> out(source.size());
  SmoothSpectrum(source.data(), out.data(), 40, 0.0);
  EXPECT_EQ(out, source) << "width 0 is the identity";
}
