#include "views/meters/ZMeterCurveLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "views/meters/ZMeterGraphView.h"
#include "widgets/editors/ZColorBytes.h"

namespace {

using ZColorBytes::WithAlpha;

uint32_t AlphaOfFactor(float factor, uint32_t s) noexcept {
  return static_cast<uint32_t>(std::min(255.0f, factor * static_cast<float>(s)));
}

std::span<const ZDoublePoint> Span(const ZGraphPoints& points) {
  return {points.Data(), static_cast<size_t>(points.Count())};
}

void Unroll(const std::vector<float>* record, int32_t position, std::vector<float>& out) {
  if (record == nullptr || record->empty()) {
    out.assign(1, 0.0f);
    return;
  }
  const int32_t length = static_cast<int32_t>(record->size());
  const int32_t p = std::clamp(position, 0, length);
  out.resize(record->size());
  std::copy(record->begin() + p, record->end(), out.begin());
  std::copy(record->begin(), record->begin() + p, out.begin() + (length - p));
}

}  // namespace

void ZMeterCurveLayer::CopyHistory() {
  Unroll(historyRecord, historyPosition, history_);
  if (secondRecord != nullptr) Unroll(secondRecord, secondPosition, second_);
}

void ZMeterCurveLayer::BuildPoints(const std::vector<float>& values, int32_t n, double step,
                                   double lift, ZGraphPoints& points, bool markers) {
  points.SetCount(n);
  const double rest = std::round(PixelY(restValue));
  for (int32_t i = 0; i < n; ++i) {
    const double v = std::clamp(static_cast<double>(values[static_cast<size_t>(i)]), minimumY,
                                maximumY);
    const double y = PixelY(v) - lift;
    points[i] = ZDoublePoint{plotLeft + i * step, y};
    if (markers && std::fabs(y - rest) >= 1e-10)
      markers_.push_back(ZPoint{plotLeft + i, static_cast<int32_t>(std::lround(y))});
  }
}

void ZMeterCurveLayer::Paint(ZMeterGraphView& view, ZDrawer& drawer) {
  const ZRect plot = view.PlotRect();
  const ZDrawerClipGuard guard(drawer, plot, true);
  if (guard.IsEmpty()) return;
  ComputeTransform(view);

  const bool two = (options & kSecondCurve) != 0;
  const int32_t width = plot.x2 - plot.x1 + 1;
  int32_t n = std::min(static_cast<int32_t>(history_.size()), width);
  // A second history shorter than the first bounds both curves.
  if (two) n = std::min(n, static_cast<int32_t>(second_.size()));
  const double step = n < 1 ? 1.0 : static_cast<double>(width) / n;
  markers_.clear();
  BuildPoints(history_, n, step, 0.0, points_, markerAlpha > 0.0f);
  if (two) BuildPoints(second_, n, step, 2.0, secondPoints_, false);

  const uint32_t color = GetColor();
  const uint32_t s = std::max(color >> 24, 1u);
  const ZPoint origin{0, 0};
  if (fillAlpha > 1e-10f) {
    const uint32_t fill = WithAlpha(color, AlphaOfFactor(fillAlpha, s));
    if (two) {
      drawer.PaintHorizontalIntervalGraph(points_, Span(secondPoints_), fill,
                                          ZBlendModes::AlphaBlend, origin);
    } else {
      ZGraphColors colors(fill, fill);
      drawer.PaintHorizontalGraph(points_, static_cast<int32_t>(std::lround(PixelY(restValue))),
                                  colors, ZBlendModes::AlphaBlend, origin);
    }
  }
  if (lineAlpha > 1e-10f) {
    ZPen pen;
    pen.color = WithAlpha(color, AlphaOfFactor(lineAlpha, s));
    pen.width = lineWidth > 1 ? drawer.ScaleX(lineWidth) : lineWidth;
    drawer.PaintHorizontalPolyLine(Span(points_), pen, origin);
    if (two) drawer.PaintHorizontalPolyLine(Span(secondPoints_), pen, origin);
  }
  if (markerAlpha > 1e-10f) {
    const int32_t radius = drawer.ScaleX(markerSize);
    const uint32_t mark = WithAlpha(color, AlphaOfFactor(markerAlpha, s));
    for (const ZPoint& p : markers_) drawer.FillCircle(p, radius, mark, ZBlendModes::AlphaBlend);
  }
}
