#include "views/graph/ZGraphLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/views/graph/ZGraphFixture.h"

namespace {

class ZGraphLayerTest : public ZGraphFixture {};

TEST_F(ZGraphLayerTest, NewLayersStartWithTheirDefaults) {
  ZGraphLayer plain;
  EXPECT_EQ(plain.Flags, 0x73);
  EXPECT_EQ(plain.Color, 0x00FFFFFFu);
  EXPECT_EQ(plain.ColorIndex, 1);
  EXPECT_EQ(plain.Opacity, 1.0f);
  EXPECT_TRUE(plain.Name.IsEmpty());
  EXPECT_EQ(plain.Editor, nullptr);
  ZGraphMarkerLayer marker;
  EXPECT_EQ(marker.Opacity, 0.9f);
  EXPECT_EQ(marker.HitRect, (ZRect{0, 0, -1, -1}));
  EXPECT_EQ(marker.DragPointer, -1);
  EXPECT_EQ(marker.Value, nullptr);
  EXPECT_EQ(marker.RangeX.min, 0.0);
  EXPECT_EQ(marker.RangeY.max, 1.0);
}

TEST_F(ZGraphLayerTest, ThePaintColourTakesTheOwnOrTheStyleColourWithTheOpacity) {
  struct Case {
    uint32_t own;
    float opacity;
    uint32_t style;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x00FFFFFF, 0.9f, 0xFF102030, 0xE5102030},  // style colour, 255 x 0.9 = 229
      {0xFFABCDEF, 1.0f, 0x80102030, 0x80ABCDEF},  // own colour: (255 + 1) x 128 / 256
      {0x00FFFFFF, 0.0f, 0xFF102030, 0x01102030},  // never fully transparent
      {0x40ABCDEF, 1.0f, 0x00102030, 0x01ABCDEF},
  };
  ZBitmap target(ZSize{1, 1});
  ZColorDrawer drawer(target);
  for (const Case& c : cases) {
    ZGraphLayer layer;
    layer.Color = c.own;
    layer.Opacity = c.opacity;
    layer.ColorIndex = 3;
    drawer.colors[3] = c.style;
    uint32_t color = 0;
    EXPECT_EQ(layer.GetColor(color, *editor, drawer), c.expected) << std::hex << c.own;
  }
}

TEST_F(ZGraphLayerTest, TheMappingFollowsThePlotAndTheZoomOfTheAxesItFollows) {
  ZGraphRangeLayer layer;
  editor->PlotRect = {60, 5, 460, 305};
  layer.UpdateMapping(*editor);
  EXPECT_EQ(layer.ToPixelX(0.5), 260.0);
  EXPECT_EQ(layer.ToPixelY(0.5), 155.0);
  EXPECT_EQ(layer.FromPixelX(260.0), 0.5);
  EXPECT_EQ(layer.FromPixelY(155.0), 0.5);
  // Zoomed to x 0.5 .. 1 over a range of 0 .. 10: only a layer following the zoom moves.
  layer.RangeX = {0.0, 10.0};
  editor->ViewMinX.Set(0.5);
  layer.UpdateMapping(*editor);
  EXPECT_EQ(layer.ToPixelX(7.5), 260.0);
  EXPECT_EQ(layer.MappedRangeX.max, 10.0);
  layer.Flags &= static_cast<uint8_t>(~ZGraphLayer::kFollowZoomX);
  layer.UpdateMapping(*editor);
  EXPECT_EQ(layer.ToPixelX(5.0), 260.0);
}

TEST_F(ZGraphLayerTest, ADegenerateRangeOrAnEmptyPlotMapsOntoThePlotEdge) {
  struct Case {
    ZRect plot;
    double minX, maxX;
  };
  const Case cases[] = {{{60, 5, 460, 305}, 2.0, 2.0}, {{60, 5, 60, 5}, 0.0, 1.0}};
  for (const Case& c : cases) {
    ZGraphRangeLayer layer;
    layer.RangeX = {c.minX, c.maxX};
    layer.RangeY = {c.minX, c.maxX};
    editor->PlotRect = c.plot;
    layer.UpdateMapping(*editor);
    for (double v : {-1.0, 0.5, 2.0, 1e300}) {
      EXPECT_EQ(layer.ToPixelX(v), c.plot.x1);
      EXPECT_EQ(layer.ToPixelY(v), c.plot.y2);
    }
    EXPECT_TRUE(std::isfinite(layer.FromPixelX(100.0)));
    EXPECT_TRUE(std::isfinite(layer.InvRangeX));
  }
}

}  // namespace
