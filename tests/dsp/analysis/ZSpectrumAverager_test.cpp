#include "dsp/analysis/ZSpectrumAverager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kN = 16;  // 8 bins

std::vector<float> Flat(float v) { return std::vector<float>(kN / 2, v); }

float Out(const ZSpectrumAverager& a) {
  std::vector<float> out(kN / 2);
  a.Output(out.data());
  for (const float v : out) EXPECT_EQ(v, out[0]);
  return out[0];
}

}  // namespace

TEST(ZSpectrumAverager, MovingAverageMeansTheLastFrames) {
  ZSpectrumMovingAverage a;
  a.Setup(3, kN, 46.875);
  EXPECT_EQ(Out(a), ZSpectrumAverager::kLogFloor);
  const float expected[] = {1.0f, 1.5f, 2.0f, 3.0f};
  for (int32_t i = 0; i < 4; ++i) {
    a.Process(Flat(static_cast<float>(i + 1)).data());
    EXPECT_FLOAT_EQ(Out(a), expected[i]);
  }
  a.Setup(3, kN, 46.875);  // the same sizes keep the history
  EXPECT_FLOAT_EQ(Out(a), 3.0f);
  EXPECT_FALSE(a.IsEmpty());
  a.Reset();
  EXPECT_EQ(Out(a), ZSpectrumAverager::kLogFloor);
  EXPECT_TRUE(a.IsEmpty());
  // The window after a reset holds only frames since: the rows from before never leave it.
  const float afterReset[] = {5.0f, 5.5f, 6.0f, 7.0f};
  for (int32_t i = 0; i < 4; ++i) {
    a.Process(Flat(static_cast<float>(i + 5)).data());
    EXPECT_FLOAT_EQ(Out(a), afterReset[i]);
  }
}

TEST(ZSpectrumAverager, LongTermAverageLeavesQuietFramesOut) {
  ZSpectrumLongTermAverage a;
  a.Setup(1, kN, 46.875);
  a.Process(Flat(-10.0f).data());  // below ln(1e-4)
  EXPECT_EQ(Out(a), ZSpectrumAverager::kLogFloor);
  EXPECT_TRUE(a.IsEmpty());
  a.Process(Flat(-2.0f).data());
  a.Process(Flat(-4.0f).data());
  EXPECT_FLOAT_EQ(Out(a), -3.0f);
}

TEST(ZSpectrumAverager, PeaksHoldAndTheDecayingOneFallsOneUnitPerSecond) {
  ZSpectrumDecayingPeak decaying;
  decaying.Setup(1, kN, 46.875);
  EXPECT_EQ(Out(decaying), ZSpectrumAverager::kEmptyHold);
  decaying.Process(Flat(0.0f).data());
  for (int32_t i = 0; i < 47; ++i) decaying.Process(Flat(-400.0f).data());
  EXPECT_NEAR(Out(decaying), -47.0f / 46.875f, 1e-4f);

  ZSpectrumMaximum maximum;
  maximum.Setup(1, kN, 46.875);
  maximum.Process(Flat(2.0f).data());
  maximum.Process(Flat(1.0f).data());
  maximum.Setup(9, kN, 10.0);  // the same FFT size keeps the maximum
  EXPECT_EQ(Out(maximum), 2.0f);
  EXPECT_FALSE(maximum.IsEmpty());
  maximum.Reset();
  EXPECT_EQ(Out(maximum), ZSpectrumAverager::kEmptyHold);
  EXPECT_TRUE(maximum.IsEmpty());
  maximum.Setup(1, 2 * kN, 10.0);
  EXPECT_EQ(maximum.GetBinCount(), kN);
}
