#include "views/meters/ZMeterCurveLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "modulation/ZMeterSource.h"
#include "tests/gui/ZControlsFixture.h"
#include "tests/views/meters/ZMeterTestKit.h"
#include "views/meters/ZGraphMeter.h"
#include "views/meters/ZMeters.h"

namespace {

// A 20 x 10 plot at (0, 0); the curve painted with markers only unless a test asks otherwise.
class ZMeterCurveLayerTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    view.AddLayer(layer, 1);
    layer.historyRecord = &record;
    layer.fillAlpha = 0.0f;
    layer.lineAlpha = 0.0f;
    layer.ownColor = 0xFFFF0000u;
  }
  void Paint() {
    layer.CopyHistory();
    target.FillRect(all, 0xFF000000u);
    ZDrawerToZBitmap drawer(&target, &style);
    drawer.SetClipRect(all);
    view.PaintLayers(drawer);
  }
  uint32_t At(int32_t x, int32_t y) const { return target.Pixels()[y * 20 + x]; }

  ZTestMeterGraphView view{ZRect{0, 0, 19, 9}};
  ZMeterCurveLayer layer;
  std::vector<float> record;
  ZBitmap target{ZSize{20, 10}};
  ZRect all{0, 0, 19, 9};
};

TEST_F(ZMeterCurveLayerTest, ValuesClampToThePlotEdgesAndMarkersLeaveTheRestLine) {
  record = {1.2f, -0.1f, 0.5f, 0.0f};
  layer.markerAlpha = 1.0f;
  layer.markerSize = 0;
  Paint();
  // 1.2 at the top row, -0.1 (clamped to the rest value 0) makes no marker.
  ASSERT_EQ(layer.Markers().size(), 2u);
  EXPECT_EQ(layer.Markers()[0].x, 0);
  EXPECT_EQ(layer.Markers()[0].y, 0);
  EXPECT_EQ(layer.Markers()[1].x, 2);
  EXPECT_EQ(layer.Markers()[1].y, 5);  // 4.5 rounds away from 0
  layer.markerSize = 3;
  Paint();
  EXPECT_EQ(At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(At(19, 9), 0xFF000000u);
  // Without markers nothing is listed.
  layer.markerAlpha = 0.0f;
  Paint();
  EXPECT_TRUE(layer.Markers().empty());
}

TEST_F(ZMeterCurveLayerTest, HistoryIsDrawnToThePlotWidthAndBoundByTheSecondCurve) {
  record.assign(50, 1.0f);
  layer.markerAlpha = 1.0f;
  Paint();
  EXPECT_EQ(layer.Markers().size(), 20u);
  EXPECT_EQ(layer.Markers().back().x, 19);
  // A shorter second history bounds both curves.
  std::vector<float> second(5, 0.5f);
  layer.secondRecord = &second;
  layer.options = ZMeterCurveLayer::kSecondCurve;
  layer.fillAlpha = 1.0f;
  Paint();
  EXPECT_EQ(layer.Markers().size(), 5u);
  // An empty history is one value 0 at the left edge.
  record.clear();
  layer.secondRecord = nullptr;
  layer.options = 0;
  Paint();
  ASSERT_EQ(layer.History().size(), 1u);
  EXPECT_EQ(layer.History()[0], 0.0f);
}

TEST_F(ZMeterCurveLayerTest, TheFillReachesTheRestLine) {
  record.assign(20, 1.0f);
  layer.fillAlpha = 2.0f;  // opaque
  layer.restValue = 0.5;
  Paint();
  EXPECT_EQ(At(10, 2), 0xFFFF0000u);
  EXPECT_EQ(At(10, 8), 0xFF000000u);
}

TEST_F(ZMeterCurveLayerTest, PaintingStaysInsideThePlotAndClipAndRestoresTheClip) {
  record.assign(20, 1.0f);
  layer.fillAlpha = 2.0f;
  layer.lineAlpha = 2.0f;
  view.plot = ZRect{0, 0, 9, 9};
  layer.CopyHistory();
  target.FillRect(all, 0xFF000000u);
  ZDrawerToZBitmap drawer(&target, &style);
  const ZRect clip{5, 0, 19, 9};
  drawer.SetClipRect(clip);
  view.PaintLayers(drawer);
  EXPECT_EQ(drawer.GetClipRect(), clip);
  EXPECT_EQ(At(7, 5), 0xFFFF0000u);
  EXPECT_EQ(At(3, 5), 0xFF000000u);   // outside the drawer's clip
  EXPECT_EQ(At(12, 5), 0xFF000000u);  // outside the plot
  // A clip that misses the plot paints nothing and stays.
  const ZRect aside{12, 0, 19, 9};
  drawer.SetClipRect(aside);
  view.PaintLayers(drawer);
  EXPECT_EQ(drawer.GetClipRect(), aside);
  EXPECT_EQ(At(12, 5), 0xFF000000u);
}

// The layer keeps its points between paints: after each change it must paint what a new layer
// with the same settings and history paints.
TEST_F(ZMeterCurveLayerTest, AKeptCurveRepaintsAsANewLayerAfterEachChange) {
  record = {0.1f, 0.9f, 0.4f, 0.0f, 0.7f, 0.2f, 1.0f, 0.3f};
  std::vector<float> second(8, 0.25f);
  layer.fillAlpha = 0.5f;
  layer.lineAlpha = 0.8f;
  layer.markerAlpha = 1.0f;
  layer.secondRecord = &second;
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"a value", [this] { record[3] = 0.6f; }},
      {"the ring position", [this] { layer.historyPosition = 3; }},
      {"a value before the ring position", [this] { record[1] = 0.55f; }},
      {"the rest value", [this] { layer.restValue = 1.0; }},  // the value 1.0 loses its marker
      {"the value range", [this] { layer.maximumY = 2.0; }},
      {"the plot", [this] { view.plot = ZRect{2, 1, 17, 8}; }},
      {"markers off", [this] { layer.markerAlpha = 0.0f; }},
      {"markers on", [this] { layer.markerAlpha = 1.0f; }},
      {"a second curve", [this] { layer.options = ZMeterCurveLayer::kSecondCurve; }},
      {"a second value", [&second] { second[2] = 0.75f; }},
      {"a shorter history", [this] { record.resize(5); }},
      {"an empty history", [this] { record.clear(); }},
  };
  Paint();
  for (const auto& [change, apply] : changes) {
    SCOPED_TRACE(change);
    apply();
    Paint();
    ZTestMeterGraphView freshView{view.plot};
    ZMeterCurveLayer fresh;
    freshView.AddLayer(fresh, 1);
    fresh.historyRecord = &record;
    fresh.historyPosition = layer.historyPosition;
    fresh.secondRecord = &second;
    fresh.ownColor = layer.ownColor;
    fresh.fillAlpha = layer.fillAlpha;
    fresh.lineAlpha = layer.lineAlpha;
    fresh.markerAlpha = layer.markerAlpha;
    fresh.options = layer.options;
    fresh.restValue = layer.restValue;
    fresh.minimumY = layer.minimumY;
    fresh.maximumY = layer.maximumY;
    fresh.CopyHistory();
    ZBitmap want{ZSize{20, 10}};
    want.FillRect(all, 0xFF000000u);
    ZDrawerToZBitmap drawer(&want, &style);
    drawer.SetClipRect(all);
    freshView.PaintLayers(drawer);
    EXPECT_EQ(std::vector<uint32_t>(target.Pixels(), target.Pixels() + 200),
              std::vector<uint32_t>(want.Pixels(), want.Pixels() + 200));
    ASSERT_EQ(layer.Markers().size(), fresh.Markers().size());
    for (size_t i = 0; i < fresh.Markers().size(); ++i)
      EXPECT_EQ(layer.Markers()[i], fresh.Markers()[i]);
  }
}

