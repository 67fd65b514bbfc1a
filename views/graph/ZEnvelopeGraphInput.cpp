// The envelope graph's hit tests, cursor and input: presses, drags, strokes, wheel and keys.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/ZControlFlags.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphEditor.h"

namespace {

// Cursor codes of the window system.
constexpr int32_t kPointerCursorArrow = 0;
constexpr int32_t kPointerCursorLink = 4;
constexpr int32_t kPointerCursorPen = 6;
constexpr int32_t kPointerCursorMove = 9;
constexpr int32_t kPointerCursorUpDown = 11;
constexpr int32_t kPointerCursorLeftRight = 12;
constexpr int32_t kPointerCursorHidden = 13;
constexpr int32_t kDragCursors[] = {
    kPointerCursorArrow,  kPointerCursorMove,      kPointerCursorMove,     kPointerCursorLink,
    kPointerCursorUpDown, kPointerCursorLeftRight, kPointerCursorLeftRight};

constexpr uint32_t kKeyA = 65;
constexpr uint32_t kKeyDelete = 46;
constexpr int32_t kWheelUnit = 120;
constexpr double kWheelStep = 0.05;
// Fine drags: curvature per pixel, relative curvature per pixel, point and line per pixel.
constexpr double kFineCurvature = 0.0005;
constexpr double kRelativeCurvature = 0.005;
constexpr double kFineMove = 0.0001;

bool Held(uint8_t modifiers, uint8_t bit) noexcept { return (modifiers & bit) != 0; }

bool IsLocked(const ZControlPoint& p) noexcept { return p.Is(ZControlPoint::kLocked); }

bool Bendable(const ZControlPoint& p) noexcept {
  return (ZControlPoint::Capabilities(p.type) &
          (ZControlPoint::kUsesSecondCurvature | ZControlPoint::kUsesCurvature)) != 0;
}

int32_t Truncated(double pixel) noexcept { return static_cast<int32_t>(pixel); }

bool Within(int32_t a, int32_t b, int32_t tolerance) noexcept {
  return std::abs(a - b) <= tolerance;
}

// Copies two values of one point to every other selected point that is not locked.
void CopyToSelection(ZEnvelope& e, const ZControlPoint& source, double ZControlPoint::*first,
                     double ZControlPoint::*second) {
  if (!source.Is(ZControlPoint::kSelected) || e.CountSelected() < 2) return;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) {
    ZControlPoint& p = e.GetPoint(i);
    if (&p == &source || !p.Is(ZControlPoint::kSelected) || IsLocked(p)) continue;
    p.*first = source.*first;
    p.*second = source.*second;
  }
}

int32_t IndexOf(const ZEnvelope& e, const ZControlPoint* point) {
  for (int32_t i = 0; i < e.GetPointCount(); ++i)
    if (&e.GetPoint(i) == point) return i;
  return -1;
}

}  // namespace

// --- Hit tests ---

int32_t ZEnvelopeGraph::HitTestPoint(ZGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  const int32_t t = StylePixels(editor, 6) * (touch ? 2 : 1);
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    const ZControlPoint& p = Envelope->GetPoint(i);
    if (Within(Truncated(ToPixelX(p.x)), x, t) && Within(Truncated(ToPixelY(p.y)), y, t)) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::HitTestCurvatureHandle(ZGraphEditor& editor, bool touch, int32_t x,
                                               int32_t y) {
  const int32_t t = StylePixels(editor, 4) * (touch ? 2 : 1);
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  for (int32_t i = 0; i + 1 < Envelope->GetPointCount(); ++i) {
    if (!Bendable(Envelope->GetPoint(i))) continue;
    double hx, hy;
    ComputeCurvatureHandle(*Envelope, Curve, i, hx, hy);
    if (Within(Truncated(ToPixelX(hx)), x, t) && Within(Truncated(ToPixelY(hy)), y, t)) return i;
  }
  return -1;
}

int32_t ZEnvelopeGraph::HitTestLine(ZGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  const int32_t t = StylePixels(editor, 2) * (touch ? 2 : 1);
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  const double vx = FromPixelX(x);
  if (std::fabs(ToPixelY(Curve.Evaluate(vx)) - y) > t) return -1;
  const int32_t segment = Envelope->FindSegment(vx);
  return segment >= 0 && segment < Envelope->GetPointCount() - 1 ? segment : -1;
}

int32_t ZEnvelopeGraph::HitTestSmoothing(ZGraphEditor& editor, bool touch, int32_t x, int32_t y,
                                         bool& left) {
  const int32_t k = touch ? 2 : 1;
  const int32_t rows = StylePixels(editor, 6) * k;
  const int32_t reach = StylePixels(editor, 8) * k;
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  if (Envelope->GetPointCount() < 2) return -1;
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i) {
    const ZControlPoint& p = Envelope->GetPoint(i);
    if (!Within(Truncated(ToPixelY(p.y)), y, rows)) continue;
    double l, r;
    Envelope->GetSmoothingExtent(i, l, r);
    const int32_t column = Truncated(ToPixelX(p.x));
    if (Within(column, x, reach) || (x >= Truncated(ToPixelX(l)) && x <= Truncated(ToPixelX(r)))) {
      left = x < column;
      return i;
    }
  }
  return -1;
}

