#include "views/meters/ZMeters.h"

#include <gtest/gtest.h>

#include <memory>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/views/meters/ZMeterTestKit.h"
#include "values/ZValue.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeterGroup.h"
#include "views/meters/ZValueMeter.h"

namespace {

// A host with one gain-reduction group, prepared for two channels.
struct ZGroupHost {
  ZGroupHost() {
    group.Build(ZString("GR"), ZString("GR"));
    group.Register(host);
    host.Prepare(2, 48000.0);
  }
  ZMeters host;
  ZMeterGroup group;
};

// Counts the refreshes the host gives it.
class ZCountingBarMeter : public ZBarMeter {
 public:
  ZCountingBarMeter() : ZBarMeter(ZString("Count")) {}
  void UpdateLayout() override {}
  ZControl* CreateControl(ZControl*) override { return nullptr; }
  void Update() override { ++updates; }
  int32_t updates = 0;
};

TEST(ZMeters, SamplesPerPixelAndPeriodFrames) {
  const struct {
    double rate;
    int32_t samplesPerPixel, frame;
  } cases[] = {{48000.0, 240, 4096}, {22050.0, 110, 2048}, {96000.0, 480, 8192},
               {100.0, 1, 8},        {300.0, 2, 32}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZMeters::SamplesPerPixelOf(ZMeters::kSecondsPerPixel, c.rate), c.samplesPerPixel)
        << c.rate;
    EXPECT_EQ(ZMeters::PeriodFrameSize(c.rate), c.frame) << c.rate;
  }
  ZMeters host;
  host.optionFlags = ZMeters::kStoreDetectSecondsPerPixel;
  host.periodDetector = std::make_unique<ZPeriodDetector>();
  host.SetSampleRate(22050.0);
  EXPECT_EQ(host.periodDetector->frame.size(), 2048u);
  EXPECT_EQ(host.samplesPerPixel.load(), 110);
}

TEST(ZMeters, PrepareShowsAtMostEightChannels) {
  ZMeters host;
  ZMeterGroup group;
  group.Build(ZString("GR"), ZString("GR"));
  group.Register(host);
  host.firstShownChannel = 3;
  host.Prepare(12, 48000.0);
  EXPECT_EQ(host.shownChannels, 8);
  EXPECT_EQ(host.firstShownChannel, 3);
  EXPECT_EQ(group.Source()->GetChannelCount(), 8);
  EXPECT_EQ(group.LevelMeter()->channelCount, 8);
  host.Prepare(1, 48000.0);
  EXPECT_EQ(host.shownChannels, 1);
  EXPECT_EQ(host.firstShownChannel, 0);
}

TEST(ZMeters, FeedGatesFollowTheModeAndTheFlags) {
  ZGroupHost rig;
  ZMeters& host = rig.host;
  ZMeterGroup& group = rig.group;
  ZControl graphHost(nullptr, ZString("graph"));
  const ZBarMeter& bar = *group.LevelMeter();
  const ZGraphMeter& graph = *group.GraphMeter();
  struct Case {
    bool editor, enabled, hostControl, graphMode, hidden;
    bool source, meter;
  };
  const Case cases[] = {
      {false, true, false, false, false, false, false},  // no editor
      {true, false, false, false, false, false, false},  // "Enabled" off
      {true, true, false, false, false, true, true},     // no time-graph host: both
      {true, true, true, true, false, false, true},      // time-graph mode: no bars
      {true, true, true, false, false, true, false},     // bar mode: no curves...
      {true, true, true, false, true, true, true},       // ...unless hidden graphs run
  };
  for (const Case& c : cases) {
    host.editorPresent = c.editor;
    host.enabled = c.enabled;
    host.timeGraphHost = c.hostControl ? &graphHost : nullptr;
    *host.timeGraphMode = c.graphMode;
    host.processHiddenGraphs = c.hidden;
    host.keepAlive = std::make_unique<ZEventLinks>();
    EXPECT_EQ(host.ShouldFeedSource(bar), c.source);
    EXPECT_EQ(host.ShouldFeedMeter(graph), c.meter);
  }
  // Without the time graph shown or a keep-alive object nothing is fed.
  host.keepAlive.reset();
  EXPECT_FALSE(host.ShouldFeedSource(bar));
  host.frozen = true;
  host.keepAlive = std::make_unique<ZEventLinks>();
  EXPECT_FALSE(host.ShouldFeedMeter(graph));
}

