#include "views/meters/ZMeterCurveLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "views/meters/ZMeterGraphView.h"

namespace {

using ZColorBytes::WithAlpha;

uint32_t AlphaOfFactor(float factor, uint32_t s) noexcept {
  return static_cast<uint32_t>(std::min(255.0f, factor * static_cast<float>(s)));
}

std::span<const ZDoublePoint> Span(const ZGraphPoints& points) {
  return {points.Data(), static_cast<size_t>(points.Count())};
}

bool SameBits(const float* a, const float* b, size_t n) noexcept {
  return n == 0 || std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Whether out changed; bits decide, so a changed zero sign or NaN counts.
bool Unroll(const std::vector<float>* record, int32_t position, std::vector<float>& out) {
  static constexpr float kEmpty[1] = {0.0f};
  if (record == nullptr || record->empty()) {
    if (out.size() == 1 && SameBits(out.data(), kEmpty, 1)) return false;
    out.assign(1, 0.0f);
    return true;
  }
  const size_t length = record->size();
  const size_t p = static_cast<size_t>(std::clamp(position, 0, static_cast<int32_t>(length)));
  const float* in = record->data();
  if (out.size() == length && SameBits(in + p, out.data(), length - p) &&
      SameBits(in, out.data() + (length - p), p))
    return false;
  out.resize(length);
  std::copy(in, in + p, std::copy(in + p, in + length, out.begin()));
  return true;
}

}  // namespace

void ZMeterCurveLayer::CopyHistory() {
  bool changed = Unroll(historyRecord, historyPosition, history_);
  if (secondRecord != nullptr) changed |= Unroll(secondRecord, secondPosition, second_);
  if (changed) ++historyRevision_;
}

ZMeterCurveLayer::PointsKey ZMeterCurveLayer::KeyOf(int32_t n, double step,
                                                    bool markers) const noexcept {
  return PointsKey{historyRevision_, n,        markers,  plotLeft, plotBottom,
                   step,             yOffset,  yScale,   minimumY, maximumY,
                   restValue};
}

void ZMeterCurveLayer::BuildPoints(const std::vector<float>& values, const PointsKey& key,
                                   double lift, ZGraphPoints& points, PointsKey& built,
                                   std::vector<ZPoint>* markers) const {
  if (key == built) return;
  built = key;
  // A local copy: the point stores could otherwise alias the key and force reloads.
  const PointsKey k = key;
  points.SetCount(k.n);
  const double bottom = k.plotBottom;
  const float* in = values.data();
  ZDoublePoint* out = points.Data();
  for (int32_t i = 0; i < k.n; ++i) {
    const double v = std::clamp(static_cast<double>(in[i]), k.minimumY, k.maximumY);
    out[i] = ZDoublePoint{k.plotLeft + i * k.step, ToPixel(v, k.yOffset, k.yScale, bottom) - lift};
  }
  if (markers == nullptr) return;
  markers->clear();
  if (!k.markers) return;
  const double rest = std::round(ToPixel(k.rest, k.yOffset, k.yScale, bottom));
  for (int32_t i = 0; i < k.n; ++i)
    if (std::fabs(out[i].y - rest) >= 1e-10)
      markers->push_back(ZPoint{k.plotLeft + i, static_cast<int32_t>(std::lround(out[i].y))});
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
  BuildPoints(history_, KeyOf(n, step, markerAlpha > 0.0f), 0.0, points_, pointsKey_, &markers_);
  if (two) BuildPoints(second_, KeyOf(n, step, false), 2.0, secondPoints_, secondPointsKey_, nullptr);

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
