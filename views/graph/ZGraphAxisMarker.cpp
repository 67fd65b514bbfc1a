#include "views/graph/ZGraphAxisMarker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/ZDrawer.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphEditor.h"

double ZGraphAxisMarker::LinePixel() {
  const double position = ValueToAxis(*Value);
  return vertical_ ? ToPixelY(position) : ToPixelX(position);
}

void ZGraphAxisMarker::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Value == nullptr) return;
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = editor.PlotRect.Intersect(saved);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const ZPen pen{color, ThickLine ? drawer.GetMetric(3) : 1};
  const ZRect& plot = editor.PlotRect;
  const double at = LinePixel();
  if (vertical_)
    drawer.Line(ZDoublePoint{static_cast<double>(plot.x1), at},
                ZDoublePoint{static_cast<double>(plot.x2), at}, pen);
  else
    drawer.Line(ZDoublePoint{at, static_cast<double>(plot.y1)},
                ZDoublePoint{at, static_cast<double>(plot.y2)}, pen);
  if (DragPointer >= 0 && ShowValueWhileDragging) {
    editor.TooltipText = FormatValue(*Value);
    editor.TooltipPos = {ZGraphEditor::kNearMouse, ZGraphEditor::kNearMouse};
  }
  const auto rounded = static_cast<int32_t>(std::lround(at));
  ZRect q = vertical_ ? ZRect{plot.x1, rounded, plot.x2, rounded}
                      : ZRect{rounded, plot.y1, rounded, plot.y2};
  PaintNameLabel(editor, drawer, q, !vertical_);
  drawer.SetClipRect(saved);
}

bool ZGraphAxisMarker::Near(ZGraphEditor& editor, ZPoint p) {
  const ZRect& h = HitRect;
  if (!h.IsEmpty() && h.Contains(p)) return true;
  return std::fabs(LinePixel() - Along(p)) < kGrabDistance * editor.StyleZoomX();
}

void ZGraphAxisMarker::Drag(ZGraphEditor& editor, ZPoint p, bool fine) {
  if (fine) {
    // Moving up raises a y position, moving right an x one.
    const int32_t moved = vertical_ ? last_.y - p.y : p.x - last_.x;
    const double position = std::clamp(ValueToAxis(*Value) + moved * kFineStep, 0.0, 1.0);
    *Value = AxisToValue(position);
    // The pointer goes back, so a long fine drag never runs off the screen.
    last_ = p == last_ ? p : editor.WarpCursor(last_, p, false);
  } else {
    const Range& allowed = vertical_ ? RangeY : RangeX;
    const double pixel = Along(p) + grabOffset_;
    const double position = vertical_ ? FromPixelY(pixel) : FromPixelX(pixel);
    *Value = AxisToValue(std::clamp(position, allowed.min, allowed.max));
    last_ = p;
  }
  editor.Invalidate();
  ZGraphLayerPayload payload{nullptr, this, nullptr};
  OnChange.ExecuteImmediately(&payload);
}

int32_t ZGraphAxisMarker::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (Value == nullptr) return 0;
  const auto pointer = static_cast<int32_t>(event.synthesized);
  const ZPoint p{event.point.x - editor.windowPosition.x, event.point.y - editor.windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (!Near(editor, p)) return 0;
      last_ = p;
      grabOffset_ = static_cast<int32_t>(std::lround(LinePixel())) - Along(p);
      DragPointer = pointer;
      return 1;
    case ZInputEvent::kLeftUp:
      if (DragPointer < 0 || pointer != DragPointer) return 0;
      DragPointer = -1;
      editor.Invalidate();
      return 1;
    case ZInputEvent::kMouseMove:
      if (DragPointer < 0 || pointer != DragPointer) return 0;
      Drag(editor, p, (event.modifiers & ZInputEvent::kCtrl) != 0);
      return 1;
    default:
      return 0;
  }
}

int32_t ZGraphAxisMarker::GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t) {
  const int32_t cursor = vertical_ ? ZGraphMarkerY::kCursor : ZGraphMarkerX::kCursor;
  if (DragPointer >= 0)
    return (editor.GetModifierKeys() & ZInputEvent::kCtrl) != 0 ? kFineCursor : cursor;
  if (Value == nullptr) return -1;
  return Near(editor, point) ? cursor : -1;
}
