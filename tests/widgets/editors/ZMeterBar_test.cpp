#include "widgets/editors/ZMeterBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "tests/widgets/editors/ZMeterStyleFixture.h"
#include "widgets/editors/ZMeterSegment.h"

namespace {

class ZMeterBarTest : public ZMeterStyleFixture {
 protected:
  void SetUp() override {
    // Segment colours at full alpha; the background bar stays invisible (colour 1 has alpha 0).
    ZMeterStyleFixture::SetUp();
    bar = new ZMeterBar(root.get(), ZString("Channel1"), false, false, 0, 0, 0);
    segment.parts[0].mode = 2;
    segment.parts[1].mode = 3;
    segment.BindStart(&start);
    segment.BindEnd(&end);
    bar->segments.push_back(&segment);
  }
  // The bar painted over a grey ground; the pixels along its axis (row 1 or column 1).
  std::vector<uint32_t> PaintAlong(ZPoint extent) {
    Place(*bar, {0, 0}, extent);
    ZBitmap target(ZSize{extent.x, extent.y});
    ZRect all{0, 0, extent.x - 1, extent.y - 1};
    target.FillRect(all, kGround);
    ZColorDrawer drawer(target, &meterStyle, bar);
    drawer.colors[1] = 0x00FFFFFFu;
    bar->Paint(drawer);
    std::vector<uint32_t> out;
    const bool across = bar->IsHorizontal();
    for (int32_t i = 0; i < (across ? extent.x : extent.y); ++i) {
      out.push_back(target.Pixels()[across ? 1 * extent.x + i : i * extent.x + 1]);
    }
    return out;
  }

  ZMeterBar* bar = nullptr;  // owned by the root
  ZMeterSegment segment;
  std::atomic<double> start{0.0};
  std::atomic<double> end{0.0};
};

TEST_F(ZMeterBarTest, ASolidBarChangesColourAboveTheThresholdAndStaysInsideTheRange) {
  bar->cellSize = 1;
  struct Case {
    double from, to;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {0.3, 0.3, Runs({{101, kGround}})},                              // start = end
      {0.0, 0.5, Runs({{50, kRed}, {51, kGround}})},                   // at the threshold
      {0.0, 0.75, Runs({{50, kRed}, {25, kGreen}, {26, kGround}})},
      {0.6, 2.0, Runs({{60, kGround}, {40, kGreen}, {1, kGround}})},   // past the maximum
      {-1.0, -0.5, Runs({{101, kGround}})},                            // below the minimum
  };
  for (const Case& c : cases) {
    start = c.from;
    end = c.to;
    EXPECT_EQ(PaintAlong({101, 4}), c.want) << c.from << ".." << c.to;
  }
  // Three colours split at two thresholds.
  ZMeterSegment3 three;
  three.parts[0].mode = 2;
  three.parts[1].mode = 3;
  three.parts[2].mode = 4;
  three.thresholds[0] = 0.3;
  three.thresholds[1] = 0.6;
  three.BindEnd(&end);
  end = 0.8;
  bar->segments = {&three};
  EXPECT_EQ(PaintAlong({101, 4}),
            Runs({{30, kRed}, {30, kGreen}, {20, kBlue}, {21, kGround}}));
  // An explicit colour value keeps the style colour's alpha and brings its own RGB.
  three.parts[0].value = 0xFF123456u;
  EXPECT_EQ(PaintAlong({101, 4})[0], 0xFF123456u);
  three.active = false;
  EXPECT_EQ(PaintAlong({101, 4}), Runs({{101, kGround}}));
}

TEST_F(ZMeterBarTest, VerticalCellsOfFourAndThreeRowsAndBlackShadedToGrey32) {
  start = 0.0;
  end = 1.0;
  segment.thresholds[0] = 2.0;  // one colour
  bar->orientation = ZMeterBar::kVertical;
  const uint32_t c = kRed;
  const uint32_t s = 0xFFDF0000u;  // 255 * 223 / 255
  const uint32_t g = kGround;
  bar->cellSize = 4;  // three rows (shaded, colour, shaded) and a gap, from the bottom up
  EXPECT_EQ(PaintAlong({4, 13}), (std::vector<uint32_t>{g, g, s, c, s, g, s, c, s, g, s, c, s}));
  bar->cellSize = 3;  // two-row gradients and a gap
  EXPECT_EQ(PaintAlong({4, 10}), (std::vector<uint32_t>{g, g, c, s, g, c, s, g, c, s}));
  // Black cells shade toward grey 32 along a horizontal bar.
  segment.parts[0].mode = 0;
  bar->orientation = ZMeterBar::kHorizontal;
  EXPECT_EQ(PaintAlong({10, 4}),
            (std::vector<uint32_t>{0xFF000000u, 0xFF202020u, g, 0xFF000000u, 0xFF202020u, g,
                                   0xFF000000u, 0xFF202020u, g, g}));
  // Cells of two: one column every second pixel.
  segment.parts[0].mode = 2;
  bar->cellSize = 2;
  EXPECT_EQ(PaintAlong({9, 4}), (std::vector<uint32_t>{c, g, c, g, c, g, c, g, g}));
}

TEST_F(ZMeterBarTest, TheValueButtonSitsBesideTheBarAndForwardsItsClick) {
  ZMeterBar& withButton = *new ZMeterBar(root.get(), ZString("M"), true, true, 2, 40, 12);
  ZButton* button = withButton.ValueButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->id, ZString("text"));
  EXPECT_EQ(button->minClientSize.x, 40);
  EXPECT_EQ(button->layoutRatio, (ZPoint{0, 0}));
  EXPECT_EQ(withButton.layouts.size(), 1u);
  int clicks = 0;
  struct Counter : ZEventLinks {
    explicit Counter(int& n) : count(n) {}
    void OnClick(ZClickEventPayload*) { ++count; }
    int& count;
  } counter(clicks);
  withButton.clickEvent.AddListener(&counter, &Counter::OnClick);
  button->Click({});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(withButton.GetMinimalClientSize(), (ZPoint{10, 10}));
}

}  // namespace
