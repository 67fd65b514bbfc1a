#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/gui/ZCaptionFixture.h"
#include "views/graph/ZGraphScale.h"

namespace {

class ZScaleLayoutTest : public ZCaptionTest {
 protected:
  bool Layout(ZGraphScaleInterface& scale, const ZRect& axis, int32_t orientation, double start,
              double end, int32_t fontIndex = -1) {
    list = ZScaleLabelList();
    return scale.LayoutLabels(*drawer, axis, orientation, list, options, start, end, fontIndex);
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> texts;
    for (const auto& label : list.labels) texts.push_back(label->label.GetText().ToUtf8());
    return texts;
  }
  // A scale of level-0 ticks labelled "a", "b" ... at the positions.
  static void Fill(ZGraphScale& scale, const std::vector<double>& positions) {
    std::string text = "a";
    for (const double position : positions) {
      scale.AddTick(position, ZCaptionRef::FromString(ZString::FromUtf8(text), 24));
      ++text[0];
    }
  }

  ZScaleLabelOptions options;
  ZScaleLabelList list;
};

TEST_F(ZScaleLayoutTest, FullHorizontalViewPlacesMajorsAndGridsTheNextLevel) {
  ZGraphScale scale;
  scale.BuildPercentTicks(0, 100, 20);
  ASSERT_TRUE(Layout(scale, ZRect{10, 50, 409, 61}, 1, 0.0, 1.0));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
  const int32_t w0 = TextWidth("0%"), w100 = TextWidth("100%"), w20 = TextWidth("20%");
  const ZScaleLabel& first = *list.labels.front();
  EXPECT_EQ(first.rect.x1, 10);
  EXPECT_EQ(first.rect.x2, 10 + w0 - 1);
  EXPECT_EQ(first.rect.y1, 50);
  EXPECT_EQ(first.rect.y2, 61);
  EXPECT_EQ(list.labels.back()->rect.x1, 409 - w100 + 1);
  EXPECT_EQ(list.labels.back()->rect.x2, 409);
  // 20% is centred on pixel 10 + 0.2 * 399 = 89.8.
  EXPECT_EQ(list.labels[1]->rect.x1, 89 - w20 / 2);
  EXPECT_DOUBLE_EQ(list.labels[1]->pixel, 89.8);
  EXPECT_EQ(list.labels[1]->extent, w20);
  // The level-1 ticks (multiples of 5 that are not majors) are grid lines; finer ones nothing.
  ASSERT_EQ(list.gridLines.size(), 15u);
  EXPECT_DOUBLE_EQ(list.gridLines[0].position, 0.05);
  EXPECT_DOUBLE_EQ(list.gridLines[0].pixel, 10 + 0.05 * 399);
}

TEST_F(ZScaleLayoutTest, FirstAndLastStandOnAnyAxisAndOnePixelHoldsOneLabel) {
  ZGraphScale scale;
  scale.BuildPercentTicks(0, 100, 20);
  // Too short for anything: the end labels overlap, no inner label fits.
  ASSERT_TRUE(Layout(scale, ZRect{0, 0, 20, 11}, 1, 0.0, 1.0));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "100%"}));
  EXPECT_EQ(list.gridLines.size(), 4u + 15u);  // the majors that did not fit come first
  EXPECT_DOUBLE_EQ(list.gridLines[0].position, 0.2);

  ZGraphScale twins;
  Fill(twins, {0.0, 0.5, 0.5, 1.0});
  ASSERT_TRUE(Layout(twins, ZRect{0, 0, 399, 11}, 1, 0.0, 1.0));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b", "d"}));
  ASSERT_EQ(list.gridLines.size(), 1u);
  EXPECT_DOUBLE_EQ(list.gridLines[0].pixel, 199.5);
}

TEST_F(ZScaleLayoutTest, VerticalAxisRunsBottomToTop) {
  ZGraphScale scale;
  scale.BuildPercentTicks(0, 100, 50);
  ASSERT_TRUE(Layout(scale, ZRect{0, 100, 39, 299}, 2, 0.0, 1.0));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0%", "50%", "100%"}));
  const int32_t h = LineHeight();
  const ZScaleLabel& bottom = *list.labels.front();
  EXPECT_DOUBLE_EQ(bottom.pixel, 299.0);
  EXPECT_EQ(bottom.rect.y2, 299);
  EXPECT_EQ(bottom.rect.y1, 299 - h + 1);
  EXPECT_EQ(bottom.rect.x1, 0);
  EXPECT_EQ(bottom.rect.x2, 39);
  const ZScaleLabel& top = *list.labels.back();
  EXPECT_DOUBLE_EQ(top.pixel, 100.0);
  EXPECT_EQ(top.rect.y1, 100);
  EXPECT_EQ(top.rect.y2, 100 + h - 1);
  EXPECT_DOUBLE_EQ(list.labels[1]->pixel, 299.0 - 99.5);
  // Grid lines are flipped the same way: 10% lies 19.9 pixels above the bottom.
  ASSERT_FALSE(list.gridLines.empty());
  EXPECT_DOUBLE_EQ(list.gridLines[0].position, 0.1);
  EXPECT_DOUBLE_EQ(list.gridLines[0].pixel, 299.0 - 0.1 * 199);
}