TEST(ZMeters, DisabledHostFeedsAndUpdatesNothing) {
  ZGroupHost rig;
  ZMeters& host = rig.host;
  ZMeterGroup& group = rig.group;
  auto counting = std::make_unique<ZCountingBarMeter>();
  const ZCountingBarMeter& count = *counting;
  host.AddBarMeter(std::move(counting));
  host.editorPresent = true;
  host.keepAlive = std::make_unique<ZEventLinks>();
  host.enabled = false;
  const float half[64] = {0.5f};
  group.FeedConstant(1, 0.5f, 100);
  group.FeedChannel(1, half, 64);
  EXPECT_EQ(group.Source()->GetFeedCount(), 0);
  host.UpdateDisplay();
  EXPECT_EQ(count.updates, 0);
  host.enabled = true;
  group.FeedConstant(1, 0.5f, 1000);
  EXPECT_EQ(group.Source()->GetFeedCount(), 16);
  host.UpdateDisplay();
  EXPECT_EQ(count.updates, 1);
}

class ZMetersStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    group.Build(ZString("Gain Reduction"), ZString("Gain Reduction"));
    group.Register(host);
    host.editorPresent = true;
  }
  std::unique_ptr<ZXMLItem> Stored() {
    auto item = std::make_unique<ZXMLItem>(ZString("Meters"));
    host.StoreTimeGraph(ZStoreContext{ZStoreContext::kStoring, item.get()});
    return item;
  }
  static bool IsEmpty(const ZXMLItem& item) {
    return item.Attributes().Count() == 0 && item.SubItemCount() == 0;
  }

  ZMeters host;
  ZMeterGroup group;
};

TEST_F(ZMetersStoreTest, DefaultsStoreNothingAndAnEmptyElementRestoresThem) {
  EXPECT_TRUE(IsEmpty(*Stored()));
  host.secondsPerPixel = 0.01;
  host.enabled = false;
  host.sweepMode = false;
  host.processHiddenGraphs = true;
  host.guides[2] = 0.25;
  group.GraphMeter()->alpha = 0.75f;
  group.LevelMeter()->displayMaximum = true;
  const std::unique_ptr<ZXMLItem> stored = Stored();
  ZXMLItem& item = *stored;
  EXPECT_EQ(item.Attributes().Count(), 5);
  EXPECT_TRUE(item.HasAttribute(ZXMLKey("Guide2")));
  ASSERT_NE(item.FindSubItem(ZString("GainReductionT")), nullptr);
  ASSERT_NE(item.FindSubItem(ZString("GainReductionM")), nullptr);
  ZMeters other;
  ZMeterGroup copy;
  copy.Build(ZString("Gain Reduction"), ZString("Gain Reduction"));
  copy.Register(other);
  other.editorPresent = true;
  other.StoreTimeGraph(ZStoreContext{0, &item});
  EXPECT_DOUBLE_EQ(other.secondsPerPixel, 0.01);
  EXPECT_FALSE(other.enabled.load());
  EXPECT_FALSE(other.sweepMode.load());
  EXPECT_DOUBLE_EQ(other.guides[2], 0.25);
  EXPECT_FLOAT_EQ(copy.GraphMeter()->alpha, 0.75f);
  EXPECT_TRUE(copy.LevelMeter()->displayMaximum);

  ZXMLItem empty(ZString("Meters"));
  host.StoreTimeGraph(ZStoreContext{0, &empty});
  EXPECT_DOUBLE_EQ(host.secondsPerPixel, 0.005);
  EXPECT_TRUE(host.enabled.load());
  EXPECT_TRUE(host.sweepMode.load());
  EXPECT_FALSE(host.processHiddenGraphs.load());
  EXPECT_DOUBLE_EQ(host.guides[2], 1.0);
  EXPECT_FLOAT_EQ(group.GraphMeter()->alpha, 0.5f);
  EXPECT_FALSE(group.LevelMeter()->displayMaximum);
  EXPECT_TRUE(IsEmpty(*Stored()));
}

