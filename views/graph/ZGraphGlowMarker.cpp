#include "views/graph/ZGraphGlowMarker.h"

#include <cmath>

#include "draw/ZDrawer.h"
#include "views/graph/ZGraphEditor.h"

void ZGraphGlowMarker::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  ZGraphLayerPayload payload{nullptr, this, nullptr};
  OnBeforePaint.ExecuteImmediately(&payload);
  if (MarkerCount != 1) return;
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const ZRect& plot = editor.PlotRect;
  const auto& full = editor.FullRange;
  const double span = full.maxX - full.minX;
  const double min = full.minX + editor.ViewMinX.Get() * span;
  const double max = full.minX + editor.ViewMaxX.Get() * span;
  const double v = Binding != nullptr ? *Binding : Value;
  if (!(v >= min && v <= max) || !(max > min)) return;
  const double x = plot.x1 + (v - min) * (plot.x2 - plot.x1) / (max - min);
  const auto line = [&](double at, const ZPen& pen) {
    if (IntegerLines) {
      const auto column = static_cast<int32_t>(std::rint(at));
      drawer.Line(ZPoint{column, plot.y1}, ZPoint{column, plot.y2}, pen);
    } else {
      drawer.Line(ZDoublePoint{at, static_cast<double>(plot.y1)},
                  ZDoublePoint{at, static_cast<double>(plot.y2)}, pen);
    }
  };
  const double centre = IntegerLines ? std::rint(x) : x;
  line(centre, ZPen{color, Thick ? drawer.ScaleX(3) : 1});
  const uint32_t alpha = color >> 24;
  const auto glow = [&](int32_t j) {
    return ZPen{((alpha / static_cast<uint32_t>(j + 1)) << 24) | (color & 0xFFFFFFu), 1,
                ZBlendModes::AlphaBlend};
  };
  for (int32_t j = 1; j < LeftGlow; ++j) line(centre - j, glow(j));
  for (int32_t j = 1; j < RightGlow; ++j) line(centre + j, glow(j));
}