TEST_F(ZScaleLayoutTest, NarrowViewsNeedFourVisibleLabels) {
  struct Case {
    std::vector<double> inner;
    bool readable;
  };
  const Case cases[] = {{{0.45, 0.5, 0.52}, false}, {{0.42, 0.45, 0.5, 0.53}, true}};
  for (const Case& c : cases) {
    ZGraphScale scale;
    std::vector<double> positions{0.0};
    positions.insert(positions.end(), c.inner.begin(), c.inner.end());
    positions.push_back(1.0);
    Fill(scale, positions);
    options.gap = 0;
    EXPECT_EQ(Layout(scale, ZRect{0, 0, 999, 11}, 1, 0.4, 0.55), c.readable) << c.inner.size();
  }
  // From a span of 0.2 on the result does not depend on the labels.
  ZGraphScale empty;
  Fill(empty, {0.0, 1.0});
  EXPECT_TRUE(Layout(empty, ZRect{0, 0, 999, 11}, 1, 0.0, 0.2));
  EXPECT_FALSE(Layout(empty, ZRect{0, 0, 999, 11}, 1, 0.0, 0.19));
  EXPECT_FALSE(Layout(*std::make_unique<ZGraphScale>(), ZRect{0, 0, 999, 11}, 1, 0.0, 1.0));
}

TEST_F(ZScaleLayoutTest, ZoomShowsFinerLevelsWithinTheView) {
  ZGraphScale scale;
  scale.BuildTimeTicks(0, 2, 0.1);  // majors every 100 ms, then 20, 5 and 1 ms
  ASSERT_TRUE(Layout(scale, ZRect{0, 0, 999, 11}, 1, 0.5, 0.55));  // 1000..1100 ms, level 3
  std::vector<std::string> labels = Labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "1020ms"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "1 s"), labels.end());
  for (const auto& line : list.gridLines) {
    const double view = (line.position - 0.5) / 0.05;
    EXPECT_GE(view, 0.0);
    EXPECT_LT(view, 1.0);
  }
  // Half the range: labels down to level 1, grid lines at level 2.
  ASSERT_TRUE(Layout(scale, ZRect{0, 0, 999, 11}, 1, 0.0, 0.5));
  bool fiveMs = false;
  for (const auto& line : list.gridLines) {
    EXPECT_LT(line.position, 0.5);
    fiveMs = fiveMs || std::fabs(line.position - 0.0025) < 1e-12;
  }
  EXPECT_TRUE(fiveMs);
}

TEST_F(ZScaleLayoutTest, FontIndexAndHiddenLabels) {
  ZGraphScale scale;
  const ZCaptionRef shared = ZCaptionRef::FromText("wide", 24);
  scale.AddTick(0.0, shared);
  scale.AddTick(1.0, shared);
  ASSERT_TRUE(Layout(scale, ZRect{0, 0, 399, 11}, 1, 0.0, 1.0, 1));
  EXPECT_EQ(scale.Ticks[0]->extent, TextWidth("wide", 1));
  EXPECT_EQ(scale.Ticks[0]->label.Get().FontIndex, 1);
  EXPECT_EQ(shared.Get().FontIndex, -1);  // copied before the change

  options.showLabels = false;
  ASSERT_TRUE(Layout(scale, ZRect{0, 0, 399, 11}, 1, 0.0, 1.0));
  EXPECT_EQ(scale.Ticks[0]->extent, 0);
  EXPECT_EQ(scale.Ticks[1]->extent, 0);

  ZMeterScaleSelector selector;
  EXPECT_FALSE(Layout(selector, ZRect{0, 0, 399, 11}, 1, 0.0, 1.0));
  selector.DisplayType = 1;
  EXPECT_TRUE(Layout(selector, ZRect{0, 0, 399, 11}, 1, 0.0, 1.0));
  EXPECT_EQ(list.labels.size(), 6u);
}

}  // namespace