TEST_F(ZMetersStoreTest, OptionalKeysNeedTheirFlags) {
  host.detectSecondsPerPixel = true;
  host.tempoSyncValue = 3;
  *host.timeGraphMode = true;
  EXPECT_TRUE(IsEmpty(*Stored()));
  ZControl graph(nullptr, ZString("graph"));
  host.timeGraphHost = &graph;
  host.optionFlags = ZMeters::kStoreDetectSecondsPerPixel | ZMeters::kStoreTempoSync;
  const std::unique_ptr<ZXMLItem> item = Stored();
  for (const char* key : {"DetectSecondsPerPixel", "TempoSyncValue", "Mode"})
    EXPECT_TRUE(item->HasAttribute(ZXMLKey(key))) << key;
  host.storeFlags = 0;
  EXPECT_FALSE(Stored()->HasAttribute(ZXMLKey("Mode")));
  ZXMLItem empty(ZString("Meters"));
  host.StoreTimeGraph(ZStoreContext{0, &empty});
  EXPECT_FALSE(host.detectSecondsPerPixel);
  EXPECT_EQ(host.tempoSyncValue, 0);
  EXPECT_TRUE(host.timeGraphMode->load());  // not stored without its flag
}

TEST_F(ZMetersStoreTest, LegacyGuidesAndSettingsHeldWithoutAnEditor) {
  ZXMLItem item(ZString("Meters"));
  item.AddSubItem(ZString("Guide0"));  // without its value
  item.AddSubItem(ZString("Guide1"))->SetAttribute(ZXMLKey("value"), ZVariant(0.5));
  item.SetAttribute(ZXMLKey("Guide3"), ZVariant(0.125));
  host.guides[0] = 0.3;
  host.StoreTimeGraph(ZStoreContext{0, &item});
  EXPECT_DOUBLE_EQ(host.guides[0], 1.0);
  EXPECT_DOUBLE_EQ(host.guides[1], 0.5);
  EXPECT_DOUBLE_EQ(host.guides[3], 0.125);
  EXPECT_EQ(host.LoadMessages(), ZString("Could not find required attribute (value)."));

  // Without an editor the element is kept as it came and written back the same.
  ZMeters hidden;
  ZXMLItem loaded(ZString("Meters"));
  loaded.SetAttribute(ZXMLKey("SecondsPerPixel"), ZVariant(0.02));
  loaded.AddSubItem(ZString("GainReductionT"))->SetAttribute(ZXMLKey("Alpha"), ZVariant(0.25f));
  hidden.StoreTimeGraph(ZStoreContext{0, &loaded});
  EXPECT_DOUBLE_EQ(hidden.secondsPerPixel, 0.005);
  ZXMLItem out(ZString("Meters"));
  hidden.StoreTimeGraph(ZStoreContext{ZStoreContext::kStoring, &out});
  EXPECT_EQ(out.Attributes().Count(), 1);
  EXPECT_NE(out.FindSubItem(ZString("GainReductionT")), nullptr);
  hidden.editorPresent = true;
  hidden.ApplyStoredSettings();
  EXPECT_DOUBLE_EQ(hidden.secondsPerPixel, 0.02);
}

TEST(ZMeters, AxisTypesAndSweepAlignment) {
  ZMeters host;
  ZTestMeterGraphView view(ZRect{0, 0, 99, 49});
  host.timeGraph = &view;
  host.leftScaleType = 5;
  host.rightScaleType = 0;
  host.UpdateTimeGraphScales();
  EXPECT_TRUE(view.axes[0].on);
  EXPECT_DOUBLE_EQ(view.axes[0].minimum, -80.0);
  EXPECT_EQ(view.axes[0].text, ZAxisText::kSignedDb);
  EXPECT_FALSE(view.axes[1].on);
  EXPECT_EQ(ZMeters::AxisType(0), nullptr);
  EXPECT_EQ(ZMeters::AxisType(9)->maximum, 27.0);
  EXPECT_EQ(ZMeters::AxisType(10), nullptr);

  // Entering time-graph mode aligns every ring to the sweep position.
  ZMeterGroup group;
  group.Build(ZString("GR"), ZString("GR"));
  group.Register(host);
  host.Prepare(2, 48000.0);
  group.Source()->ResizeHistory(4);
  ZControl switcher(nullptr, ZString("switch"));
  auto* bars = new ZControl(&switcher, ZString("bars"));
  auto* graph = new ZControl(&switcher, ZString("graph"));
  host.viewSwitcher = &switcher;
  host.barPanel = bars;
  host.timeGraphHost = graph;
  *host.timeGraphMode = true;
  host.sweepPosition = 2;
  host.UpdateTimeGraphLayout();
  EXPECT_EQ(group.Source()->Summary().history.Position(), 2);
  EXPECT_FALSE(bars->HasFlag(ZControlFlag::Visible));
}

}  // namespace