// --- Cursor ---

int32_t ZEnvelopeGraph::GetCursorAt(ZGraphEditor& editor, ZPoint point, int32_t) {
  if (Envelope == nullptr) return -1;
  const PointerState& mouse = Pointers[0];
  if (mouse.PointIndex != -1)
    return mouse.CursorHidden ? kPointerCursorHidden
                              : kDragCursors[std::clamp(mouse.DragKind, 0, 6)];
  const uint8_t modifiers = editor.GetModifierKeys();
  if (Held(modifiers, ZInputEvent::kAlt)) return -1;
  if (Envelope->DrawingMode) return kPointerCursorPen;
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  const ZEnvelope& e = *Envelope;
  bool left = false;
  if (const int32_t i = HitTestPoint(editor, false, point.x, point.y);
      i != -1 && detail::IsMovable(e.GetPoint(i)))
    return kPointerCursorMove;
  if (const int32_t i = HitTestCurvatureHandle(editor, false, point.x, point.y);
      i != -1 && !IsLocked(e.GetPoint(i)))
    return kPointerCursorLink;
  if (const int32_t i = HitTestSmoothing(editor, false, point.x, point.y, left);
      i != -1 && !IsLocked(e.GetPoint(i)))
    return kPointerCursorLeftRight;
  if (const int32_t i = HitTestLine(editor, false, point.x, point.y);
      i != -1 && !IsLocked(e.GetPoint(i)) && !IsLocked(e.GetPoint(i + 1)))
    return kPointerCursorUpDown;
  return Held(modifiers, ZInputEvent::kCtrl) ? kPointerCursorPen : kPointerCursorArrow;
}

// --- Deleting and strokes ---

bool ZEnvelopeGraph::DeletePointAt(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y) {
  if (Envelope->GetPointCount() <= MinPointCount) return false;
  const int32_t i = HitTestPoint(editor, pointer > 0, x, y);
  if (i == -1 || detail::IsPinned(Envelope->GetPoint(i))) return false;
  ZEnvelope& e = BeginEdit();
  e.RemovePoint(i, true);
  e.Update();
  CommitEdit();
  NotifyDrag(StateOf(pointer));
  editor.Invalidate();
  return true;
}

void ZEnvelopeGraph::DrawStroke(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y,
                                int32_t previousX) {
  const int32_t t = StylePixels(editor, 3);
  const int32_t direction = previousX - x;
  int32_t first = previousX < x ? previousX + 1 : x - t;
  int32_t last = previousX > x ? previousX - 1 : x + t;
  const bool snapX = Envelope->SnapToGridX;
  if (snapX) {
    const auto snapped = [&](int32_t column) {
      return static_cast<int32_t>(std::lround(ToPixelX(PixelToX(editor, column, true))));
    };
    first = snapped(first) - 1;
    last = snapped(last) + 1;
  }
  first = std::max(first, static_cast<int32_t>(std::lround(ToPixelX(Envelope->MinX))));
  last = std::min(last, static_cast<int32_t>(std::lround(ToPixelX(Envelope->MaxX))));
  const double vy = PixelToY(editor, y, Envelope->SnapToGridY);
  ZEnvelope& e = BeginEdit();
  int32_t kept = 0;
  for (int32_t i = 0; i < e.GetPointCount();) {
    ZControlPoint& p = e.GetPoint(i);
    const int32_t column = Truncated(ToPixelX(p.x));
    if (column < first || column > last) {
      ++i;
      continue;
    }
    if (!detail::IsPinned(p) && !snapX) {
      e.RemovePoint(i, true);
      continue;
    }
    // Locked points keep their height too: they cannot be changed.
    if (!p.Is(ZControlPoint::kYFixed) && !IsLocked(p)) p.y = vy;
    ++kept;
    ++i;
  }
  e.Update();
  e.RemoveDuplicatePoints();
  CommitEdit();
  PointerState& state = StateOf(pointer);
  if (kept == 0 && Envelope->GetPointCount() < MaxPointCount) {
    InsertPointAt(editor, pointer, x, y, direction, false);
    state.PointIndex = -1;
  }
  NotifyDrag(state);
  editor.Invalidate();
}

