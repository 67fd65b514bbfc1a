#include "views/graph/ZGraphLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawer.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// Pixels per data unit over a span; a span of nothing (or a plot of no extent) maps every value
// onto the plot's edge instead of to an infinite or undefined place.
double SafeRatio(double numerator, double denominator) noexcept {
  const double ratio = numerator / denominator;
  return denominator != 0.0 && std::isfinite(ratio) ? ratio : 0.0;
}

}  // namespace

ZGraphLayer::~ZGraphLayer() {
  if (Editor != nullptr) Editor->ForgetLayer(*this);
}

uint32_t& ZGraphLayer::GetColor(uint32_t& color, ZGraphEditor&, ZDrawer& drawer) {
  uint32_t style = 0;
  drawer.GetColor(style, ColorIndex);
  const uint32_t ownAlpha = Color >> 24;
  const uint32_t styleAlpha = style >> 24;
  uint32_t alpha;
  uint32_t rgb;
  if (ownAlpha != 0) {
    const auto scaled = static_cast<uint32_t>(std::clamp(ownAlpha * Opacity, 0.0f, 255.0f));
    alpha = (scaled + 1) * styleAlpha / 256;
    rgb = Color & 0xFFFFFF;
  } else {
    alpha = static_cast<uint32_t>(std::clamp(styleAlpha * Opacity, 0.0f, 255.0f));
    rgb = style & 0xFFFFFF;
  }
  color = (std::max(alpha, 1u) << 24) | rgb;
  return color;
}

void ZGraphLayer::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = 0.0;
  maxX = 1.0;
  minY = 0.0;
  maxY = 1.0;
}

void ZGraphLayer::Paint(ZGraphEditor&, ZDrawer&) {}

ZPoint ZGraphLayer::GetMinimalSize(ZGraphEditor&) { return {0, 0}; }

int32_t ZGraphLayer::OnEvent(ZGraphEditor&, ZInputEvent&) { return 0; }

int32_t ZGraphLayer::GetCursorAt(ZGraphEditor&, ZPoint, int32_t) { return -1; }

void ZGraphLayer::StoreHelp(ZXMLItem&) {}

void ZGraphLayer::ResetToDefaults(ZGraphEditor&) {}

void ZGraphLayer::ExportHelpExtras(ZGraphEditor&, ZHelpExportRecord&) {}

void ZGraphLayer::UpdateMapping(ZGraphEditor&) {}

bool ZGraphLayer::StoreState(ZXMLItem&) { return false; }

bool ZGraphLayer::LoadState(ZXMLItem&) { return false; }

void ZGraphRangeLayer::UpdateMapping(ZGraphEditor& editor) {
  const ZRect& plot = editor.PlotRect;
  MappedRangeX = RangeX;
  MappedRangeY = RangeY;
  const double dx = RangeX.max - RangeX.min;
  double start = RangeX.min;
  double span = dx;
  if ((Flags & kFollowZoomX) != 0) {
    start = editor.ViewMinX.Get() * dx + RangeX.min;
    span = (editor.ViewMaxX.Get() - editor.ViewMinX.Get()) * dx;
  }
  const double width = plot.x2 - plot.x1;
  OffsetX = -start;
  OriginX = plot.x1;
  ScaleX = SafeRatio(width, span);
  InvScaleX = SafeRatio(span, width);
  const double dy = RangeY.max - RangeY.min;
  start = RangeY.min;
  span = dy;
  if ((Flags & kFollowZoomY) != 0) {
    start = editor.ViewMinY.Get() * dy + RangeY.min;
    span = (editor.ViewMaxY.Get() - editor.ViewMinY.Get()) * dy;
  }
  const double height = plot.y1 - plot.y2;
  OffsetY = -start;
  OriginY = plot.y2;
  ScaleY = SafeRatio(height, span);
  InvScaleY = SafeRatio(span, height);
  InvRangeX = SafeRatio(1.0, dx);
  InvRangeY = SafeRatio(1.0, dy);
}

ZGraphMarkerLayer::ZGraphMarkerLayer() { Opacity = 0.9f; }

// OnChange, a member, is destroyed before the base part runs.
ZGraphMarkerLayer::~ZGraphMarkerLayer() = default;
