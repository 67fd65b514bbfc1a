// The envelope graph's painting: fill, curve, rubber band, smoothing rods, points, curvature
// handles and the tooltip of what the mouse holds or hovers.

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "gui/ZStyle.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr uint32_t kSelectedColor = 0xFF00FF00u;
constexpr uint32_t kPinnedColor = 0xFFFF0000u;
constexpr int32_t kRubberBandColorIndex = 3;

using ZColorBytes::WithAlpha;

int32_t Rounded(double pixel) noexcept { return static_cast<int32_t>(std::floor(pixel + 0.5)); }

void Concatenate(ZString& out, std::initializer_list<const ZString*> parts,
                 std::initializer_list<const char*> separators) {
  out = ZString();
  auto separator = separators.begin();
  for (const ZString* part : parts) {
    out.Append(*part);
    if (separator != separators.end()) out.Append(ZString::FromUtf8(*separator++));
  }
}

}  // namespace

void ZEnvelopeGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Envelope == nullptr || Envelope->GetPointCount() == 0) return;
  ZDrawerClipGuard clip(drawer, editor.ClipRect, true);
  if (clip.IsEmpty()) return;
  uint32_t c = 0;
  GetColor(c, editor, drawer);
  const uint32_t a = c >> 24;
  const uint32_t line = WithAlpha(c, ((a + 1) * 200) >> 8);
  const uint32_t fill = WithAlpha(c, (((a + 1) * 100) >> 8) & 0x7F);
  const uint32_t handleFill = WithAlpha(ZColorBytes::ContrastColor(c), line >> 24);
  const ZRect area = drawer.GetClipRect();
  const ZRect& plot = editor.PlotRect;
  const int32_t left = std::max(plot.x1, area.x1), right = std::min(plot.x2, area.x2);
  const int32_t top = std::max(plot.y1, area.y1), bottom = std::min(plot.y2, area.y2);
  if (right < left) return;
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
    paint_.ReservePoints(Envelope->GetPointCount());
    paint_.CopyPointsFrom(*Envelope);
    paint_.StepDefault = Envelope->StepDefault;
    paint_.DrawingMode = Envelope->DrawingMode;
    Curve.Build(*Envelope, true, false);
  }
  MapPointsToPixels();
  const int32_t n = right - left + 1;
  samples_.resize(static_cast<size_t>(n));
  const double x0 = FromPixelX(left);
  Curve.RenderBlock(samples_.data(), x0, (FromPixelX(right) - x0) / n, n);

  if ((Options & kFillArea) != 0) {
    ZDrawerClipGuard fillClip(drawer, ZRect{left, top, right, bottom}, true);
    if (!fillClip.IsEmpty()) {
      FillPoints.SetCount(n);
      for (int32_t k = 0; k < n; ++k) {
        const double v =
            std::min(std::max(samples_[static_cast<size_t>(k)], paint_.MinY), paint_.MaxY);
        FillPoints[k] = ZDoublePoint{static_cast<double>(left + k), ToPixelY(v)};
      }
      ZGraphColors colors(fill, fill);
      drawer.PaintHorizontalGraph(FillPoints, Rounded(ToPixelY(paint_.StepDefault)), colors,
                                  ZBlendModes::AlphaBlend, ZPoint{0, 0});
    }
  }
  PaintCurve(editor, drawer, left, right, line);
  if (!paint_.DrawingMode && (Flags & kInteractive) != 0) {
    PaintControls(editor, drawer, line, handleFill);
    SetTooltip(editor);
  }
}

void ZEnvelopeGraph::PaintCurve(ZGraphEditor& editor, ZDrawer& drawer, int32_t left, int32_t right,
                                uint32_t color) {
  const bool exact = (Flags & kInteractive) != 0;
  const ZPen pen{color, drawer.ScaleX(2), ZBlendModes::AlphaBlend};
  const ZAxisMapping mapY = MappingY();
  const int32_t plotRight = editor.PlotRect.x2;
  const auto sample = [&](int32_t column) {
    return mapY.ToPixel(samples_[static_cast<size_t>(column - left)]);
  };
  for (size_t i = 0; i + 1 < pointPixels_.size(); ++i) {
    const PointPixels& p = pointPixels_[i];
    const PointPixels& q = pointPixels_[i + 1];
    const int32_t qs = p.column, qe = q.column;
    if (qe < 0 || qs >= plotRight) continue;
    const int32_t j0 = std::clamp(qs, left, right), j1 = std::clamp(qe, left, right);
    if (exact && j0 == qs)
      drawer.LineToF({static_cast<double>(qs), p.y}, pen);
    else
      drawer.LineToF({static_cast<double>(j0), sample(j0)}, pen);
    for (int32_t j = j0 + 1; j <= j1; ++j) drawer.LineToF({static_cast<double>(j), sample(j)}, pen);
    if (exact) drawer.LineToF({q.x, q.y}, pen);
    drawer.EndLineChain();
  }
}

void ZEnvelopeGraph::MapPointsToPixels() {
  const ZAxisMapping mapX = MappingX(), mapY = MappingY();
  const int32_t count = paint_.GetPointCount();
  pointPixels_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const ZControlPoint& p = paint_.GetPoint(i);
    const double x = mapX.ToPixel(p.x), y = mapY.ToPixel(p.y);
    pointPixels_[static_cast<size_t>(i)] = PointPixels{x, y, Rounded(x), Rounded(y)};
  }
}

