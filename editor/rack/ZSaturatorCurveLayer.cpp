#include "editor/rack/ZSaturatorCurveLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawerClipGuard.h"
#include "modules/dynamics/ZSaturator.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZRainbowColorSource.h"

namespace {

uint32_t SaturatorScaledAlpha(uint32_t color, float factor) {
  const double alpha = std::min(255.0, std::floor((color >> 24) * static_cast<double>(factor)));
  return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(std::max(alpha, 0.0)) << 24);
}

}  // namespace

ZSaturatorCurveLayer::ZSaturatorCurveLayer(const ZSaturator* module) : Module(module) {
  shaper_.SetType(0, 0.0, true, false);
  Flags &= static_cast<uint8_t>(~kInteractive);
}

void ZSaturatorCurveLayer::UpdateMapping(ZGraphEditor& editor) {
  const ZRect& plot = editor.PlotRect;
  const bool followX = HasFlags(kFollowZoomX);
  const bool followY = HasFlags(kFollowZoomY);
  const double minX = followX ? editor.ViewMinX.Get() : 0.0;
  const double maxX = followX ? editor.ViewMaxX.Get() : 1.0;
  const double minY = followY ? editor.ViewMinY.Get() : 0.0;
  const double maxY = followY ? editor.ViewMaxY.Get() : 1.0;
  OffsetX = -minX;
  ScaleX = maxX > minX ? (plot.x2 - plot.x1) / (maxX - minX) : 0.0;
  InvScaleX = ScaleX != 0.0 ? 1.0 / ScaleX : 0.0;
  OriginX = plot.x1;
  OffsetY = -minY;
  ScaleY = maxY > minY ? -(plot.y2 - plot.y1) / (maxY - minY) : 0.0;
  InvScaleY = ScaleY != 0.0 ? 1.0 / ScaleY : 0.0;
  OriginY = plot.y2;
  RangeX = {0.0, 1.0};
  RangeY = {0.0, 1.0};
}

void ZSaturatorCurveLayer::Refresh() {
  if (Module != nullptr) shaper_.SetType(Module->GetDisplayType(), Module->GetDisplayLimit(), true,
                                         false);
  shaper_.mix = 1.0f;
  shaper_.evenHarmonics = 0.0f;
}

double ZSaturatorCurveLayer::Shape(double x) {
  const auto in = static_cast<float>(std::fabs(x));
  float out = in;
  shaper_.ProcessRamped(&shaperState_, &in, &out, 1, 1.0, 0.0);
  const double y = std::clamp(static_cast<double>(out), 0.0, 1.0);
  return x < 0.0 && (Options & kBipolar) != 0 ? -y : (x < 0.0 ? 0.0 : y);
}

uint32_t ZSaturatorCurveLayer::FillColor(uint32_t color, float position) const {
  if (!Gradient) return SaturatorScaledAlpha(color, FillAlpha);
  ZRainbowColorSource rainbow(FillAlpha, GradientAlpha, color);
  uint32_t out = 0;
  return rainbow.GetFirstColor(out, position);
}

void ZSaturatorCurveLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  ZDrawerClipGuard clip(drawer, editor.PlotRect, true);
  if (clip.IsEmpty()) return;
  const ZRect area = editor.PlotRect.Intersect(drawer.GetClipRect());
  Refresh();
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  color = SaturatorScaledAlpha(color, LineAlpha);
  if ((Options & kAdjustColor) != 0) drawer.AdjustColor(color, color);
  if (BarCount > 0)
    PaintBars(drawer, area, color);
  else
    PaintCurve(drawer, area, color);
}

void ZSaturatorCurveLayer::PaintCurve(ZDrawer& drawer, const ZRect& area, uint32_t color) {
  const auto zeroRow = static_cast<int32_t>(std::lround(ToPixelY(0.0)));
  points_.SetCount(0);
  mirrored_.SetCount(0);
  for (int32_t px = area.x1; px <= area.x2; ++px) {
    const double x = FromPixelX(px);
    const ZDoublePoint point{static_cast<double>(px), ToPixelY(Shape(x))};
    if (x >= 0.0) {
      points_.Append(point);
    } else if ((Options & kBipolar) != 0) {
      mirrored_.Append(point);
    }
  }
  for (ZGraphPoints* half : {&mirrored_, &points_}) {
    if (half->Count() == 0) continue;
    if (FillAlpha > 1e-10) {
      if (Gradient) {
        ZRainbowColorSource rainbow(FillAlpha, GradientAlpha, color);
        drawer.PaintHorizontalGraph(*half, zeroRow, rainbow, ZBlendModes::AlphaBlend, {0, 0});
      } else {
        const uint32_t fill = FillColor(color, 0.0f);
        ZGraphColors colors(fill, fill);
        drawer.PaintHorizontalGraph(*half, zeroRow, colors, ZBlendModes::AlphaBlend, {0, 0});
      }
    }
    if (LineAlpha > 1e-10 && half->Count() > 1)
      drawer.PolyLineF({half->Data(), static_cast<size_t>(half->Count())},
                       ZPen{color, drawer.ScaleX(LineWidth), ZBlendModes::AlphaBlend}, {0, 0});
  }
}

void ZSaturatorCurveLayer::PaintBars(ZDrawer& drawer, const ZRect& area, uint32_t color) {
  const auto zeroRow = static_cast<int32_t>(std::lround(ToPixelY(0.0)));
  const int32_t gap = drawer.ScaleX(2);
  const double width = static_cast<double>(area.x2 - area.x1 + 1) / BarCount;
  for (int32_t i = 1; i <= BarCount; ++i) {
    const double position = (i - 0.5) / BarCount;
    const auto top = static_cast<int32_t>(std::lround(ToPixelY(Shape(position))));
    ZRect bar{area.x1 + static_cast<int32_t>(std::lround((i - 1) * width)), std::min(top, zeroRow),
              area.x1 + static_cast<int32_t>(std::lround(i * width)) - gap - 1,
              std::max(top, zeroRow)};
    if (bar.x2 < bar.x1) bar.x2 = bar.x1;
    const uint32_t fill = Gradient ? FillColor(color, static_cast<float>(position)) : color;
    drawer.FillRectangle(bar, fill, ZBlendModes::AlphaBlend);
  }
}
