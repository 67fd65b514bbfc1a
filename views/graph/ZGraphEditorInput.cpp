// The graph editor's zoom gestures, wheel, arrow keys and cursor.

#include <algorithm>
#include <cstdlib>

#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphEditor.h"
#include "views/graph/ZGraphLayer.h"
#include "widgets/controls/ZZoomer.h"

namespace {

constexpr double kThinnestZoom = 1e-10;
constexpr uint8_t kModifierMask = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;
constexpr int32_t kWheelNotch = 120;
// Cursor codes of the window system.
constexpr int32_t kCursorCross = 2;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorUpDown = 11;
constexpr int32_t kCursorLeftRight = 12;

bool Has(uint8_t modifiers, uint8_t bit) noexcept { return (modifiers & bit) != 0; }

// The fraction of a pixel offset across a plot extent; a plot of one pixel has none.
double Across(int32_t offset, int32_t extent) noexcept {
  return extent != 0 ? static_cast<double>(offset) / extent : 0.0;
}

}  // namespace

double ZGraphEditor::ViewFractionX(int32_t x) const noexcept {
  return ViewMinX.Get() +
         (ViewMaxX.Get() - ViewMinX.Get()) * Across(x - PlotRect.x1, PlotRect.x2 - PlotRect.x1);
}

double ZGraphEditor::ViewFractionY(int32_t y) const noexcept {
  return ViewMinY.Get() +
         (ViewMaxY.Get() - ViewMinY.Get()) * Across(PlotRect.y2 - y, PlotRect.y2 - PlotRect.y1);
}

void ZGraphEditor::ZoomInAt(int32_t x, int32_t y, int32_t axes) { ZoomAt(x, y, axes, true); }

void ZGraphEditor::ZoomOutAt(int32_t x, int32_t y, int32_t axes) { ZoomAt(x, y, axes, false); }

void ZGraphEditor::ZoomAt(int32_t x, int32_t y, int32_t axes, bool in) {
  const auto zoom = [in](ZZoomer& zoomer, double centre, bool force) {
    if (in)
      zoomer.ZoomInAt(centre, false, force);
    else
      zoomer.ZoomOutAt(centre, false, force);
  };
  // Over the labels of one axis only that axis zooms, whatever its lock.
  if (x < PlotRect.x1) {
    zoom(*zoomerY_, 1.0 - ViewFractionY(y), true);
  } else if (y > PlotRect.y2) {
    zoom(*zoomerX_, ViewFractionX(x), true);
  } else {
    if ((axes & 1) != 0 && (Options & kZoomerXShown) != 0) zoom(*zoomerX_, ViewFractionX(x), false);
    if ((axes & 2) != 0 && (Options & kZoomerYShown) != 0)
      zoom(*zoomerY_, 1.0 - ViewFractionY(y), false);
  }
  CopyViewFromZoomers();
}

int32_t ZGraphEditor::HandleZoomGesture(ZInputEvent& event, ZPoint point) {
  const uint8_t modifiers = event.modifiers;
  const bool altOnly = (modifiers & kModifierMask) == ZInputEvent::kAlt;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (!Has(modifiers, ZInputEvent::kAlt) || Has(modifiers, ZInputEvent::kShift) ||
          !Inside(point))
        return 0;
      anchorX_ = currentX_ = ViewFractionX(point.x);
      anchorY_ = currentY_ = ViewFractionY(point.y);
      Options = (Options & ~kDragModeMask) |
                (Has(modifiers, ZInputEvent::kCtrl) ? kDragScroll : kDragRectangle);
      Invalidate();
      return 1;
    case ZInputEvent::kLeftUp: {
      Invalidate();
      const bool rectangle = DragMode() == kDragRectangle;
      Options &= ~kDragModeMask;
      if (!rectangle) return 0;
      const double x0 = std::min(anchorX_, currentX_);
      const double x1 = std::max(anchorX_, currentX_);
      const double y0 = std::min(anchorY_, currentY_);
      const double y1 = std::max(anchorY_, currentY_);
      if (x1 - x0 >= kThinnestZoom && y1 - y0 >= kThinnestZoom) {
        zoomerX_->SetState(0.0, 1.0, x0, x1 - x0, false);
        zoomerY_->SetState(0.0, 1.0, 1.0 - y1, y1 - y0, false);
        CopyViewFromZoomers();
      }
      return 1;
    }
    case ZInputEvent::kLeftDoubleClick:
      if (!altOnly || !Inside(point)) return 0;
      ZoomOutAt(point.x, point.y, 3);
      return 1;
    case ZInputEvent::kRightDoubleClick:
      if (!altOnly || !Inside(point)) return 0;
      ZoomInAt(point.x, point.y, 3);
      return 1;
    case ZInputEvent::kMouseMove:
      break;
    default:
      return 0;
  }
  if ((Options & (kValueTooltip | kVerticalCursorLine | kHorizontalCursorLine)) != 0) Invalidate();
  const double fx = ViewFractionX(point.x);
  const double fy = ViewFractionY(point.y);
  if (DragMode() == kDragScroll) {
    const double x = zoomerX_->GetPosition() + anchorX_ - fx;
    const double y = zoomerY_->GetPosition() + fy - anchorY_;
    if (x != zoomerX_->GetPosition()) zoomerX_->SetState(0.0, 1.0, x, zoomerX_->GetPage(), false);
    if (y != zoomerY_->GetPosition()) zoomerY_->SetState(0.0, 1.0, y, zoomerY_->GetPage(), false);
    CopyViewFromZoomers();
    anchorX_ = ViewFractionX(point.x);
    anchorY_ = ViewFractionY(point.y);
    return 1;
  }
  if (DragMode() == kDragRectangle) {
    currentX_ = fx;
    currentY_ = fy;
    Invalidate();
    return 1;
  }
  return 0;
}

