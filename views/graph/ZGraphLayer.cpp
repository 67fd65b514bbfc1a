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

struct AxisMap {
  double offset, scale, invScale;
};

// One axis of a range layer: the data value at the plot's start edge, and pixels per unit
// over the visible span (the whole range when the axis does not follow the zoom).
AxisMap MapAxis(const ZGraphRangeLayer::Range& range, double view0, double view1, bool follows,
                double pixels) noexcept {
  const double d = range.max - range.min;
  const double start = follows ? view0 * d + range.min : range.min;
  const double span = follows ? (view1 - view0) * d : d;
  return {-start, SafeRatio(pixels, span), SafeRatio(span, pixels)};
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

void ZGraphLayer::ExportHelpExtras(ZGraphEditor&, ZHelpExportContext&) {}

void ZGraphLayer::UpdateMapping(ZGraphEditor&) {}

bool ZGraphLayer::StoreState(ZXMLItem&) { return false; }

bool ZGraphLayer::LoadState(ZXMLItem&) { return false; }

void ZGraphRangeLayer::UpdateMapping(ZGraphEditor& editor) {
  const ZRect& plot = editor.PlotRect;
  MappedRangeX = RangeX;
  MappedRangeY = RangeY;
  const AxisMap x = MapAxis(RangeX, editor.ViewMinX.Get(), editor.ViewMaxX.Get(),
                            (Flags & kFollowZoomX) != 0, plot.x2 - plot.x1);
  OffsetX = x.offset;
  ScaleX = x.scale;
  InvScaleX = x.invScale;
  OriginX = plot.x1;
  // Rows grow downwards while values grow upwards: the span runs from the bottom.
  const AxisMap y = MapAxis(RangeY, editor.ViewMinY.Get(), editor.ViewMaxY.Get(),
                            (Flags & kFollowZoomY) != 0, plot.y1 - plot.y2);
  OffsetY = y.offset;
  ScaleY = y.scale;
  InvScaleY = y.invScale;
  OriginY = plot.y2;
  InvRangeX = SafeRatio(1.0, RangeX.max - RangeX.min);
  InvRangeY = SafeRatio(1.0, RangeY.max - RangeY.min);
}

ZGraphMarkerLayer::ZGraphMarkerLayer() { Opacity = 0.9f; }

// OnChange, a member, is destroyed before the base part runs.
ZGraphMarkerLayer::~ZGraphMarkerLayer() = default;