void ZEnvelopeGraph::EraseStroke(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t,
                                 int32_t previousX) {
  const int32_t t = StylePixels(editor, 3);
  const int32_t first = previousX < x ? previousX + 1 : (previousX == x ? x : x - t);
  const int32_t last = previousX > x ? previousX - 1 : x + t;
  ZEnvelope& e = BeginEdit();
  bool deleted = false;
  for (int32_t i = 0; i < e.GetPointCount();) {
    const ZControlPoint& p = e.GetPoint(i);
    const int32_t column = Truncated(ToPixelX(p.x));
    if (column >= first && column <= last && !detail::IsPinned(p)) {
      e.RemovePoint(i, true);
      deleted = true;
    } else {
      ++i;
    }
  }
  if (deleted) {
    e.Update();
    CommitEdit();
    NotifyDrag(StateOf(pointer));
  }
  editor.Invalidate();
}

// --- Drags ---

void ZEnvelopeGraph::DragCurvature(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y,
                                   uint8_t modifiers) {
  ZEnvelope& e = BeginEdit();
  const int32_t i = state.PointIndex;
  if (i < 0 || i + 1 >= e.GetPointCount()) return;
  ZControlPoint& p = e.GetPoint(i);
  const ZControlPoint& q = e.GetPoint(i + 1);
  const int32_t caps = ZControlPoint::Capabilities(p.type);
  const bool adjustX = (caps & ZControlPoint::kUsesSecondCurvature) != 0;
  const bool adjustY = (caps & ZControlPoint::kUsesCurvature) != 0;
  const double dx = state.Anchor.x - x;
  const double dy = state.Anchor.y - y;
  const bool fine = Held(modifiers, ZInputEvent::kShift) || Held(modifiers, ZInputEvent::kCtrl);
  double cx = p.curvatureX, cy = p.curvature;
  if (fine || (caps & ZControlPoint::kHandleOnCurve) != 0) {
    if (fine) state.CursorHidden = true;
    const double factor = fine ? kFineCurvature : kRelativeCurvature;
    if (adjustX) cx += dx * factor;
    if (adjustY) cy += (p.y >= q.y ? dy : -dy) * factor;
  } else {
    if (adjustX) cx = 2.0 * (PixelToX(editor, x, false) - p.x) / (q.x - p.x) - 1.0;
    if (adjustY) cy = 2.0 * (PixelToY(editor, y, false) - p.y) / (q.y - p.y) - 1.0;
  }
  // A segment of no extent on an axis, grabbed on it, gives no number: that curvature stays.
  if (!std::isnan(cx)) p.curvatureX = std::clamp(cx, -1.0, 1.0);
  if (!std::isnan(cy)) p.curvature = std::clamp(cy, -1.0, 1.0);
  CopyToSelection(e, p, &ZControlPoint::curvatureX, &ZControlPoint::curvature);
  CommitEdit();
  NotifyDrag(state);
}