int32_t ZGraphEditor::HandleWheel(const ZInputEvent& event, ZPoint point) {
  const int32_t delta = event.wheelDelta;
  const bool shift = Has(event.modifiers, ZInputEvent::kShift);
  if (shift || Has(event.modifiers, ZInputEvent::kCtrl)) {
    const int32_t steps =
        std::abs(delta) >= kWheelNotch ? delta / kWheelNotch : (delta > 0) - (delta < 0);
    (shift ? zoomerX_ : zoomerY_)->Scroll(steps, true);
  } else if (delta > 0) {
    ZoomInAt(point.x, point.y, 3);
  } else if (delta < 0) {
    ZoomOutAt(point.x, point.y, 3);
  }
  return 1;
}

int32_t ZGraphEditor::HandleArrowKey(const ZInputEvent& event) {
  const uint32_t key = event.keyCode;
  if (key < kKeyLeft || key > kKeyDown) return 0;
  if (event.type == ZInputEvent::kKeyUp) return 1;
  const bool horizontal = key == kKeyLeft || key == kKeyRight;
  if ((Options & (horizontal ? kZoomerXShown : kZoomerYShown)) == 0) return 0;
  // Back (left, up) is toward the start of the zoomer's range.
  const bool back = key == kKeyLeft || key == kKeyUp;
  (horizontal ? zoomerX_ : zoomerY_)->Scroll(back ? 1 : -1, true);
  return 1;
}

int32_t ZGraphEditor::OnEvent(ZInputEvent& event) {
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  if ((Options & (kZoomerXShown | kZoomerYShown)) != 0) {
    if (const int32_t used = HandleZoomGesture(event, point); used != 0) return used;
  }
  if (!PlotRect.IsEmpty()) {
    for (size_t i = 0; i < layers_.size(); ++i) {
      ZGraphLayer& layer = *layers_[i];
      if (!layer.HasFlags(ZGraphLayer::kInteractive | ZGraphLayer::kVisible)) continue;
      if (const int32_t used = layer.OnEvent(*this, event); used != 0) return used;
    }
  }
  if (event.type == ZInputEvent::kMouseWheel && !Has(event.modifiers, ZInputEvent::kAlt))
    return HandleWheel(event, point);
  if (event.type == ZInputEvent::kKeyDown || event.type == ZInputEvent::kKeyUp) {
    if (const int32_t used = HandleArrowKey(event); used != 0) return used;
  }
  return ZControl::OnEvent(event);
}

int32_t ZGraphEditor::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  if (DragMode() == kDragScroll) return kCursorMove;
  if (DragMode() == kDragRectangle) return kCursorCross;
  for (size_t i = 0; i < layers_.size(); ++i) {
    ZGraphLayer& layer = *layers_[i];
    if (!layer.HasFlags(ZGraphLayer::kInteractive | ZGraphLayer::kVisible)) continue;
    if (const int32_t cursor = layer.GetCursorAt(*this, point, 0); cursor != -1) return cursor;
  }
  const uint8_t modifiers = GetModifierKeys();
  if (Has(modifiers, ZInputEvent::kAlt) && !Has(modifiers, ZInputEvent::kShift)) {
    const bool ctrl = Has(modifiers, ZInputEvent::kCtrl);
    if ((Options & kZoomerXShown) != 0) {
      if (ctrl) return kCursorMove;
      if ((Options & kZoomerYShown) != 0) return kCursorCross;
    } else if (ctrl && (Options & kZoomerYShown) != 0) {
      return kCursorMove;
    }
  }
  if (point.x < PlotRect.x1) return kCursorUpDown;
  if (point.y > PlotRect.y2) return kCursorLeftRight;
  return ZControl::GetCursorAt(point, custom);
}
