#include "dsp/blocks/ZMovingAverage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> Ring(const ZMovingAverage& average) {
  const float* ring = average.GetRing().Data();
  return std::vector<float>(ring, ring + average.GetLength());
}

std::vector<float> Process(ZMovingAverage& average, std::vector<float> in) {
  std::vector<float> out(in.size());
  average.Process(in.data(), out.data(), static_cast<int32_t>(in.size()));
  return out;
}

TEST(ZMovingAverage, ProcessRampsUpToTheMeanAndNeverGoesBelowZero) {
  ZMovingAverage average;
  average.SetLength(4);
  EXPECT_EQ(Process(average, {1, 1, 1, 1, 1}), (std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1}));
  EXPECT_EQ(Process(average, {-9, -9}), (std::vector<float>{0, 0}));
  // The same length keeps the history; a new one clears it.
  average.SetLength(4.9);
  EXPECT_EQ(average.GetSum(), -16.0);
  average.SetLength(2);
  EXPECT_EQ(average.GetSum(), 0.0);
  EXPECT_EQ(Ring(average), (std::vector<float>{0, 0}));
  // Below 1 the window is one sample: the output copies the input, floored at 0.
  average.SetLength(0.3);
  EXPECT_EQ(average.GetLength(), 1);
  EXPECT_EQ(Process(average, {0.5f, -2, 3}), (std::vector<float>{0.5f, 0, 3}));
}

TEST(ZMovingAverage, ProcessEachHandsOnTheMeansProcessWritesInOrder) {
  // Blocks that end before, at and past the ring's end, and inputs below 0.
  const std::vector<float> in = {0.3f, -0.7f, 0.1f, 2.5f, 1e-3f, -4, 0.9f, 0.2f, 7, 0.6f, 0.05f};
  ZMovingAverage processed, each;
  processed.SetLength(3);
  each.SetLength(3);
  for (const int32_t n : {2, 1, 4, 3, 1}) {
    std::vector<float> x(in.begin(), in.begin() + n);
    const std::vector<float> expected = Process(processed, x);
    std::vector<float> got;
    // Written over the input, as a caller's recursion does.
    each.ProcessEach(x.data(), n, [&](int32_t i, float mean) {
      EXPECT_EQ(i, static_cast<int32_t>(got.size()));
      got.push_back(mean);
      x[static_cast<size_t>(i)] = -1.0f;
    });
    EXPECT_EQ(got, expected) << "block of " << n;
    EXPECT_EQ(each.GetSum(), processed.GetSum());
    EXPECT_EQ(each.GetPosition(), processed.GetPosition());
  }
}

TEST(ZMovingAverage, FeedingALongBlockKeepsItsLastWindow) {
  ZMovingAverage average;
  average.SetLength(4);
  const std::vector<float> block = {9, 8, 7, 6, 5, 4, 3.5f, 2, 1, 0.25f};
  average.Process(block.data(), std::vector<float>(3).data(), 3);
  average.Feed(block.data(), 10);
  EXPECT_EQ(Ring(average), (std::vector<float>{3.5f, 2, 1, 0.25f}));
  EXPECT_EQ(average.GetPosition(), 0);
  EXPECT_EQ(average.GetSum(), 6.75);
  // A short block goes through the ring one sample at a time.
  average.Feed(block.data(), 2);
  EXPECT_EQ(Ring(average), (std::vector<float>{9, 8, 1, 0.25f}));
  EXPECT_EQ(average.GetPosition(), 2);
  EXPECT_EQ(average.GetSum(), 18.25);
}

TEST(ZMovingAverage, ResizeResamplesTheHistoryOldestFirst) {
  ZMovingAverage average;
  average.SetLength(4);
  average.Feed(std::vector<float>{7, 7, 1, 2, 3, 4}.data(), 6);  // ring 1 2 3 4
  average.Feed(std::vector<float>{5, 6}.data(), 2);               // ring 5 6 3 4, oldest 3
  average.Resize(4, false);
  EXPECT_EQ(average.GetPosition(), 2);  // the same length changes nothing
  average.Resize(7, false);
  EXPECT_EQ(Ring(average), (std::vector<float>{3, 3.5f, 4, 4.5f, 5, 5.5f, 6}));
  EXPECT_EQ(average.GetPosition(), 0);
  EXPECT_EQ(average.GetSum(), 31.5);
  EXPECT_DOUBLE_EQ(average.GetMean(), 4.5);
  average.Resize(8.7, false);
  std::vector<float> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(static_cast<float>(3 + i * 3.0 / 7.0));
  const std::vector<float> ring = Ring(average);
  ASSERT_EQ(ring.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(ring[i], expected[i], 1e-6) << i;
  EXPECT_EQ(average.GetRing().Capacity(), 8);

  // Shrinking; negative history is raised to 0 unless the sign is kept.
  for (const bool keepSign : {false, true}) {
    ZMovingAverage signed_;
    signed_.SetLength(3);
    signed_.Feed(std::vector<float>{-3, 1, -1}.data(), 3);
    signed_.Resize(2, keepSign);
    EXPECT_EQ(Ring(signed_), keepSign ? (std::vector<float>{-3, -1}) : (std::vector<float>{0, 0}));
    EXPECT_EQ(signed_.GetSum(), keepSign ? -4.0 : 0.0);
  }
}

TEST(ZMovingAverage, FreeReleasesTheRingUntilTheNextSetLength) {
  ZMovingAverage average;
  average.SetLength(20);
  EXPECT_EQ(average.GetRing().Capacity(), 32);
  average.Free();
  EXPECT_EQ(average.GetLength(), 0);
  float out = -1;
  const float in = 1;
  average.Process(&in, &out, 1);
  EXPECT_EQ(out, -1);
  average.Resize(3, false);
  EXPECT_EQ(Ring(average), (std::vector<float>{0, 0, 0}));
}

}  // namespace
