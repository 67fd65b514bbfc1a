#include "editor/rack/ZResponseCurveLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "modules/surgesieve/VisualizerShapeGraph.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr double kResponseLn20 = 2.995732273553991;
constexpr double kResponseLn1000 = 6.907755278982137;

uint32_t ResponseAlpha(uint32_t color, float factor) {
  const double alpha = std::clamp(std::trunc((color >> 24) * static_cast<double>(factor)), 0.0,
                                  255.0);
  return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}

}  // namespace

ZResponseCurveLayer::ZResponseCurveLayer(VisualizerShapeGraph& graph) : Graph(graph) {
  Flags = 0x73;
}

void ZResponseCurveLayer::UpdateMapping(ZGraphEditor& editor) {
  const ZRect& plot = editor.PlotRect;
  double lnLow = kResponseLn20;
  double lnHigh = kResponseLn20 + kResponseLn1000;
  if (HasFlags(kFollowZoomX)) {
    lnLow = kResponseLn20 + editor.ViewMinX.Get() * kResponseLn1000;
    lnHigh = kResponseLn20 + editor.ViewMaxX.Get() * kResponseLn1000;
  }
  double dbLow = VisualizerShapeGraph::kFloorDb;
  double dbHigh = VisualizerShapeGraph::kCeilingDb;
  if (HasFlags(kFollowZoomY)) {
    dbLow = -60.0 + editor.ViewMinY.Get() * 80.0;
    dbHigh = -60.0 + editor.ViewMaxY.Get() * 80.0;
  }
  lnLow_ = lnLow;
  pixelsPerLn_ = lnHigh > lnLow ? (plot.x2 - plot.x1) / (lnHigh - lnLow) : 0.0;
  lnPerPixel_ = plot.x2 > plot.x1 ? (lnHigh - lnLow) / (plot.x2 - plot.x1) : 0.0;
  x1_ = plot.x1;
  dbLow_ = dbLow;
  pixelsPerDb_ = dbHigh > dbLow ? (plot.y1 - plot.y2) / (dbHigh - dbLow) : 0.0;
  y2_ = plot.y2;
}

double ZResponseCurveLayer::LevelAtColumn(int32_t x) const {
  if (!HasFlags(kVisible) || !Graph.IsValid()) return 0.0;
  return Graph.LevelAt(std::exp((x - x1_) * lnPerPixel_ + lnLow_));
}

void ZResponseCurveLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZRect box = editor.PlotRect.Intersect(drawer.GetClipRect());
  if (box.IsEmpty()) return;
  ZDrawerClipGuard clip(drawer, box, false);
  Graph.Compute();
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  points_.SetCount(box.x2 - box.x1 + 1);
  for (int32_t x = box.x1; x <= box.x2; ++x)
    points_[x - box.x1] = {static_cast<double>(x), LevelToRow(LevelAtColumn(x))};
  if (FillAlpha > 1e-10f) {
    const uint32_t area = ResponseAlpha(color, FillAlpha);
    ZGraphColors colors(area, area);
    const auto base = static_cast<int32_t>(std::lround(LevelToRow(BaseLevel)));
    drawer.PaintHorizontalGraph(points_, base, colors, ZBlendModes::AlphaBlend, {0, 0});
  }
  if (LineAlpha > 1e-10f) {
    const int32_t width = LineWidth >= 2 ? drawer.ScaleX(LineWidth) : LineWidth;
    drawer.PaintHorizontalPolyLine({points_.Data(), static_cast<size_t>(points_.Count())},
                                   ZPen{ResponseAlpha(color, LineAlpha), width,
                                        ZBlendModes::AlphaBlend},
                                   {0, 0});
  }
}
