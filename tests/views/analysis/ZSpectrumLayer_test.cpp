#include "views/analysis/ZSpectrumLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/views/analysis/ZSpectrumLayerFixture.h"

namespace {

using ZSpectrumLayerTest = ZSpectrumLayerFixture;

TEST_F(ZSpectrumLayerTest, SamplerFollowsThePointDensity) {
  struct Case {
    int32_t width;
    ZSpectrumLayer::Sampler sampler;
    int32_t window;
  };
  const Case cases[] = {{1024, &ZSpectrumLayer::SampleCurveLinear, -1},
                        {512, &ZSpectrumLayer::SampleCurvePairMax, 0},
                        {256, &ZSpectrumLayer::SampleCurveWindowMax, 2},
                        {100, &ZSpectrumLayer::SampleCurveWindowMax, 5}};
  layer.Line = 1.0f;
  for (const Case& c : cases) {
    SetPlot(c.width, 100);
    Paint();
    EXPECT_EQ(layer.GetSampler(), c.sampler) << c.width;
    EXPECT_EQ(layer.SamplerWindow(), c.window) << c.width;
  }
  // 1024 points on 256 pixels: column 100 reads points 399..403, so a spike at 403 reaches the
  // top row and one at 404 does not.
  SetPlot(256, 100);
  SetLevels(1e-4f, {{403, 1.0f}});
  Paint();
  EXPECT_DOUBLE_EQ(layer.Points()[100].y, 0.0);
  SetLevels(1e-4f, {{404, 1.0f}});
  Paint();
  EXPECT_DOUBLE_EQ(layer.Points()[100].y, 99.0);
}

TEST_F(ZSpectrumLayerTest, PeakLabelsMarkTheFourHighestStrictPeaks) {
  layer.ShowPeaks = true;
  // Edge points, a two-point plateau, and five peaks of which 600 is the lowest.
  SetLevels(1e-4f, {{1, 1.0f},
                    {1022, 1.0f},
                    {150, 0.9f},
                    {151, 0.9f},
                    {200, 0.5f},
                    {300, 0.6f},
                    {400, 0.7f},
                    {500, 0.8f},
                    {600, 0.3f}});
  const ZNotingDrawer& d = Paint();
  ASSERT_EQ(d.circles.size(), 4u);
  // Lowest-ranked first, the highest last at full fade.
  const int32_t order[] = {200, 300, 400, 500};
  const uint32_t fades[] = {162, 193, 224, 255};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(d.circles[k].x, order[k], 1);
    EXPECT_EQ(d.circleColors[k], fades[k] << 24 | 0xFFFFFFu);  // white marks on a dark red
  }
  // A peak outside the plot is skipped.
  editor->ViewMaxX.Set(0.45);
  layer.UpdateMapping(*editor);
  EXPECT_EQ(Paint().circles.size(), 3u);
}

TEST_F(ZSpectrumLayerTest, BandViewPaintsThirtyBarsAndNothingElse) {
  int32_t viewType = 1;
  layer.ViewType = &viewType;
  layer.ShowPeaks = true;
  layer.ColorBand = true;
  SetPlot(301, 100);
  SetLevels(1.0f, {{500, 1.0f}});
  const ZNotingDrawer& d = Paint();
  EXPECT_EQ(layer.BarCount(), 30);
  ASSERT_EQ(d.bars.size(), 30u);
  EXPECT_TRUE(d.circles.empty());
  EXPECT_TRUE(d.columns.empty());
  // Ten pixels per bar, the column after each left empty.
  EXPECT_EQ(d.bars[0].x1, 0);
  EXPECT_EQ(d.bars[0].x2, 10);
  EXPECT_EQ(d.bars[1].x1, 12);
  EXPECT_EQ(d.bars[29].x2, 300);
  EXPECT_EQ(At(11, 50), 0xFF000000u);
  EXPECT_NE(At(5, 50), 0xFF000000u);
}

TEST_F(ZSpectrumLayerTest, ColorBandRowsFollowTheStyleScale) {
  layer.ColorBand = true;
  SetPlot(64, 100);
  SetLevels(1.0f, {});
  for (int32_t scale : {1, 2}) {
    const ZNotingDrawer& d = Paint(scale);
    ASSERT_EQ(d.columns.size(), 64u);
    // Level 1 takes the list's last colour, white, over 10 (20) rows above the bottom.
    const int32_t top = 99 - 10 * scale;
    EXPECT_EQ(At(30, 99), 0xFFFFFFFFu) << scale;
    EXPECT_EQ(At(30, top), 0xFFFFFFFFu) << scale;
    EXPECT_EQ(At(30, top - 1), 0xFF000000u) << scale;
  }
  // The second row sits a band higher.
  layer.ColorBandRow = 1;
  Paint();
  EXPECT_EQ(At(30, 99), 0xFF000000u);
  EXPECT_EQ(At(30, 89), 0xFFFFFFFFu);
}