void ZEnvelopeGraph::DragLine(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y,
                              uint8_t modifiers) {
  double t;
  if (Held(modifiers, ZInputEvent::kCtrl)) {
    state.CursorHidden = true;
    const double span = Envelope->MaxY - Envelope->MinY;
    const double visible =
        (Flags & kFollowZoomY) != 0 ? (editor.ViewMaxY.Get() - editor.ViewMinY.Get()) * span : span;
    t = (state.Anchor.y - y) * kFineMove * visible;
  } else {
    Curve.Build(*Envelope, true, false);
    const double c = Curve.Evaluate(PixelToX(editor, x, Envelope->SnapToGridX));
    t = PixelToY(editor, y, Envelope->SnapToGridY) - c;
  }
  ZEnvelope& e = BeginEdit();
  const int32_t i = state.PointIndex;
  if (i < 0 || i + 1 >= e.GetPointCount()) return;
  for (const int32_t k : {i, i + 1}) {
    ZControlPoint& p = e.GetPoint(k);
    if (!p.Is(ZControlPoint::kYFixed) && !IsLocked(p)) p.y += t;
  }
  e.Prepare();
  CommitEdit();
  NotifyDrag(state);
}

void ZEnvelopeGraph::DragSmoothing(ZGraphEditor& editor, PointerState& state, int32_t x) {
  ZEnvelope& e = BeginEdit();
  const int32_t i = state.PointIndex;
  if (i < 0 || i >= e.GetPointCount() || e.GetPointCount() < 2) return;
  ZControlPoint& p = e.GetPoint(i);
  double left, right;
  e.GetSmoothingBounds(i, left, right);
  const double vx = PixelToX(editor, x, false);
  const double bound = state.DragKind == kDragSmoothLeft ? left : right;
  double w = (vx - p.x) / (bound - p.x);
  w = std::isnan(w) ? 0.0 : std::clamp(w, 0.0, 1.0);
  if (state.DragKind == kDragSmoothLeft || p.Is(ZControlPoint::kLockSides)) p.smoothX1 = w;
  if (state.DragKind == kDragSmoothRight || p.Is(ZControlPoint::kLockSides)) p.smoothX2 = w;
  CopyToSelection(e, p, &ZControlPoint::smoothX1, &ZControlPoint::smoothX2);
  CommitEdit();
  NotifyDrag(state);
}

void ZEnvelopeGraph::DragPoints(ZGraphEditor& editor, PointerState& state, int32_t x, int32_t y,
                                uint8_t modifiers) {
  ZEnvelope& e = BeginEdit();
  if (state.PointIndex < 0 || state.PointIndex >= e.GetPointCount()) return;
  ZControlPoint& grabbed = e.GetPoint(state.PointIndex);
  if (!detail::IsMovable(grabbed)) return;
  const bool selection = state.DragKind == kDragSelection;
  std::vector<ZControlPoint*> targets;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) {
    ZControlPoint& p = e.GetPoint(i);
    if (selection ? p.Is(ZControlPoint::kSelected) : &p == &grabbed) targets.push_back(&p);
  }
  const auto moveAll = [&targets](double ZControlPoint::*axis, uint8_t fixed, double delta) {
    for (ZControlPoint* p : targets)
      if (!p->Is(fixed) && !IsLocked(*p)) p->*axis += delta;
  };
  // The grabbed point's move, held inside the range.
  const auto limited = [](double from, double delta, double min, double max) {
    if (from + delta > max) return max - from;
    if (from + delta < min) return min - from;
    return delta;
  };
  const bool fixedX = grabbed.Is(ZControlPoint::kXFixed);
  const bool fixedY = grabbed.Is(ZControlPoint::kYFixed);
  if (Held(modifiers, ZInputEvent::kShift) || Held(modifiers, ZInputEvent::kCtrl)) {
    state.CursorHidden = true;
    double x0, y0, x1, y1;
    GetVisibleRange(editor, x0, y0, x1, y1);
    if (!fixedX)
      moveAll(&ZControlPoint::x, ZControlPoint::kXFixed,
              limited(grabbed.x, (x1 - x0) * (x - state.Anchor.x) * kFineMove, e.MinX, e.MaxX));
    if (!fixedY)
      moveAll(&ZControlPoint::y, ZControlPoint::kYFixed,
              limited(grabbed.y, (y1 - y0) * (state.Anchor.y - y) * kFineMove, e.MinY, e.MaxY));
  } else {
    const bool alt = Held(modifiers, ZInputEvent::kAlt);
    const bool snapX = alt || e.SnapToGridX;
    const bool snapY = alt || e.SnapToGridY;
    // One point goes where the pointer is; a selection moves by the grabbed point's move.
    const auto direct = [&](double ZControlPoint::*axis, uint8_t fixed, double value, double min,
                            double max) {
      if (selection)
        moveAll(axis, fixed, std::min(std::max(value, min), max) - grabbed.*axis);
      else
        grabbed.*axis = value;
    };
    if (!fixedX)
      direct(&ZControlPoint::x, ZControlPoint::kXFixed, PixelToX(editor, x, snapX), e.MinX, e.MaxX);
    if (!fixedY)
      direct(&ZControlPoint::y, ZControlPoint::kYFixed, PixelToY(editor, y, snapY), e.MinY, e.MaxY);
  }
  e.Prepare();
  state.PointIndex = IndexOf(e, &grabbed);
  CommitEdit();
  NotifyDrag(state);
}

