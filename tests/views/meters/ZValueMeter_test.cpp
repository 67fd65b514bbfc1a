#include "views/meters/ZValueMeter.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/ZButtonBase.h"
#include "io/ZXMLItem.h"
#include "modulation/ZMeterSource.h"
#include "tests/gui/ZControlsFixture.h"
#include "values/ZValue.h"
#include "views/meters/ZMeterGroup.h"
#include "views/meters/ZMeters.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/editors/ZMeterBar.h"
#include "widgets/menus/ZMenu.h"

namespace {

class ZValueMeterTest : public ZControlsFixture {
 protected:
  // A source of channels fed once with the same value on every channel.
  static void FeedAll(ZMeterSource& source, float value, int32_t channels) {
    const float block[4] = {value, value, value, value};
    const float* pointers[8] = {block, block, block, block, block, block, block, block};
    source.ProcessBlock(pointers, 4, channels);
  }
};

TEST_F(ZValueMeterTest, LevelMeterHangsFromTheTopAndIsEmptyAtUnityGain) {
  ZGainReductionSource source(2, 1, 1.0f);
  source.Setup(2, 48000.0);
  source.Reset();
  ZLevelMeter meter(ZString("GR"));
  meter.source = &source;
  ASSERT_NE(meter.CreateControl(root.get()), nullptr);
  const struct {
    float gain;
    double level;
  } cases[] = {{1.0f, 1.01}, {0.5f, 0.69897000433601886}};
  for (const auto& c : cases) {
    source.Reset();
    FeedAll(source, c.gain, 2);
    meter.Update();
    for (int32_t channel = 0; channel < 2; ++channel) {
      EXPECT_NEAR(meter.ItemA(channel).Lower(), c.level, 1e-6) << c.gain;
      EXPECT_DOUBLE_EQ(meter.ItemA(channel).Upper(), 1.01) << c.gain;
      EXPECT_NEAR(meter.ItemB(channel).Lower(), c.level, 1e-6) << c.gain;
    }
  }
  EXPECT_DOUBLE_EQ(meter.ItemA(0).segment->thresholds[0], 0.5);
  EXPECT_EQ(meter.ItemA(0).segment->parts[0].mode, 2);
  EXPECT_EQ(meter.ItemA(0).segment->parts[1].mode, 1);
}

TEST_F(ZValueMeterTest, ValueMeterTurnsToItsSecondColourAboveEightNinths) {
  ZChannelMeterSource source(1, 1, 0.0f);
  source.Setup(1, 48000.0);
  ZValueMeter meter{ZString()};
  meter.source = &source;
  meter.CreateControl(root.get());
  EXPECT_EQ(meter.Panel()->children.size(), 2u);  // no title: the value button and one bar
  ZMeterBar& bar = *meter.ChannelControl(0);
  bar.cellSize = 1;
  Place(bar, {0, 0}, {4, 90});
  // The pixel of a bar row (from the bottom) at a level.
  const auto pixel = [&](float level, int32_t row) {
    FeedAll(source, level, 1);
    meter.Update();
    EXPECT_FLOAT_EQ(static_cast<float>(meter.ItemA(0).Upper()), level);
    ZBitmap target(ZSize{4, 90});
    ZRect all{0, 0, 3, 89};
    target.FillRect(all, 0xFF808080u);
    ZColorDrawer drawer(target, nullptr, &bar);
    drawer.colors[2] = 0xFF00FF00u;
    bar.Paint(drawer);
    return target.Pixels()[(89 - row) * 4 + 1];
  };
  const uint32_t empty = pixel(0.0f, 10);
  const uint32_t first = pixel(0.3f, 10);
  EXPECT_NE(first, empty);
  EXPECT_NE(first, 0xFF00FF00u);
  EXPECT_EQ(pixel(0.3f, 45), empty);
  // 8/9 of the 89 rows' travel is row 79: the first colour below it, colour 2 (green, blended
  // by the bar's alpha) from there to the level.
  EXPECT_EQ(pixel(0.95f, 45), first);
  EXPECT_EQ(pixel(0.95f, 78), first);
  for (const int32_t row : {79, 84}) {
    const uint32_t second = pixel(0.95f, row);
    EXPECT_GT((second >> 8) & 0xFFu, 0xC0u) << row;
    EXPECT_LT((second >> 16) & 0xFFu, 0x40u) << row;
  }
  EXPECT_EQ(pixel(0.95f, 88), empty);
}

TEST_F(ZValueMeterTest, ChannelsLayoutRatiosAndTexts) {
  ZMeters host;
  ZChannelMeterSource source(4, 1, 0.0f);
  source.Setup(4, 48000.0);
  ZValueMeter meter(ZString("In"));
  meter.source = &source;
  meter.host = &host;
  meter.CreateControl(root.get());
  ASSERT_EQ(meter.ShownControlCount(), 8);
  EXPECT_NE(meter.ValueButton(), nullptr);
  EXPECT_EQ(meter.Panel()->children.front()->id, ZString("name"));
  const struct {
    int32_t channels;
    int32_t ratio;
  } cases[] = {{2, 100}, {4, 200}, {1, 100}};
  for (const auto& c : cases) {
    meter.SetChannelCount(c.channels);
    meter.UpdateLayout();
    EXPECT_EQ(meter.Panel()->layoutRatio.x, c.ratio) << c.channels;
    for (int32_t i = 0; i < 8; ++i)
      EXPECT_EQ(meter.ChannelControl(i)->HasFlag(ZControlFlag::Visible), i < c.channels) << c.channels << " " << i;
  }
  // Several channels: every channel below the count is set, higher ones are not.
  meter.SetChannelCount(2);
  FeedAll(source, 0.5f, 4);
  meter.Update();
  EXPECT_DOUBLE_EQ(meter.ItemA(1).Upper(), 0.5);
  EXPECT_DOUBLE_EQ(meter.ItemA(2).Upper(), 0.0);
  // Per-channel texts replace the value button.
  host.display.flags = ZMeterDisplaySettings::kValueText | ZMeterDisplaySettings::kChannelTexts;
  ZGainReductionSource gains(4, 1, 1.0f);
  gains.Setup(4, 48000.0);
  gains.Reset();
  FeedAll(gains, 0.5f, 4);
  ZValueMeter texts(ZString("Out"));
  texts.source = &gains;
  texts.host = &host;
  texts.CreateControl(root.get());
  EXPECT_EQ(texts.ValueButton(), nullptr);
  ASSERT_NE(texts.ChannelControl(0)->ValueButton(), nullptr);
  texts.Update();
  EXPECT_EQ(texts.ChannelControl(1)->ValueButton()->GetCaptionRef().GetText(), ZString("-6.02"));
}

TEST_F(ZValueMeterTest, CtrlClickResetsOneMeterAndAClickResetsTheHost) {
  Open();
  ZMeters host;
  host.barPanel = root.get();
  ZMeterGroup first, second;
  first.Build(ZString("A"), ZString("A"));
  second.Build(ZString("B"), ZString("B"));
  first.Register(host);
  second.Register(host);
  host.Prepare(2, 48000.0);
  const auto feed = [&] {
    for (ZMeterGroup* g : {&first, &second}) FeedAll(*g->Source(), 0.25f, 2);
  };
  feed();
  ZClickEventPayload click{nullptr, first.LevelMeter()->ValueButton(), nullptr, {}};
  fake.SetModifierState(platform::kModCtrl);
  first.LevelMeter()->ValueButton()->clickEvent.ExecuteImmediately(&click);
  EXPECT_DOUBLE_EQ(first.Source()->Peak(), 1.0);
  EXPECT_DOUBLE_EQ(second.Source()->Peak(), 0.25);
  feed();
  fake.SetModifierState(0);
  first.LevelMeter()->ValueButton()->clickEvent.ExecuteImmediately(&click);
  EXPECT_DOUBLE_EQ(first.Source()->Peak(), 1.0);
  EXPECT_DOUBLE_EQ(second.Source()->Peak(), 1.0);
}

TEST_F(ZValueMeterTest, MaximumValueCommandAndItsStoredDefault) {
  ZChannelMeterSource source(1, 1, 0.0f);
  ZValueMeter meter(ZString("M"));
  meter.source = &source;
  ZMenu menu(root.get());
  meter.AddMenuItems(menu);
  ASSERT_EQ(menu.GetCount(), 1);
  const ZMenuItem& item = *menu.GetMenuItem(0);
  EXPECT_EQ(item.GetCommandId(), 1000);
  EXPECT_EQ(item.caption.GetText(), ZString("Maximum value"));
  EXPECT_EQ(item.hint, ZString("Displays maximum value instead of current temporary maximum"));
  EXPECT_FALSE(meter.OnMenuCommand(&menu, 1001));
  EXPECT_FALSE(meter.displayMaximum);

  ZXMLItem element(ZString("M"));
  ZStoreContext store{ZStoreContext::kStoring, &element};
  meter.Store(store);
  EXPECT_EQ(element.Attributes().Count(), 0);
  EXPECT_TRUE(meter.OnMenuCommand(&menu, 1000));
  meter.Store(store);
  EXPECT_TRUE(element.HasAttribute(ZXMLKey("DisplayMaximum")));
  EXPECT_TRUE(meter.OnMenuCommand(&menu, 1000));
  EXPECT_FALSE(meter.displayMaximum);
  meter.displayMaximum = true;
  ZXMLItem empty(ZString("M"));
  meter.Store(ZStoreContext{0, &empty});
  EXPECT_FALSE(meter.displayMaximum);
}

}  // namespace
