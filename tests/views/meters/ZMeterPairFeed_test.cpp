#include "views/meters/ZMeterPairFeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "io/ZXMLItem.h"
#include "modulation/ZLevelHistorySource.h"
#include "values/ZValue.h"
#include "modulation/ZMeterSource.h"
#include "tests/views/meters/ZMeterTestKit.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZHistoryMeter.h"
#include "views/meters/ZMeters.h"
#include "views/meters/ZValueMeter.h"

namespace {

TEST(ZMeterPairFeed, FeedsOnlyWhileAttachedInPiecesOfSixtyFour) {
  ZMeterPairFeed feed;
  feed.Create(ZString("Level"), ZString("Level"));
  const ZGainReductionSource& source = *feed.Pair().Source();
  EXPECT_FLOAT_EQ(feed.Pair().GraphMeter()->fillAlpha, 0.5f);
  feed.FeedConstant(1, 0.5, 1000);
  EXPECT_FALSE(feed.OnMenuCommand(1000));
  ZMeters host;
  host.editorPresent = true;
  host.keepAlive = std::make_unique<ZEventLinks>();
  feed.Attach(host);
  host.Prepare(2, 48000.0);
  EXPECT_EQ(source.GetFeedCount(), 0);
  feed.FeedConstant(1, 0.5, 1000);
  // 15 pieces of 64 and one of 40.
  EXPECT_EQ(source.GetFeedCount(), 16);
  EXPECT_DOUBLE_EQ(source.ChannelPeak(1), 0.5);
  // Channel 0 was not fed: it stays at no reduction.
  EXPECT_DOUBLE_EQ(source.ChannelPeak(0), 1.0);
  EXPECT_TRUE(feed.OnMenuCommand(1000));
  EXPECT_TRUE(feed.Pair().LevelMeter()->displayMaximum);
  feed.SetEnabled(false);
  feed.FeedConstant(1, 0.5, 64);
  EXPECT_EQ(source.GetFeedCount(), 16);
  feed.Detach();
  feed.FeedConstant(1, 0.5, 64);
  EXPECT_EQ(host.Sources().size(), 1u);
  EXPECT_EQ(host.BarMeters().size(), 1u);
}

TEST(ZMeterGroup, AClosedMenuRunsItsCommandOnTheLevelMeter) {
  ZMeters host;
  ZMeterGroup group;
  group.Build(ZString("GR"), ZString("GR"));
  EXPECT_FALSE(group.OnMenuCommand(nullptr, 1000));
  group.Register(host);
  group.OnMenuClosed(-1);
  EXPECT_FALSE(group.LevelMeter()->displayMaximum);
  group.OnMenuClosed(1000);
  EXPECT_TRUE(group.LevelMeter()->displayMaximum);
  EXPECT_EQ(group.OpenMenu(), nullptr);
  group.SetColor(0xFF112233u);
  group.SetColorSettable(false);
  group.GraphMeter()->color = 0xFF445566u;
  ZXMLItem item(ZString("T"));
  group.GraphMeter()->Store(ZStoreContext{ZStoreContext::kStoring, &item});
  EXPECT_EQ(item.Attributes().Count(), 0);
}

TEST(ZHistoryMeter, DrawsBothHistoriesOfItsSource) {
  ZMeters host;
  host.samplesPerPixel = 1;
  host.sweepMode = false;
  ZLevelHistorySource source(1, 0.0f);
  source.SetOwner(&host);
  source.Setup(1, 48000.0);
  source.ResizeHistory(4);
  const float samples[4] = {0.5f, -0.25f, 0.75f, 0.0f};
  const float* channels[1] = {samples};
  source.ProcessBlock(channels, 4, 1);
  ZHistoryMeter meter(ZString("History"));
  meter.historySource = &source;
  ZTestMeterGraphView view(ZRect{0, 0, 3, 9});
  meter.AttachToGraph(view);
  ASSERT_EQ(view.Layers().size(), 1u);
  meter.RefreshHistory();
  EXPECT_EQ(meter.Layer().History(), (std::vector<float>{0.5f, 0.25f, 0.75f, 0.0f}));
  meter.active = false;
  meter.UpdateLayout();
  EXPECT_FALSE(meter.Layer().IsVisible());
}

}  // namespace
