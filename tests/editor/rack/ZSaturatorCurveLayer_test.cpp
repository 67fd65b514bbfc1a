#include "editor/rack/ZSaturatorCurveLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZSaturatorDisplay.h"
#include "modules/dynamics/ZSaturator.h"
#include "draw/ZGraphColors.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/editor/rack/ZVerticalLineDrawer.h"
#include "views/graph/ZGraphEditor.h"
#include "tests/views/graph/ZGraphFixture.h"

namespace {

// The polylines and fills a paint drew.
class SaturatorCurveDrawer : public ZRecordingDrawer {
 public:
  SaturatorCurveDrawer() : ZRecordingDrawer(447, 223) { clip = {0, 0, 446, 222}; }
  uint32_t& GetColor(uint32_t& color, int32_t) override { return color = 0xFF204060u; }
  int32_t ScaleX(int32_t length) override { return length; }
  void PolyLineF(std::span<const ZDoublePoint> points, const ZPen& pen, ZPoint) override {
    line.assign(points.begin(), points.end());
    lineWidth = pen.width;
    lineColor = pen.color;
  }
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors, ZBlendMode,
                            ZPoint) override {
    fillCount = points.Count();
    fillBase = baseY;
    colors.GetFirstColor(fillColor, 0.0f);
  }
  std::vector<ZDoublePoint> line;
  int32_t lineWidth = 0;
  uint32_t lineColor = 0;
  int32_t fillCount = 0;
  int32_t fillBase = 0;
  uint32_t fillColor = 0;
};

// A fresh bitmap's pixels.
constexpr uint32_t kSaturatorBackground = 0xFFFFFFFFu;

// A bitmap drawer at a zoom of 1 or 2.
class SaturatorZoomDrawer : public ZColorDrawer {
 public:
  SaturatorZoomDrawer(ZBitmap& target, int32_t zoom) : ZColorDrawer(target), zoom_(zoom) {}
  int32_t ScaleX(int32_t length) override { return length * zoom_; }

 private:
  int32_t zoom_;
};

// The plot is (41, 5, 441, 205): input x lies at column 41 + 400 x, output y at row 205 - 200 y.
class ZSaturatorCurveLayerTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    saturator.Initialize();
    saturator.SetSampleRate(48000.0);
    saturator.Setup();
    saturator.Mode().GetValue().SetIndex(ZWaveshaper::Soft1);
    saturator.Threshold.GetValue().Set(std::sqrt(std::pow(10.0, -6.0 / 20.0)));  // -6 dB
    saturator.Threshold.ApplyNow();
    saturator.ResetProcessing();
    layer.Color = 0xFF204060u;
    editor->AddLayer(layer, false);
  }
  void TearDown() override {
    saturator.Uninitialize();
    ZGraphFixture::TearDown();
  }

  ZSaturator saturator{ZPluginCreationContext{nullptr, ZString("Saturator"), ZString()}};
  ZSaturatorCurveLayer layer{&saturator};
};

TEST_F(ZSaturatorCurveLayerTest, SoftOneAtMinusSixDecibelsIsStraightToHalfScaleThenBends) {
  SaturatorCurveDrawer drawer;
  layer.Paint(*editor, drawer);
  ASSERT_EQ(drawer.line.size(), 401u) << "one point per plot column";
  EXPECT_EQ(drawer.lineWidth, 2);
  EXPECT_EQ(drawer.lineColor, 0xFF204060u);
  EXPECT_EQ(drawer.fillCount, 401);
  EXPECT_EQ(drawer.fillBase, 205) << "filled down to the zero line";
  EXPECT_EQ(drawer.fillColor, 0x4C204060u) << "fill alpha 0.3 of 255";

  std::vector<float> expected(401);
  saturator.BuildTransferDisplay(expected.data(), 401);
  const double slope = (205.0 - drawer.line[40].y) / 40.0;  // pixels per column
  for (size_t i = 0; i < drawer.line.size(); ++i) {
    EXPECT_EQ(drawer.line[i].x, 41.0 + static_cast<double>(i));
    EXPECT_NEAR(drawer.line[i].y, 205.0 - 200.0 * expected[i], 1e-3) << i;
    if (i <= 180) {
      EXPECT_NEAR(205.0 - drawer.line[i].y, slope * static_cast<double>(i), 1e-3) << i;
    }
  }
  EXPECT_LT(205.0 - drawer.line[400].y, slope * 400.0 - 10.0) << "the sine segment bends down";

  layer.FillAlpha = 0.0f;
  layer.LineAlpha = 0.0f;
  SaturatorCurveDrawer bare;
  layer.Paint(*editor, bare);
  EXPECT_TRUE(bare.line.empty());
  EXPECT_EQ(bare.fillCount, 0);
}

TEST_F(ZSaturatorCurveLayerTest, ABipolarLayerOnTheGraphsRangesMirrorsTheCurveBelowZero) {
  // The graph's view -1 .. 1 on both axes: input 0 at column 241, output 0 at row 105.
  layer.Flags |= ZGraphLayer::kFollowZoomX | ZGraphLayer::kFollowZoomY;
  layer.Options = ZSaturatorCurveLayer::kBipolar;
  editor->ViewMinX.Set(-1.0);
  editor->ViewMinY.Set(-1.0);
  layer.UpdateMapping(*editor);
  EXPECT_EQ(layer.ToPixelX(0.0), 241.0);
  EXPECT_EQ(layer.ToPixelY(0.0), 105.0);
  for (const double x : {0.25, 0.5, 0.9})
    EXPECT_DOUBLE_EQ(layer.Shape(-x), -layer.Shape(x)) << x;
  SaturatorCurveDrawer drawer;
  layer.Paint(*editor, drawer);
  EXPECT_EQ(drawer.fillBase, 105);
  ASSERT_EQ(drawer.line.size(), 201u) << "the last half drawn: inputs 0 .. 1";
  EXPECT_EQ(drawer.line.front().x, 241.0);

  layer.Options = 0;
  EXPECT_EQ(layer.Shape(-0.5), 0.0) << "a plain layer shows nothing below 0";
}