TEST(ZGraphMeter, ColoursMatchTheStyleBrightness) {
  const struct {
    uint32_t color, style, want;
  } cases[] = {
      {0xFFFF0000u, 0xFFC8C8C8u, 0xFFC80000u},  // brightest style byte 200
      {0xFFFF8000u, 0xFF646464u, 0xFF804000u},  // dark style: at most 128
      {0x80000000u, 0xFF646464u, 0x80000000u},  // black on a dark style: min(0, 128)
      {0x80000000u, 0xFFC8C8C8u, 0x80C8C8C8u},  // black on a bright one
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZGraphMeter::MatchBrightness(c.color, c.style), c.want) << std::hex << c.color;
  // Alpha 0: the style colour of the layer's index, its alpha scaled by the factor.
  ZTestMeterGraphView view(ZRect{0, 0, 9, 9});
  ZMeterCurveLayer layer;
  view.AddLayer(layer, 1);
  layer.ownColor = 0x00FF0000u;
  layer.colorIndex = 2;
  layer.alphaFactor = 0.5f;
  EXPECT_EQ(layer.GetColor(), 0x7F00FF00u);
}

TEST(ZGraphMeter, CurveSettingsAndHistory) {
  ZMeters host;
  auto ownedSource = std::make_unique<ZGainReductionSource>(2, 1, 1.0f);
  ZGainReductionSource& source = *ownedSource;
  host.AddGraphSource(std::move(ownedSource));
  auto owned = std::make_unique<ZGraphMeter>(ZString("GR"));
  ZGraphMeter& meter = *owned;
  meter.source = &source;
  host.AddMeter(std::move(owned));
  host.Prepare(2, 48000.0);
  ZTestMeterGraphView view(ZRect{0, 0, 9, 9});
  meter.AttachToGraph(view);
  meter.markerSize = 2;
  meter.ApplyCurveSettings();
  EXPECT_TRUE(meter.Layer().IsVisible());
  EXPECT_DOUBLE_EQ(meter.Layer().restValue, 1.0);
  EXPECT_FLOAT_EQ(meter.Layer().markerAlpha, 1.0f);
  meter.UpdateHistory(10);
  EXPECT_EQ(source.Summary().history.Length(), 10);
  EXPECT_EQ(meter.Layer().History(), std::vector<float>(10, 1.0f));
  host.enabled = false;
  meter.ApplyCurveSettings();
  EXPECT_FALSE(meter.Layer().IsVisible());
}

}  // namespace