void ZEnvelopeGraph::PaintControls(ZGraphEditor& editor, ZDrawer& drawer, uint32_t color,
                                   uint32_t handleFill) {
  // The rubber band of the first selecting pointer, whose points show as selected.
  bool banding = false;
  for (const PointerState& state : Pointers) {
    if (state.PointIndex == -1 || state.DragKind != kDragSelect) continue;
    banding = true;
    const Rectangle& r = SelectionRect;
    const int32_t ax = Rounded(ToPixelX(r.x0)), bx = Rounded(ToPixelX(r.x1));
    const int32_t ay = Rounded(ToPixelY(r.y0)), by = Rounded(ToPixelY(r.y1));
    drawer.PaintSelectionRect(
        ZRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)},
        kRubberBandColorIndex);
    break;
  }
  ZDrawerClipGuard clip(drawer, editor.LayerArea, true);
  if (!clip.IsEmpty()) {
    const int32_t reach = drawer.ScaleX(8);
    const int32_t h = drawer.ScaleX(3) / 2;
    const int32_t v = drawer.ScaleY(10) / 2;
    const int32_t radius = drawer.ScaleX(3);
    const int32_t count = paint_.GetPointCount();
    for (int32_t i = 0; i < count; ++i) {
      const ZControlPoint& p = paint_.GetPoint(i);
      const int32_t x = pointPixels_[static_cast<size_t>(i)].column;
      const int32_t y = pointPixels_[static_cast<size_t>(i)].row;
      if (count >= 2) {
        double l, r;
        paint_.GetSmoothingExtent(i, l, r);
        const int32_t lft = std::min(Rounded(ToPixelX(l)), x - reach);
        const int32_t rgt = std::max(Rounded(ToPixelX(r)), x + reach);
        // The rod, then its left and right ticks.
        const ZRect rod[3] = {{lft, y - h, rgt, y + h},
                              {lft - h, y - v, lft + h, y + v},
                              {rgt - h, y - v, rgt + h, y + v}};
        drawer.FillRectangles(rod, color, ZBlendModes::AlphaBlend);
      }
      const uint32_t disc =
          p.Is(ZControlPoint::kSelected) || (banding && SelectionRect.Holds(p)) ? kSelectedColor
          : !detail::IsMovable(p)                                              ? kPinnedColor
                                                                               : color;
      drawer.FillCircle({x, y}, radius, disc, ZBlendModes::AlphaBlend);
    }
  }
  clip.SetClip(editor.ClipRect, true);
  if (clip.IsEmpty()) return;
  // Found from the last segment back: the render left the curve's cursor at the right end, so
  // each search walks only from one handle to the one before it.
  handles_.clear();
  for (int32_t i = paint_.GetPointCount() - 2; i >= 0; --i) {
    if ((ZControlPoint::Capabilities(paint_.GetPoint(i).type) &
         (ZControlPoint::kUsesSecondCurvature | ZControlPoint::kUsesCurvature)) == 0)
      continue;
    double hx, hy;
    ComputeCurvatureHandle(paint_, Curve, i, hx, hy);
    handles_.push_back({static_cast<int32_t>(ToPixelX(hx)), static_cast<int32_t>(ToPixelY(hy))});
  }
  const int32_t radius = drawer.ScaleX(4);
  for (auto centre = handles_.rbegin(); centre != handles_.rend(); ++centre) {
    drawer.FillCircle(*centre, radius, handleFill, ZBlendModes::AlphaBlend);
    drawer.Circle(*centre, radius, color, ZBlendModes::AlphaBlend);
  }
}

void ZEnvelopeGraph::PointText(ZGraphEditor& editor, ZString& out, const ZControlPoint& point) {
  if (PointFormatter != nullptr)
    PointFormatter(out, *this, point);
  else
    editor.FormatPixelPoint(out, ToPixelX(point.x), ToPixelY(point.y));
}

void ZEnvelopeGraph::SetTooltip(ZGraphEditor& editor) {
  const PointerState& mouse = Pointers[0];
  const int32_t count = paint_.GetPointCount();
  const auto valid = [count](int32_t i) { return i >= 0 && i < count; };
  ZString text;
  const int32_t i = mouse.PointIndex;
  switch (mouse.PointIndex == -1 ? -1 : mouse.DragKind) {
    case -1: {
      const ZPoint at = editor.GetCursorPositionInControl();
      const int32_t hit = HitTestPoint(editor, false, at.x, at.y);
      if (valid(hit)) PointText(editor, text, paint_.GetPoint(hit));
      break;
    }
    case kDragSelect: {
      ZString x0, y0, x1, y1;
      editor.FormatX(x0, SelectionRect.x0);
      editor.FormatY(y0, SelectionRect.y0);
      editor.FormatX(x1, SelectionRect.x1);
      editor.FormatY(y1, SelectionRect.y1);
      Concatenate(text, {&x0, &y0, &x1, &y1}, {", ", "\n", ", "});
      break;
    }
    case kDragPoint:
    case kDragSelection:
      if (valid(i)) PointText(editor, text, paint_.GetPoint(i));
      break;
    case kDragCurvature:
      if (valid(i)) text = paint_.GetPoint(i).GetCurvatureText();
      break;
    case kDragLine:
      if (valid(i) && valid(i + 1)) {
        ZString a, b;
        PointText(editor, a, paint_.GetPoint(i));
        PointText(editor, b, paint_.GetPoint(i + 1));
        const ZString prefix = ZString::FromUtf8("A = ");
        Concatenate(text, {&prefix, &a, &b}, {"", "\nB = "});
      }
      break;
    case kDragSmoothLeft:
      if (valid(i)) text = FormatPercent(paint_.GetPoint(i).smoothX1);
      break;
    case kDragSmoothRight:
      if (valid(i)) text = FormatPercent(paint_.GetPoint(i).smoothX2);
      break;
    default:
      break;
  }
  if (text.Length() > 0) editor.SetTooltip(text, 0);
}
