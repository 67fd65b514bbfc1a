#include "views/meters/ZMeterGraphLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "views/meters/ZMeterGraphView.h"

namespace {

using ZColorBytes::WithAlpha;

uint32_t AlphaOf(uint32_t color) noexcept { return color >> 24; }

uint32_t ScaledAlpha(uint32_t alpha, float factor) noexcept {
  return static_cast<uint32_t>(std::clamp(static_cast<float>(alpha) * factor, 0.0f, 255.0f));
}

}  // namespace

ZMeterGraphLayer::~ZMeterGraphLayer() {
  if (editor != nullptr) editor->RemoveLayer(*this);
}

void ZMeterGraphLayer::SetVisible(bool on) noexcept {
  flags = on ? static_cast<uint8_t>(flags | kVisible) : static_cast<uint8_t>(flags & ~kVisible);
}

uint32_t ZMeterGraphLayer::GetColor() const {
  const uint32_t style = editor != nullptr ? editor->StyleColor(colorIndex) : 0xFF000000u;
  uint32_t color;
  if (AlphaOf(ownColor) != 0) {
    const uint32_t a = ScaledAlpha(AlphaOf(ownColor), alphaFactor);
    color = WithAlpha(ownColor, (a + 1) * AlphaOf(style) / 256);
  } else {
    color = WithAlpha(style, ScaledAlpha(AlphaOf(style), alphaFactor));
  }
  return AlphaOf(color) < 1 ? WithAlpha(color, 1) : color;
}

void ZMeterGraphLayer::ComputeTransform(ZMeterGraphView& view) {
  const ZRect plot = view.PlotRect();
  const auto axis = [&view](bool zoom, ZMeterGraphView::Axis which, double minimum,
                            double maximum, double& start, double& span) {
    double e = 1.0;
    start = minimum;
    if (zoom) {
      start = view.ZoomPosition(which) * (maximum - minimum) + minimum;
      e = view.ZoomEnd(which);
    }
    span = (minimum - start) + (maximum - minimum) * e;
  };
  double f = 0.0, h = 1.0;
  axis((flags & kZoomX) != 0, ZMeterGraphView::kX, minimumX, maximumX, f, h);
  xOffset = -f;
  xScale = (plot.x2 - plot.x1) / h;
  xInverse = h / (plot.x2 - plot.x1);
  plotLeft = plot.x1;
  axis((flags & kZoomY) != 0, ZMeterGraphView::kY, minimumY, maximumY, f, h);
  yOffset = -f;
  yScale = (plot.y1 - plot.y2) / h;
  yInverse = h / (plot.y1 - plot.y2);
  plotBottom = plot.y2;
  inverseRangeX = 1.0 / (maximumX - minimumX);
  inverseRangeY = 1.0 / (maximumY - minimumY);
}

void ZMetersLayer::Paint(ZMeterGraphView& view, ZDrawer& drawer) {
  const ZRect plot = view.PlotRect();
  const uint32_t color = GetColor();
  const uint32_t n = AlphaOf(color);
  const int32_t x = plot.x1 + sweepPosition;
  const int32_t w = drawer.ScaleX(5);
  ZRect band{x - w, plot.y1, x, plot.y2};
  drawer.FillRectangleGradient(band, WithAlpha(color, 0), WithAlpha(color, ((n + 1) * 120) >> 8), 1,
                               ZBlendModes::AlphaBlend);
}

void ZMeterGuideLayer::Paint(ZMeterGraphView& view, ZDrawer& drawer) {
  ComputeTransform(view);
  const ZRect plot = view.PlotRect();
  const int32_t y = static_cast<int32_t>(std::lround(PixelY(value_)));
  ZPen pen;
  pen.color = GetColor();
  drawer.Line(ZPoint{plot.x1, y}, ZPoint{plot.x2, y}, pen);
}

ZMeterGraphView::~ZMeterGraphView() {
  for (ZMeterGraphLayer* layer : layers_) layer->SetEditor(nullptr);
}

void ZMeterGraphView::AddLayer(ZMeterGraphLayer& layer, int32_t) {
  if (layer.editor != nullptr && layer.editor != this) layer.editor->RemoveLayer(layer);
  if (std::find(layers_.begin(), layers_.end(), &layer) == layers_.end()) layers_.push_back(&layer);
  layer.SetEditor(this);
  layer.UpdateTransform(*this);
}

void ZMeterGraphView::RemoveLayer(ZMeterGraphLayer& layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), &layer), layers_.end());
  if (layer.editor == this) layer.SetEditor(nullptr);
}

void ZMeterGraphView::PaintLayers(ZDrawer& drawer) {
  for (ZMeterGraphLayer* layer : layers_)
    if (layer->IsVisible()) layer->Paint(*this, drawer);
}