// --- Events ---

void ZEnvelopeGraph::FireIfChanged(const PointerState& state, int32_t& answer) {
  answer = state.Changed ? 1 : 0;
  if (state.Changed) Fire(state.PointIndex);
}

int32_t ZEnvelopeGraph::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (Envelope == nullptr) return 0;
  const int32_t pointer = static_cast<int32_t>(std::min<uint32_t>(event.synthesized, 15));
  PointerState& state = StateOf(pointer);
  const bool touch = pointer > 0;
  const int32_t x = event.point.x - editor.windowPosition.x;
  const int32_t y = event.point.y - editor.windowPosition.y;
  const uint8_t modifiers = event.modifiers;
  const bool inside = editor.clientRect.Contains(x, y);
  int32_t answer = 0;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      state.Reset();
      state.Anchor = {x, y};
      if (!inside) return 0;
      return OnLeftPress(editor, pointer, x, y, modifiers);
    case ZInputEvent::kRightDown:
      state.Reset();
      if (!Held(modifiers, ZInputEvent::kCtrl)) return 0;
      state.Anchor = {x, y};
      EraseStroke(editor, pointer, x, y, x);
      return 1;
    case ZInputEvent::kMiddleDown:
      state.Anchor = {x, y};
      DrawStroke(editor, pointer, x, y, x);
      return 1;
    case ZInputEvent::kLeftUp:
      return OnLeftRelease(editor, state, modifiers);
    case ZInputEvent::kRightUp:
      if (Held(modifiers, ZInputEvent::kShift) || Held(modifiers, ZInputEvent::kCtrl)) {
        FireIfChanged(state, answer);
        return answer;
      }
      return OnRightRelease(editor, touch, x, y);
    case ZInputEvent::kMiddleUp:
      FireIfChanged(state, answer);
      return answer;
    case ZInputEvent::kLeftDoubleClick:
      if (!inside) return 0;
      return OnDoubleClick(editor, pointer, x, y);
    case ZInputEvent::kMouseMove:
      return OnMove(editor, pointer, x, y, modifiers);
    case ZInputEvent::kMouseWheel:
      if ((modifiers & (ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift)) != 0 ||
          Envelope->DrawingMode)
        return 0;
      return OnWheel(editor, touch, x, y, event.wheelDelta);
    case ZInputEvent::kKeyUp:
      return OnKeyUp(editor, event.keyCode, modifiers);
    case ZInputEvent::kFocusLost:
      for (PointerState& each : Pointers) each.Reset();
      editor.Invalidate();
      return 0;
    default:
      return 0;
  }
}