TEST_F(ZSpectrumLayerTest, NormalizeScalesByThePeak) {
  struct Case {
    bool normalize, above0, usePeakMax;
    float shared, curveMax, expected;
  };
  const Case cases[] = {
      {false, true, false, 1.0f, 0.5f, 0.5f},  // below 0 dB: unchanged
      {false, true, false, 1.0f, 2.0f, 1.0f},  // above: halved
      {true, true, false, 1.0f, 0.5f, 1.0f},   // always
      {false, false, false, 1.0f, 2.0f, 2.0f},  // both off
      {false, true, true, 4.0f, 2.0f, 0.5f},   // the shared peak instead of the own
  };
  for (const Case& c : cases) {
    bool normalize = c.normalize, above0 = c.above0, usePeakMax = c.usePeakMax;
    float shared = c.shared;
    layer.ZSpectrumCurveSettings::Normalize = &normalize;
    layer.NormalizeAbove0 = &above0;
    layer.UsePeakMax = &usePeakMax;
    layer.PeakValue = &shared;
    SetLevels(0.1f, {{10, c.curveMax}});
    layer.ZSpectrumLayer::Normalize();
    EXPECT_FLOAT_EQ(layer.Levels()[10], c.expected) << c.normalize << c.usePeakMax;
  }
}

TEST_F(ZSpectrumLayerTest, DecayHoldsAndFallsSixDecibelsPerRefresh) {
  double decay = 0.25;
  layer.Decay = &decay;
  layer.Source = nullptr;
  std::array<float, ZSpectrumLayer::kPoints> stored;
  stored.fill(1.0f);
  layer.StoredCurve = stored.data();
  EXPECT_FLOAT_EQ(layer.Update(), 1.0f);
  stored.fill(0.0f);
  EXPECT_FLOAT_EQ(layer.Update(), 0.5f);
  EXPECT_FLOAT_EQ(layer.Update(), 0.25f);
  EXPECT_FLOAT_EQ(layer.Levels()[700], 0.25f);
  // Without the link the new curve replaces the old.
  layer.Decay = nullptr;
  EXPECT_FLOAT_EQ(layer.Update(), 0.0f);
}

TEST_F(ZSpectrumLayerTest, RainbowFillScalesTheStopsButNotThePlainColour) {
  layer.Fill = 0.3f;
  SetLevels(0.5f, {});
  const ZNotingDrawer& plain = Paint();
  EXPECT_EQ(plain.fillFirst, 0x4CFF0000u);  // 255 x 0.3
  EXPECT_EQ(plain.fillSecond, 0x4CFF0000u);
  layer.Rainbow = true;
  const ZNotingDrawer& rainbow = Paint();
  EXPECT_EQ(rainbow.fillFirst >> 24, 0x4Cu);
  EXPECT_EQ(rainbow.fillSecond, 0xFFFF0000u);
  // A layer colour without alpha takes style colour 1 (white here) times the alpha factor.
  layer.Rainbow = false;
  layer.Color = 0x00123456u;
  layer.Opacity = 0.5f;
  EXPECT_EQ(Paint().fillSecond, 0x26FFFFFFu);  // 127 x 0.3
}

TEST(ZSpectrumLayerColors, LevelColorMixesNeighbouringStopsInFifths) {
  const ZLevelColorList colors = {0xFF000000u, 0xFF0000FFu, 0x00FF0000u, 0x80808080u, 0xFFFFFFFFu};
  EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, 0.0), 0xFF000000u);
  EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, 0.2), 0xFF0000FFu);
  // Half way: f = 128, each byte (b x 128 + a x 127) >> 8.
  EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, 0.1), 0xFE00007Fu);
  EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, 0.3), 0x7E7F007Eu);
  for (double v : {0.8, 1.0, 7.0}) EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, v), 0xFFFFFFFFu) << v;
  EXPECT_EQ(ZSpectrumLayer::LevelColor(colors, -1.0), 0xFF000000u);
}

}  // namespace
