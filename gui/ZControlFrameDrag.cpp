// Moving and resizing windows with the mouse through their border and caption, and the
// title-bar buttons.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"

namespace {

// The distance of the press point from the dragged right and bottom edges; one drag runs at a
// time.
ZPoint gGrabOffset;

ZPoint Offset(ZPoint a, ZPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }

// Width or height of a dragged rectangle along one axis.
void DragAxis(int32_t& lo, int32_t& extent, int32_t delta, bool nearSide, bool farSide,
              int32_t grab, int32_t current, int32_t minimal, int32_t maximal, bool resizable) {
  extent = current;
  if (nearSide) {
    lo += delta;
    extent = current - delta;
    if (extent < minimal) {
      lo = lo - delta + current - minimal;
      extent = minimal;
    }
  } else if (farSide) {
    extent = grab + delta;
  }
  extent = std::max(minimal, std::min(extent, resizable ? maximal : minimal));
}

}  // namespace

ZPoint ZControl::FrameGrabOffset() noexcept { return gGrabOffset; }

void ZControl::BeginWindowDrag(ZPoint point, int32_t sides, int32_t /*capture*/) {
  capturedChild = nullptr;
  ReleaseCaptureUpward();
  if (hoveredChild != nullptr) {
    hoveredChild->ReleaseHover();
    hoveredChild = nullptr;
  }
  const ZPoint extent = OccupiedSize();
  gGrabOffset = {(sides & 0x03) != 0 ? extent.x - point.x : 0,
                 (sides & 0x0c) != 0 ? extent.y - point.y : 0};
  ZNativeWindow* windowRecord = window != nullptr ? window->NativeRecord() : nullptr;
  if (windowRecord != nullptr && windowRecord->system.IsMaximized(*window)) return;
  ZNativeWindow* record = NativeRecord();
  if (record != nullptr) {
    ZRect rect;
    record->system.GetRect(rect, *this);
    position = {rect.x1, rect.y1};
  }
  frameDragKind = static_cast<uint8_t>(sides);
  UpdateFrameDragRect(point);
  int32_t version = 0;
  if (record != nullptr) record->system.GetVersion(version);
  if (record != nullptr && (version & 0x02) == 0) {
    frameDragStart.rect = AdjustFrameDragRect(frameDragStart.rect);
    const ZRect& r = frameDragStart.rect;
    record->system.DrawFrameRect(*this, r.x1, r.y1, r.Width(), r.Height());
  }
  SetFlag(ZControlFlag::MouseCaptured, true);
  capturedChild = nullptr;
  ZControl* child = this;
  for (ZControl* up = parent; up != nullptr; child = up, up = up->parent) {
    up->capturedChild = child;
    if (up->hoveredChild != child) {
      if (up->hoveredChild != nullptr) up->hoveredChild->ReleaseHover();
      up->hoveredChild = child;
    }
  }
  if (ZNativeWindow* top = child->NativeRecord()) top->system.SetCapture(*child, true);
}

void ZControl::UpdateFrameDragRect(ZPoint delta) {
  ZRect& r = frameDragStart.rect;
  int32_t x = position.x;
  int32_t y = position.y;
  int32_t width = 0;
  int32_t height = 0;
  DragAxis(x, width, delta.x, (frameDragKind & 0x01) != 0, (frameDragKind & 0x02) != 0,
           gGrabOffset.x, size.x, minimalSize.x, maximalSize.x,
           HasFlag(ZControlFlag::ResizableX));
  DragAxis(y, height, delta.y, (frameDragKind & 0x04) != 0, (frameDragKind & 0x08) != 0,
           gGrabOffset.y, size.y, minimalSize.y, maximalSize.y,
           HasFlag(ZControlFlag::ResizableY));
  r = {x, y, x + width - 1, y + height - 1};
}

ZRect ZControl::AdjustFrameDragRect(const ZRect& proposed) { return proposed; }

int32_t ZControl::GetResizeBorderWidth() { return resizeBorderWidth; }

int32_t ZControl::OnUnhandledEvent(ZInputEvent& event) {
  if (!IsTopLevel() || event.type != ZInputEvent::kLeftDown) return 0;
  const bool resizable = HasFlag(ZControlFlag::ResizableX) || HasFlag(ZControlFlag::ResizableY);
  if (!IsCollapsed() && resizable) {
    if (const int32_t hit = HitTestBorder(event.point); hit != 0) {
      BeginWindowDrag(event.point, hit, 0);
      return 1;
    }
  }
  if (!HasFlag(ZControlFlag::MovableByDrag) || HasFlag(ZControlFlag::Embedded)) return 0;
  if (HasFlag(ZControlFlag::MoveOnlyOnCaption) &&
      !ZStyleServices::IsCaptionPoint(*this, Offset(event.point, windowPosition))) {
    return 0;
  }
  ReleaseCaptureUpward();
  StartFrameMove(event.point);
  return 1;
}

void ZControl::StartFrameMove(ZPoint point) {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr || record->system.IsMaximized(*this)) return;
  ZRect rect;
  record->system.GetRect(rect, *this);
  position = {rect.x1, rect.y1};
  if (record->system.HandlesCapture(*this)) return;
  frameDragStart.press = point;
  SetFlag(ZControlFlag::FrameDragging, true);
  SetFlag(ZControlFlag::MouseCaptured, true);
  CaptureMouse();
}

