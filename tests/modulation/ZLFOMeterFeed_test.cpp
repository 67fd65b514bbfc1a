#include "modulation/ZLFOMeterFeed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZModulatorMeterSource, DecibelScaleSpansEightyDecibels) {
  const ZModulatorMeterSource source(2, ZModulatorMeterSource::Scale::kDecibel80);
  const struct {
    double level;
    double position;
  } cases[] = {{1.0, 1.0}, {0.1, 0.75}, {0.01, 0.5}, {0.0001, 0.0}, {0.0, -4.0}};
  for (const auto& c : cases) EXPECT_NEAR(source.Position(c.level), c.position, 1e-12) << c.level;
  EXPECT_DOUBLE_EQ(ZModulatorMeterSource(1, ZModulatorMeterSource::Scale::kPlain).Position(0.3), 0.3);
}

TEST(ZModulatorMeterSource, HeldPeakLastsItsHoldAndTheLevelDecays) {
  ZModulatorMeterSource source(2, ZModulatorMeterSource::Scale::kPlain);
  source.SetBallistics(1, 0.5, 100);
  source.UpdateChannel(1, 0.7, 10);
  source.UpdateChannel(1, 0.5, 10);
  const ZMeterDetector& c = source.Channel(1);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(1), 0.7);
  EXPECT_DOUBLE_EQ(source.ChannelMaximum(1), 0.7);
  // 0.49 x 0.5^10 is below 0.25.
  EXPECT_DOUBLE_EQ(c.meanSquare.load(), 0.25);
  source.UpdateChannel(1, 0.5, 90);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(1), 0.5);
  EXPECT_EQ(c.holdCounter.load(), 0);
  EXPECT_DOUBLE_EQ(source.ChannelMaximum(0), 0.0);
}

class ZMeterTestHost : public ZMeterHost {
 public:
  bool ShouldFeedMeter(const ZMeterSource&) const override { return feed; }
  void AddSource(std::unique_ptr<ZMeterSource> source) override { owned = std::move(source); }

  bool feed = true;
  std::unique_ptr<ZMeterSource> owned;
};

TEST(ZLFOMeterFeed, ConstantsGoInChunksOfSixtyFourAndOnlyWhileAttached) {
  ZLFOMeterFeed feed;
  feed.Create(ZModulatorMeterSource::Scale::kPlain);
  feed.FeedConstant(0, 0.5f, 150);
  ZMeterTestHost host;
  feed.Attach(host);
  ASSERT_NE(host.owned, nullptr);
  feed.FeedConstant(0, 0.5f, 0);
  EXPECT_EQ(host.owned->GetFeedCount(), 0);
  feed.FeedConstant(0, 0.5f, 150);
  EXPECT_EQ(host.owned->GetFeedCount(), 3);
  EXPECT_DOUBLE_EQ(host.owned->ChannelMaximum(0), 0.5);
  EXPECT_DOUBLE_EQ(host.owned->ChannelMaximum(1), 0.0);
  host.feed = false;
  feed.FeedConstant(0, 0.5f, 10);
  EXPECT_EQ(host.owned->GetFeedCount(), 3);
  host.feed = true;
  feed.Detach();
  const float samples[4] = {1, 1, 1, 1};
  const float* channels[1] = {samples};
  feed.FeedAudio(channels, 4, 1);
  feed.FeedConstant(0, 0.5f, 10);
  EXPECT_EQ(host.owned->GetFeedCount(), 3);
}

TEST(ZLevelMarkerLayer, MapsDecibelsWithoutClamping) {
  EXPECT_DOUBLE_EQ(ZLevelMarkerLayer::PositionOfLevel(-40.0), 0.5);
  EXPECT_DOUBLE_EQ(ZLevelMarkerLayer::LevelOfPosition(0.25), -60.0);
  EXPECT_LT(ZLevelMarkerLayer::PositionOfLevel(-90.0), 0.0);
  EXPECT_GT(ZLevelMarkerLayer::PositionOfLevel(6.0), 1.0);
}

}  // namespace