TEST_F(ZSaturatorCurveLayerTest, BarsAreTwoZoomedPixelsApartAtOneAndTwoTimes) {
  layer.BarCount = 4;
  for (int32_t zoom : {1, 2}) {
    ZBitmap target(ZSize{447, 223});
    SaturatorZoomDrawer drawer(target, zoom);
    layer.Paint(*editor, drawer);
    // Runs of painted columns along the row just above the zero line.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t x = 0; x < 447; ++x) {
      const bool painted = target.Pixels()[204 * 447 + x] != kSaturatorBackground;
      if (!painted) continue;
      if (runs.empty() || runs.back().second != x - 1)
        runs.emplace_back(x, x);
      else
        runs.back().second = x;
    }
    ASSERT_EQ(runs.size(), 4u) << zoom;
    EXPECT_EQ(runs.front().first, 41) << zoom;
    for (size_t i = 1; i < runs.size(); ++i)
      EXPECT_EQ(runs[i].first - runs[i - 1].second - 1, 2 * zoom) << zoom << " gap " << i;
    // Each bar's height is the curve at its middle, (i - 0.5) / 4.
    for (size_t i = 0; i < runs.size(); ++i) {
      const int32_t column = runs[i].first + 5;
      int32_t top = 205;
      while (top > 5 && target.Pixels()[(top - 1) * 447 + column] != kSaturatorBackground)
        --top;
      const double expectedTop = 205.0 - 200.0 * layer.Shape((static_cast<double>(i) + 0.5) / 4);
      EXPECT_NEAR(top, expectedTop, 1.0) << zoom << " bar " << i;
    }
  }
}

TEST_F(ZSaturatorCurveLayerTest, TheGradientColoursBarsByPositionAndTheDisplayFollowsTheModule) {
  layer.BarCount = 2;
  layer.Gradient = true;
  layer.GradientAlpha = 0.5f;
  ZBitmap target(ZSize{447, 223});
  SaturatorZoomDrawer drawer(target, 1);
  layer.Paint(*editor, drawer);
  const uint32_t first = target.Pixels()[204 * 447 + 60];
  const uint32_t second = target.Pixels()[204 * 447 + 300];
  EXPECT_NE(first, kSaturatorBackground);
  EXPECT_NE(second, kSaturatorBackground);
  EXPECT_NE(first & 0x00FFFFFFu, second & 0x00FFFFFFu) << "bars take their rainbow colour";

  auto displays = ZModuleDisplay::Create(saturator, *root);
  ASSERT_EQ(displays.size(), 1u);
  auto& display = dynamic_cast<ZSaturatorDisplay&>(*displays[0]);
  EXPECT_EQ(display.Editor().LayerCount(), 2) << "the curve and the level marker";
  display.Tick();
  saturator.Mode().GetValue().SetIndex(ZWaveshaper::Clip1);
  saturator.ResetProcessing();
  SaturatorCurveDrawer before;
  display.Curve().UpdateMapping(*editor);
  display.Curve().Paint(*editor, before);
  ASSERT_EQ(before.line.size(), 401u);
  std::vector<float> clip(401);
  saturator.BuildTransferDisplay(clip.data(), 401);
  EXPECT_NEAR(before.line[300].y, 205.0 - 200.0 * clip[300], 1e-3) << "the new curve is shown";
}

TEST_F(ZSaturatorCurveLayerTest, TheLevelMarkerFollowsTheInputOnlyWhileThePanelIsOpen) {
  const auto play = [this](float level) {
    std::vector<float> l(256, level), r(256, -level), o0(256), o1(256);
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {o0.data(), o1.data()};
    for (int block = 0; block < 40; ++block) saturator.ProcessBasicPlugin(inputs, outputs, 256);
  };
  play(0.5f);
  EXPECT_EQ(saturator.GetSmoothedInputLevel(), 0.0) << "no panel: nothing measured";

  auto displays = ZModuleDisplay::Create(saturator, *root);
  auto& display = dynamic_cast<ZSaturatorDisplay&>(*displays[0]);
  ZGraphMarkerX* marker = display.LevelMarker();
  ASSERT_NE(marker, nullptr);
  play(0.5f);
  const double level = saturator.GetSmoothedInputLevel();
  EXPECT_NEAR(level, 0.5, 1e-3) << "the smoothed peak settles on the input's";
  display.Tick();
  marker->UpdateMapping(*editor);
  ZVerticalLineDrawer drawer;
  marker->Paint(*editor, drawer);
  ASSERT_EQ(drawer.lines.size(), 1u);
  EXPECT_NEAR(drawer.lines[0].x, 41.0 + 400.0 * level, 1e-9);
  EXPECT_EQ(drawer.lines[0].color, 0x80FFFFFFu) << "white at half opacity";
  EXPECT_FALSE(marker->HasFlags(ZGraphLayer::kInteractive));

  displays.clear();
  play(0.25f);
  EXPECT_EQ(saturator.GetSmoothedInputLevel(), level) << "closed again: no longer measured";
}

}  // namespace
