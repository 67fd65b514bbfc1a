#include "modulation/ZLevelHistorySource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ZHistoryTestOwner : public ZMeterSourceOwner {
 public:
  ZHistoryTestOwner() {
    samplesPerPixel = 1;
    sweepMode = false;
  }
};

TEST(ZLevelHistorySource, TimingResetAndPeakPairs) {
  ZLevelHistorySource source(1, 0.0f);
  EXPECT_DOUBLE_EQ(source.SecondDecay(), 0.9961013694701175);
  source.Setup(1, 0.0);
  EXPECT_DOUBLE_EQ(source.SecondRise(), 1.0);
  EXPECT_DOUBLE_EQ(source.SecondDecay(), 0.0);
  EXPECT_EQ(source.PointCount(), 0);
  source.Setup(1, 48000.0);
  EXPECT_EQ(source.PointCount(), 96000);

  source.SetPeakPair(-0.8, 0.5, 4);
  EXPECT_DOUBLE_EQ(source.Level(), 0.0);
  EXPECT_DOUBLE_EQ(source.GetOwnLevel(), 0.8);
  source.SetPeakPair(-0.2, 0.5, 4);
  EXPECT_DOUBLE_EQ(source.Level(), 0.0);
  EXPECT_DOUBLE_EQ(source.GetOwnLevel(), 0.5);
  // A block of no samples gives the pair (0, 0).
  const float samples[2] = {0.9f, -0.3f};
  const float* channels[1] = {samples};
  source.ProcessBlock(channels, 0, 1);
  EXPECT_DOUBLE_EQ(source.GetOwnLevel(), 0.0);
  source.ProcessBlock(channels, 2, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(source.GetOwnLevel()), 0.9f);
}

TEST(ZLevelHistorySource, BothRingsTakeOneValueAPixelAndRotateTogether) {
  ZHistoryTestOwner owner;
  ZLevelHistorySource source(1, 0.0f);
  source.SetOwner(&owner);
  source.Setup(1, 48000.0);
  source.ResizeHistory(8);
  std::vector<float> samples = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  const float* channels[1] = {samples.data()};
  source.ProcessBlock(channels, 6, 1);
  std::vector<float> second;
  EXPECT_EQ(source.CopyHistory(1, second), 6);
  EXPECT_EQ(second, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0, 0}));
  // Length 4 on a ring of 8 written up to position 6 rotates it left by (8 + 6 - 4) mod 8 = 2.
  source.SetHistoryPosition(4);
  source.CopyHistory(1, second);
  EXPECT_EQ(second, (std::vector<float>{0.3f, 0.4f, 0.5f, 0.6f, 0, 0, 0.1f, 0.2f}));
  EXPECT_EQ(source.SecondHistory().Position(), 4);
  source.SetHistoryPosition(8);
  EXPECT_EQ(source.SecondHistory().Length(), 0);
  source.Reset();
  EXPECT_DOUBLE_EQ(source.SmoothedOwnLevel(), 0.0);
}

}  // namespace