namespace {

class ZProbeLayer : public ZMeterGraphLayer {
 public:
  void Paint(ZMeterGraphView&, ZDrawer&) override {}
  using ZMeterGraphLayer::ComputeTransform;
};

TEST(ZMeterGraphLayer, ValuesMapOntoThePlotThroughTheZoom) {
  ZTestMeterGraphView view(ZRect{100, 100, 300, 200});
  ZProbeLayer layer;
  layer.maximumX = 10.0;
  layer.flags = ZMeterGraphLayer::kVisible;
  layer.ComputeTransform(view);
  EXPECT_DOUBLE_EQ(layer.PixelX(5.0), 200.0);
  EXPECT_DOUBLE_EQ(layer.PixelX(0.0), 100.0);
  EXPECT_DOUBLE_EQ(layer.PixelY(1.0), 100.0);
  EXPECT_DOUBLE_EQ(layer.PixelY(0.0), 200.0);
  // Zoomed on x to the second half of the view: the value 5 is at the plot's left edge.
  struct ZZoomedView : ZTestMeterGraphView {
    using ZTestMeterGraphView::ZTestMeterGraphView;
    double ZoomPosition(Axis axis) const override { return axis == kX ? 0.5 : 0.0; }
    double ZoomEnd(Axis) const override { return 1.0; }
  } zoomed(ZRect{100, 100, 300, 200});
  layer.flags |= ZMeterGraphLayer::kZoomX;
  layer.ComputeTransform(zoomed);
  EXPECT_DOUBLE_EQ(layer.PixelX(5.0), 100.0);
  EXPECT_DOUBLE_EQ(layer.PixelX(10.0), 300.0);
}

}  // namespace

TEST_F(ZMeterCurveLayerTest, TheSweepBandEndsAtTheWritePosition) {
  ZMetersLayer band;
  band.ownColor = 0xFF00FF00u;
  band.sweepPosition = 10;
  view.AddLayer(band, 1);
  layer.SetVisible(false);
  Paint();
  // A gradient 5 pixels wide from transparent up to alpha (255 + 1) x 120 / 256 = 120.
  EXPECT_EQ(At(4, 5), 0xFF000000u);
  EXPECT_EQ(At(11, 5), 0xFF000000u);
  EXPECT_GT((At(10, 5) >> 8) & 0xFFu, (At(7, 5) >> 8) & 0xFFu);
  EXPECT_NEAR(static_cast<double>((At(10, 5) >> 8) & 0xFFu), 120.0, 2.0);
}
