#include "views/eq/EqCurvePaint.h"

#include <algorithm>
#include <span>

#include "draw/ZGraphColors.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "views/graph/ZGraphLayer.h"

EqDisplayRange EqDisplayRangeOf(const double* value, bool symmetric, int32_t fixedMin,
                                int32_t fixedMax) noexcept {
  if (!symmetric) return {static_cast<double>(fixedMin), static_cast<double>(fixedMax)};
  const double v = value != nullptr ? *value : 24.0;
  return {-v, v};
}

void EqMapCurve(ZGraphRangeLayer& layer, ZGraphEditor& editor, const EqDisplayRange& range) {
  layer.RangeX = {kEqAxisMinX, kEqAxisMaxX};
  layer.RangeY = {range.lo, range.hi};
  layer.ZGraphRangeLayer::UpdateMapping(editor);
}

void EqPaintCurve(ZDrawer& drawer, ZGraphPoints& points, int32_t baseRow, ZGraphColors& fill,
                  uint32_t color, const EqCurveLook& look) {
  if (look.fillAlpha > 1e-10f) {
    fill.ScaleAlpha(look.fillAlpha);
    drawer.PaintHorizontalGraph(points, baseRow, fill, ZBlendModes::AlphaBlend, ZPoint{0, 0});
  }
  EqPaintCurveLine(drawer, points, color, look);
}

void EqPaintCurveLine(ZDrawer& drawer, const ZGraphPoints& points, uint32_t color,
                      const EqCurveLook& look) {
  if (look.lineAlpha <= 1e-10f) return;
  ZPen pen;
  const auto alpha = static_cast<uint32_t>(
      std::clamp(look.lineAlpha * static_cast<float>(color >> 24), 0.0f, 255.0f));
  pen.color = (alpha << 24) | (color & 0xFFFFFFu);
  pen.width = look.lineWidth >= 2 ? drawer.ScaleX(look.lineWidth) : look.lineWidth;
  const ZDoublePoint* data = points.Data();
  drawer.PaintHorizontalPolyLine(
      std::span<const ZDoublePoint>(data, static_cast<size_t>(points.Count())), pen, ZPoint{0, 0});
}