int32_t ZEnvelopeGraph::OnLeftPress(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y,
                                    uint8_t modifiers) {
  if (Held(modifiers, ZInputEvent::kCtrl) || Envelope->DrawingMode) {
    DrawStroke(editor, pointer, x, y, x);
    return 1;
  }
  PointerState& state = StateOf(pointer);
  const bool touch = pointer > 0;
  const ZEnvelope& e = *Envelope;
  bool left = false;
  if (const int32_t i = HitTestPoint(editor, touch, x, y);
      i != -1 && detail::IsMovable(e.GetPoint(i))) {
    state.PointIndex = i;
    if (e.GetPoint(i).Is(ZControlPoint::kSelected) && e.CountSelected() >= 2) {
      state.DragKind = kDragSelection;
    } else {
      state.DragKind = kDragPoint;
      if (e.CountSelected() > 0) SetAllSelected(false);
    }
  } else if (const int32_t h = HitTestCurvatureHandle(editor, touch, x, y);
             h != -1 && !IsLocked(e.GetPoint(h))) {
    state.DragKind = kDragCurvature;
    state.PointIndex = h;
  } else if (const int32_t s = HitTestSmoothing(editor, touch, x, y, left);
             s != -1 && !IsLocked(e.GetPoint(s))) {
    state.DragKind = left ? kDragSmoothLeft : kDragSmoothRight;
    state.PointIndex = s;
  } else if (const int32_t l = HitTestLine(editor, touch, x, y);
             l != -1 && !IsLocked(e.GetPoint(l)) && !IsLocked(e.GetPoint(l + 1))) {
    state.DragKind = kDragLine;
    state.PointIndex = l;
  } else {
    state.DragKind = kDragSelect;
    state.PointIndex = 0;
    SelectionRect.x0 = SelectionRect.x1 = PixelToX(editor, x, false);
    SelectionRect.y0 = SelectionRect.y1 = PixelToY(editor, y, false);
    if (!Held(modifiers, ZInputEvent::kShift) && e.CountSelected() > 0) SetAllSelected(false);
    editor.Invalidate();
  }
  return 1;
}

int32_t ZEnvelopeGraph::OnLeftRelease(ZGraphEditor& editor, PointerState& state,
                                      uint8_t modifiers) {
  int32_t answer = 0;
  if (state.PointIndex == -1) {
    FireIfChanged(state, answer);
    return answer;
  }
  state.PointIndex = -1;
  if (state.DragKind == kDragSelect) {
    ZEnvelope& e = BeginEdit();
    if (!Held(modifiers, ZInputEvent::kShift)) e.DeselectAll();
    Rectangle& r = SelectionRect;
    if (r.x0 > r.x1) std::swap(r.x0, r.x1);
    if (r.y0 > r.y1) std::swap(r.y0, r.y1);
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      ZControlPoint& p = e.GetPoint(i);
      if (r.Holds(p)) p.flags |= ZControlPoint::kSelected;
    }
    CommitEdit();
  }
  editor.Invalidate();
  FireIfChanged(state, answer);
  return 1;
}

int32_t ZEnvelopeGraph::OnRightRelease(ZGraphEditor& editor, bool touch, int32_t x, int32_t y) {
  std::vector<int32_t> points;
  bool insert = true;
  bool left = false;
  if (Envelope->DrawingMode) {
    GetWorkingPoints(points);
  } else if (const int32_t i = HitTestPoint(editor, touch, x, y); i != -1) {
    if (Envelope->GetPoint(i).Is(ZControlPoint::kSelected) && Envelope->CountSelected() > 1)
      GetWorkingPoints(points);
    else
      points.push_back(i);
    insert = false;
  } else if (const int32_t h = HitTestCurvatureHandle(editor, touch, x, y); h != -1) {
    points.push_back(h);
  } else if (const int32_t s = HitTestSmoothing(editor, touch, x, y, left); s != -1) {
    points.push_back(s);
  } else if (const int32_t l = HitTestLine(editor, touch, x, y); l != -1) {
    points = {l, l + 1};
  } else {
    GetWorkingPoints(points);
  }
  ShowMenu(editor, {x, y}, points, insert);
  return 1;
}

int32_t ZEnvelopeGraph::OnDoubleClick(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y) {
  const bool touch = pointer > 0;
  if (DeletePointAt(editor, pointer, x, y)) {
    Fire(-1);
    return 1;
  }
  const ZEnvelope& live = *Envelope;
  bool left = false;
  int32_t target = HitTestCurvatureHandle(editor, touch, x, y);
  const bool curvature = target != -1 && !IsLocked(live.GetPoint(target));
  if (!curvature) {
    target = HitTestSmoothing(editor, touch, x, y, left);
    if (target != -1 && IsLocked(live.GetPoint(target))) target = -1;
  }
  if (target != -1) {
    ZEnvelope& e = BeginEdit();
    ZControlPoint& p = e.GetPoint(target);
    if (curvature)
      p.curvatureX = p.curvature = 0.0;
    else
      p.smoothX1 = p.smoothX2 = 0.0;
    CommitEdit();
    editor.Invalidate();
    NotifyPoint(target);
    return 1;
  }
  if (live.CountSelected() > 0) SetAllSelected(false);
  InsertPointAt(editor, pointer, x, y, 0, true);
  return 1;
}