namespace {

bool LiveResize(ZWindowSystem& system) {
  int32_t version = 0;
  system.GetVersion(version);
  return (version & 0x02) != 0;
}

// The dragged rectangle for the cursor now, adjusted by the window.
ZRect NextDragRect(ZControl& w, ZWindowSystem& system) {
  ZPoint cursor;
  system.GetCursorPos(cursor);
  w.UpdateFrameDragRect(Offset(cursor, w.position));
  w.frameDragStart.rect = w.AdjustFrameDragRect(w.frameDragStart.rect);
  return w.frameDragStart.rect;
}

// An embedded window only takes the size; others move and size their native window.
void ApplyDragRect(ZControl& w, const ZRect& r) {
  if (w.HasFlag(ZControlFlag::Embedded)) {
    w.SetSize(r.Width(), r.Height());
    return;
  }
  w.position = {r.x1, r.y1};
  w.ResizeTo(r.Width(), r.Height());
  w.UpdateNativeWindowSize();
}

}  // namespace

int32_t ZControl::ContinueFrameDrag(ZInputEvent& /*event*/) {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return 0;
  ZWindowSystem& system = record->system;
  if (HasFlag(ZControlFlag::FrameDragging)) {
    ZPoint cursor;
    system.GetCursorPos(cursor);
    system.SetPosition(*this, Offset(cursor, frameDragStart.press));
    return 1;
  }
  if (frameDragKind == 0) return 0;
  const ZRect previous = frameDragStart.rect;
  const ZRect r = NextDragRect(*this, system);
  if (LiveResize(system)) {
    ApplyDragRect(*this, r);
  } else {
    system.DrawFrameRect(*this, previous.x1, previous.y1, previous.Width(), previous.Height());
    system.DrawFrameRect(*this, r.x1, r.y1, r.Width(), r.Height());
  }
  return 1;
}

int32_t ZControl::EndFrameDrag(ZInputEvent& /*event*/) {
  ZNativeWindow* record = NativeRecord();
  if (HasFlag(ZControlFlag::FrameDragging)) {
    SetFlag(ZControlFlag::FrameDragging, false);
    SetFlag(ZControlFlag::MouseCaptured, false);
    ReleaseCaptureUpward();
    if (record != nullptr) record->system.SetCapture(*this, false);
    return 1;
  }
  if (frameDragKind == 0 || record == nullptr) return 0;
  ZWindowSystem& system = record->system;
  if (!LiveResize(system)) {
    const ZRect& old = frameDragStart.rect;
    system.DrawFrameRect(*this, old.x1, old.y1, old.Width(), old.Height());
  }
  ApplyDragRect(*this, NextDragRect(*this, system));
  Invalidate();
  if (HasFlag(ZControlFlag::WindowLaidOut)) {
    FlushDirtyRegion();
    system.UpdateWindow(*this);
  }
  frameDragKind = 0;
  SetFlag(ZControlFlag::MouseCaptured, false);
  ReleaseCaptureUpward();
  system.SetCapture(*this, false);
  return 1;
}

bool ZControl::CanMaximize(bool bothAxes) const {
  if (IsCollapsed()) return false;
  const bool x = HasFlag(ZControlFlag::ResizableX);
  const bool y = HasFlag(ZControlFlag::ResizableY);
  return bothAxes ? x && y : x || y;
}

namespace {

void ChangeMaximized(ZControl& w, bool maximize);

void ClearFrameDrag(ZControl& w) {
  w.frameDragKind = 0;
  w.SetFlag(ZControlFlag::FrameDragging, false);
}

}  // namespace

void ZControl::OnCloseButton() {
  if (OnCloseRequest()) Close();
}

void ZControl::OnMinimizeButton() {
  if (NativeRecord() == nullptr) return;
  for (const ZControl* w = this; w != nullptr;
       w = w->HasFlag(ZControlFlag::ModalWindow) ? w->ownerWindow : nullptr) {
    if (w->HasFlag(ZControlFlag::Embedded)) return;
  }
  for (ZControl* w = this; w != nullptr;
       w = w->HasFlag(ZControlFlag::ModalWindow) ? w->ownerWindow : nullptr) {
    if (ZNativeWindow* record = w->NativeRecord()) {
      record->system.SetCapture(*w, false);
      record->system.Minimize(*w);
    }
  }
  ClearFrameDrag(*this);
}

void ZControl::OnMaximizeButton() {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  const bool maximized = record->system.IsMaximized(*this);
  ChangeMaximized(*this, !maximized);
  ClearFrameDrag(*this);
}

bool ZControl::IsMaximized() {
  ZNativeWindow* record = NativeRecord();
  return record != nullptr && record->system.IsMaximized(*this);
}

namespace {

// Maximizes or restores a native window that may resize, ending any frame drag.
void ChangeMaximized(ZControl& w, bool maximize) {
  ZNativeWindow* record = w.NativeRecord();
  if (record == nullptr || !w.CanMaximize(false)) return;
  record->system.SetCapture(w, false);
  if (maximize) {
    record->system.Maximize(w);
  } else {
    record->system.RestoreFromMaximized(w);
  }
  ClearFrameDrag(w);
}

}  // namespace

void ZControl::Maximize() { ChangeMaximized(*this, true); }

void ZControl::RestoreFromMaximized() { ChangeMaximized(*this, false); }