int32_t ZEnvelopeGraph::OnMove(ZGraphEditor& editor, int32_t pointer, int32_t x, int32_t y,
                               uint8_t modifiers) {
  editor.Invalidate();
  PointerState& state = StateOf(pointer);
  if (state.PointIndex == -1) {
    const bool ctrl = Held(modifiers, ZInputEvent::kCtrl);
    if (editor.HasFlag(ZControlFlag::MiddlePressed) ||
        (editor.HasFlag(ZControlFlag::LeftPressed) && (ctrl || Envelope->DrawingMode))) {
      DrawStroke(editor, pointer, x, y, state.Anchor.x);
    } else if (editor.HasFlag(ZControlFlag::RightPressed) && ctrl) {
      EraseStroke(editor, pointer, x, y, state.Anchor.x);
    } else {
      return 0;
    }
    state.Anchor = {x, y};
    return 1;
  }
  state.CursorHidden = false;
  switch (state.DragKind) {
    case kDragSelect:
      SelectionRect.x1 = PixelToX(editor, x, false);
      SelectionRect.y1 = PixelToY(editor, y, false);
      break;
    case kDragCurvature:
      DragCurvature(editor, state, x, y, modifiers);
      break;
    case kDragLine:
      DragLine(editor, state, x, y, modifiers);
      break;
    case kDragSmoothLeft:
    case kDragSmoothRight:
      DragSmoothing(editor, state, x);
      break;
    default:
      DragPoints(editor, state, x, y, modifiers);
      break;
  }
  const ZPoint now{x, y};
  if (state.CursorHidden && !(now == state.Anchor))
    state.Anchor = editor.WarpCursor(state.Anchor, now, pointer > 0);
  else
    state.Anchor = now;
  return 1;
}

int32_t ZEnvelopeGraph::OnWheel(ZGraphEditor& editor, bool touch, int32_t x, int32_t y,
                                int32_t delta) {
  bool left = false;
  const int32_t i = HitTestSmoothing(editor, touch, x, y, left);
  if (i == -1) return 0;
  ZEnvelope& e = BeginEdit();
  const int32_t selected = e.CountSelected();
  const bool all = selected > 0 && e.GetPoint(i).Is(ZControlPoint::kSelected);
  const double step =
      kWheelStep * (std::abs(delta) < kWheelUnit ? (delta > 0) - (delta < 0) : delta / kWheelUnit);
  for (int32_t k = 0; k < e.GetPointCount(); ++k) {
    ZControlPoint& p = e.GetPoint(k);
    // Locked points cannot be changed, also not as part of the selection.
    if ((all ? !p.Is(ZControlPoint::kSelected) : k != i) || IsLocked(p)) continue;
    p.smoothX1 = std::clamp(p.smoothX1 + step, 0.0, 1.0);
    p.smoothX2 =
        p.Is(ZControlPoint::kLockSides) ? p.smoothX1 : std::clamp(p.smoothX2 + step, 0.0, 1.0);
  }
  CommitEdit();
  NotifyPoint(selected < 2 ? i : -1);
  editor.Invalidate();
  return 1;
}

int32_t ZEnvelopeGraph::OnKeyUp(ZGraphEditor& editor, uint32_t key, uint8_t modifiers) {
  if (key == kKeyA && Held(modifiers, ZInputEvent::kCtrl)) {
    SetAllSelected(true);
    editor.Invalidate();
    return 1;
  }
  if (key != kKeyDelete || Envelope->CountSelected() == 0) return 0;
  ZEnvelope& e = BeginEdit();
  // Fixed and locked points stay: locked points cannot be changed.
  for (int32_t i = e.GetPointCount() - 1; i >= 0; --i) {
    const ZControlPoint& p = e.GetPoint(i);
    if (p.Is(ZControlPoint::kSelected) && !detail::IsPinned(p)) e.RemovePoint(i, true);
  }
  e.Update();
  CommitEdit();
  NotifyAll();
  editor.Invalidate();
  return 1;
}
