#include "views/eq/ZBandPointLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "dsp/eq/ZEqShapeBase.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr int32_t kCursorMove = 9;
constexpr int32_t kCursorUpDown = 11;
constexpr int32_t kCursorLeftRight = 12;
constexpr int32_t kCursorHidden = 13;
constexpr double kInsideTolerance = 1e-10;

bool ModifierHeld(uint8_t modifiers, uint8_t key) { return (modifiers & key) != 0; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

// Holds the point lock exclusively for one edit; the edited values are committed before it is
// released.
class ZBandPointLayer::EditScope {
 public:
  explicit EditScope(ZBandPointLayer& layer)
      : layer_(layer), guard_(ZLockGuard::FromPointer(layer.GetPointLock(), true, true)) {}
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;
  ~EditScope() { layer_.CommitPoints(); }

 private:
  ZBandPointLayer& layer_;
  ZLockGuard guard_;
};

ZBandPointLayer::ZBandPointLayer() = default;

// The events go first (members, last to first), then the mask and the base.
ZBandPointLayer::~ZBandPointLayer() = default;

void ZBandPointLayer::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = RangeX.min;
  maxX = RangeX.max;
  minY = RangeY.min;
  maxY = RangeY.max;
}

// --- Hit tests ---

ZPoint ZBandPointLayer::PixelOf(int32_t index) const noexcept {
  const ZEqShapeBase& p = PointAt(index);
  return {static_cast<int32_t>(ToPixelX(p.X)), static_cast<int32_t>(ToPixelY(p.Y))};
}

bool ZBandPointLayer::IsInside(ZGraphEditor& editor, ZPoint p) const noexcept {
  return editor.PlotRect.Contains(p);
}

int32_t ZBandPointLayer::HitPoint(ZPoint mouse) const {
  const int32_t reach = HandleRadius * 3 / 2;
  int32_t lastHit = -1;
  for (int32_t i = 0; i < PointCount(); ++i) {
    const ZPoint p = PixelOf(i);
    if (std::abs(p.x - mouse.x) > reach || std::abs(p.y - mouse.y) > reach) continue;
    if (PointAt(i).Enabled) return i;
    lastHit = i;
  }
  return lastHit;
}

int32_t ZBandPointLayer::HitWidthHandle(int32_t pointer, ZPoint mouse, bool sideTest) {
  for (int32_t i = 0; i < PointCount(); ++i) {
    if (!PointAt(i).Enabled || !HasWidth(i)) continue;
    const ZPoint p = PixelOf(i);
    if (std::abs(p.y - mouse.y) > HandleRadius || std::abs(p.x - mouse.x) > longest_) continue;
    if (pointer >= 0) {
      const bool one = (Options & kWidthDirectional) != 0 || !sideTest || mouse.x < p.x;
      Pointers[pointer].side = one ? 1 : 0;
    }
    return i;
  }
  return -1;
}

bool ZBandPointLayer::HasDynamicsOn(int32_t index) const {
  return HasDynamicType(index) && PointAt(index).Dynamics.Enabled;
}

int32_t ZBandPointLayer::HitDynamicHandle(int32_t pointer, ZPoint mouse, bool sideTest) {
  if ((Options & kDynamicHandles) == 0) return -1;
  const bool up = (Options & kDynamicUp) != 0;
  const bool down = (Options & kDynamicDown) != 0;
  if (!up && !down) return -1;
  for (int32_t i = 0; i < PointCount(); ++i) {
    if (!PointAt(i).Enabled || !HasDynamicsOn(i)) continue;
    const ZPoint p = PixelOf(i);
    if (std::abs(p.x - mouse.x) > HandleRadius) continue;
    const int32_t above = p.y - mouse.y;
    const bool hit = (up && above >= 0 && above <= longest_) ||
                     (down && above <= 0 && -above <= longest_);
    if (!hit) continue;
    if (pointer >= 0) {
      const bool one = (Options & kDynamicDirectional) != 0 || !sideTest || mouse.y < p.y;
      Pointers[pointer].side = one ? 1 : 0;
    }
    return i;
  }
  return -1;
}

void ZBandPointLayer::ClampPoints() {
  for (int32_t i = 0; i < PointCount(); ++i) {
    ZEqShapeBase& p = PointAt(i);
    p.X = std::clamp(p.X, RangeX.min, RangeX.max);
    p.Y = std::clamp(p.Y, RangeY.min, RangeY.max);
  }
}

// --- Values and events ---

double ZBandPointLayer::DynamicValue(int32_t index) const {
  return PointAt(index).Dynamics.Depth / 48.0 + 0.5;
}

void ZBandPointLayer::SetDynamicValue(int32_t index, double n) {
  PointAt(index).Dynamics.Depth = 48.0 * Clamp01(n) - 24.0;
}

ZString ZBandPointLayer::FormatDynamicGainLabel(int32_t index) {
  return ZStringFormatter(ZString("Dynamic gain {+0.2} dB"))
      .AppendDouble(PointAt(index).Dynamics.Depth)
      .GetOutput();
}

void ZBandPointLayer::SetOutputs(int32_t index, bool listen) {
  if (SelectedIndexOut != nullptr) *SelectedIndexOut = index;
  if (ListenFlagOut != nullptr) *ListenFlagOut = listen;
}

bool ZBandPointLayer::AnySelectedOther(int32_t index) const {
  for (int32_t i = 0; i < PointCount(); ++i)
    if (i != index && PointAt(i).Selected) return true;
  return false;
}

// The selection is the selected points other than the held one; it only counts when at least
// two points are selected.
template <class Change>
void ZBandPointLayer::ForSelection(int32_t index, Change change) {
  if (index < 0 || !PointAt(index).Selected || !AnySelectedOther(index)) return;
  for (int32_t i = 0; i < PointCount(); ++i)
    if (i != index && PointAt(i).Selected) change(i);
}

void ZBandPointLayer::Fire(int32_t slot, int32_t index, const ZInputEvent* mouse) {
  ZBandPointPayload payload{nullptr, this, index, mouse != nullptr ? *mouse : ZInputEvent{}};
  Events[slot].ExecuteImmediately(&payload);
}

void ZBandPointLayer::Post(int32_t slot, int32_t index) {
  Events[slot].Post(&ZEventQueue::Global(), ZBandPointPayload{nullptr, this, index, {}});
}

void ZBandPointLayer::MarkChanged(PointerState& state, int32_t index) {
  if ((GuideOptions & kPostWhileDragging) != 0)
    Fire(kChangeEvent, index);
  else if (index >= 0 && index < kTrackedPoints)
    state.changed.set(static_cast<size_t>(index));
}

// --- Gestures ---

int32_t ZBandPointLayer::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  const int32_t pointer = static_cast<int32_t>(std::min<uint32_t>(event.synthesized, 15));
  const ZPoint m{event.point.x - editor.windowPosition.x, event.point.y - editor.windowPosition.y};
  PointerState& state = Pointers[pointer];
  bool used = false;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      state.Reset();
      used = IsInside(editor, m) && OnLeftPress(editor, pointer, m, event);
      break;
    case ZInputEvent::kMouseMove:
      used = OnMove(editor, pointer, m, event.modifiers);
      break;
    case ZInputEvent::kLeftUp:
      used = OnLeftRelease(editor, state);
      break;
    case ZInputEvent::kRightDown:
      state.Reset();
      PressedPoint = -1;
      if (IsInside(editor, m)) {
        PressedPoint = HitPoint(m);
        if (PressedPoint < 0) PressedPoint = HitWidthHandle(pointer, m, true);
        if (PressedPoint < 0) PressedPoint = HitDynamicHandle(pointer, m, true);
      }
      used = PressedPoint >= 0;
      break;
    case ZInputEvent::kRightUp:
      used = IsInside(editor, m) && PressedPoint >= 0 && OnRightRelease(editor, m);
      break;
    case ZInputEvent::kLeftDoubleClick:
      state.Reset();
      used = IsInside(editor, m) && OnDoubleClick(editor, pointer, m);
      break;
    case ZInputEvent::kMouseWheel:
      used = !ModifierHeld(event.modifiers, ZInputEvent::kAlt) && IsInside(editor, m) &&
             PointCount() > 0 &&
             OnWheel(editor, pointer, m, event.modifiers, event.wheelDelta);
      break;
    case ZInputEvent::kFocusLost:
      for (PointerState& s : Pointers) s.Reset();
      break;
    default:
      break;
  }
  return used ? 1 : 0;
}

bool ZBandPointLayer::OnLeftPress(ZGraphEditor& editor, int32_t pointer, ZPoint m,
                                  const ZInputEvent& event) {
  PointerState& state = Pointers[pointer];
  const bool shift = ModifierHeld(event.modifiers, ZInputEvent::kShift);
  if (const int32_t hit = HitPoint(m); hit >= 0) {
    bool wasSelected = false;
    {
      EditScope edit(*this);
      ZEqShapeBase& p = PointAt(hit);
      wasSelected = p.Selected;
      if (shift) {
        p.Selected = !p.Selected;
      } else if (!wasSelected) {
        for (int32_t i = 0; i < PointCount(); ++i) PointAt(i).Selected = i == hit;
      }
      SetOutputs(hit, false);
    }
    NotifyBandsChanged();
    state.point = hit;
    state.start = m;
    Post(kPressPosted, hit);
    Fire(kChangeEvent, hit);
    Fire(kPressEvent, hit, &event);
    if (!wasSelected) Fire(kSelectionEvent, hit);
    editor.Invalidate();
    return true;
  }
  const int32_t width = HitWidthHandle(pointer, m, true);
  const int32_t dynamic = width < 0 ? HitDynamicHandle(pointer, m, true) : -1;
  if (width >= 0 || dynamic >= 0) {
    const int32_t index = width >= 0 ? width : dynamic;
    {
      EditScope edit(*this);
      if (!PointAt(index).Selected)
        for (int32_t i = 0; i < PointCount(); ++i) PointAt(i).Selected = i == index;
      SetOutputs(index, false);
    }
    NotifyBandsChanged();
    (width >= 0 ? state.width : state.dynamic) = index;
    state.start = m;
    editor.Invalidate();
    Fire(width >= 0 ? kWidthPressEvent : kDynamicPressEvent, index, &event);
    return true;
  }
  bool anyEnabled = false;
  {
    EditScope edit(*this);
    for (int32_t i = 0; i < PointCount(); ++i) {
      PointAt(i).Selected = false;
      anyEnabled = anyEnabled || PointAt(i).Enabled;
    }
  }
  const uint8_t keys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
  if ((GuideOptions & kRubberBand) != 0 && (event.modifiers & keys) == 0 && anyEnabled) {
    state.rubberBand = true;
    const double x = FromPixelX(m.x), y = FromPixelY(m.y);
    SelectionRect = {x, y, x, y};
  }
  editor.Invalidate();
  return false;
}

void ZBandPointLayer::MovePoint(ZGraphEditor& editor, PointerState& state, ZPoint m,
                                uint8_t modifiers, bool& warp) {
  const int32_t index = state.point;
  const bool ctrl = ModifierHeld(modifiers, ZInputEvent::kCtrl);
  const bool alt = ModifierHeld(modifiers, ZInputEvent::kAlt);
  const bool shift = ModifierHeld(modifiers, ZInputEvent::kShift);
  const int32_t dxp = m.x - state.start.x;
  const int32_t dyp = m.y - state.start.y;
  ZEqShapeBase& p = PointAt(index);
  double dx = 0.0, dy = 0.0, dw = 0.0;
  bool listen = false;
  if (alt && shift && HasWidth(index)) {
    // Absolute x, the vertical movement on the width: moving down widens.
    const double x = std::clamp(FromPixelX(m.x), RangeX.min, RangeX.max);
    dx = x - p.X;
    const double k = ctrl ? kFineRate : kDragRate;
    dw = (state.side == 1 ? -dyp : dyp) * k;
    listen = true;
    warp = ctrl;
  } else {
    // A type without a width is dragged on both axes even with Alt+Shift.
    const bool lockX = shift && !alt;
    const bool lockY = alt && !shift;
    if (ctrl) {
      const double fx = HasFlags(kFollowZoomX) ? editor.ViewMaxX.Get() - editor.ViewMinX.Get() : 1;
      const double fy = HasFlags(kFollowZoomY) ? editor.ViewMaxY.Get() - editor.ViewMinY.Get() : 1;
      dx = (RangeX.max - RangeX.min) * kFineRate * fx * dxp;
      dy = (RangeY.max - RangeY.min) * kFineRate * fy * -dyp;
      warp = true;
    } else {
      dx = dxp * InvScaleX;
      dy = dyp * InvScaleY;
    }
    if (lockX) dx = 0.0;
    if (lockY) dy = 0.0;
  }
  auto move = [&](int32_t i) {
    ZEqShapeBase& q = PointAt(i);
    q.X = std::clamp(q.X + dx, RangeX.min, RangeX.max);
    q.Y = std::clamp(q.Y + dy, RangeY.min, RangeY.max);
    if (HasWidth(i)) WidthOf(i) = Clamp01(WidthOf(i) + dw);
  };
  move(index);
  ForSelection(index, move);
  SetOutputs(index, listen);
}

bool ZBandPointLayer::OnMove(ZGraphEditor& editor, int32_t pointer, ZPoint m, uint8_t modifiers) {
  PointerState& state = Pointers[pointer];
  if (state.rubberBand) {
    SelectionRect.x2 = FromPixelX(m.x);
    SelectionRect.y2 = FromPixelY(m.y);
    const double x1 = std::min(SelectionRect.x1, SelectionRect.x2) - kInsideTolerance;
    const double x2 = std::max(SelectionRect.x1, SelectionRect.x2) + kInsideTolerance;
    const double y1 = std::min(SelectionRect.y1, SelectionRect.y2) - kInsideTolerance;
    const double y2 = std::max(SelectionRect.y1, SelectionRect.y2) + kInsideTolerance;
    {
      EditScope edit(*this);
      for (int32_t i = 0; i < PointCount(); ++i) {
        ZEqShapeBase& p = PointAt(i);
        p.Selected = p.Enabled && p.X >= x1 && p.X <= x2 && p.Y >= y1 && p.Y <= y2;
      }
    }
    state.start = m;
    editor.Invalidate();
    return true;
  }
  if (!state.Holds()) {
    state.start = m;
    return false;
  }
  const double k = ModifierHeld(modifiers, ZInputEvent::kCtrl) ? kFineRate : kDragRate;
  const int32_t index = state.point >= 0 ? state.point : state.width >= 0 ? state.width
                                                                           : state.dynamic;
  bool warp = true;
  {
    EditScope edit(*this);
    if (state.point >= 0) {
      warp = false;
      MovePoint(editor, state, m, modifiers, warp);
    } else if (state.width >= 0) {
      int32_t moved = state.side == 1 ? m.x - state.start.x : state.start.x - m.x;
      if ((Options & kWidthDirectional) != 0) moved = -moved;
      const double dw = -moved * k;
      WidthOf(index) = Clamp01(WidthOf(index) + dw);
      ForSelection(index, [&](int32_t i) {
        if (HasWidth(i)) WidthOf(i) = Clamp01(WidthOf(i) + dw);
      });
    } else {
      const int32_t moved = state.side == 1 ? m.y - state.start.y : state.start.y - m.y;
      const double dn = -moved * k;
      SetDynamicValue(index, DynamicValue(index) + dn);
      ForSelection(index, [&](int32_t i) { SetDynamicValue(i, DynamicValue(i) + dn); });
    }
    ClampPoints();
  }
  NotifyBandsChanged();
  MarkChanged(state, index);
  ForSelection(index, [&](int32_t i) { MarkChanged(state, i); });
  editor.Invalidate();
  if (warp && !(m == state.start))
    state.start = editor.WarpCursor(state.start, m, pointer > 0);
  else
    state.start = m;
  return true;
}

bool ZBandPointLayer::OnLeftRelease(ZGraphEditor& editor, PointerState& state) {
  const bool held = state.Holds();
  if (held) editor.Invalidate();
  const int32_t heldIndex = state.point >= 0 ? state.point : state.width >= 0 ? state.width
                                                                              : state.dynamic;
  const int32_t active = SelectedIndexOut != nullptr ? *SelectedIndexOut : heldIndex;
  bool fired = false;
  const int32_t n = std::min(PointCount(), kTrackedPoints);
  for (int32_t i = 0; i < n; ++i) {
    if (!state.changed.test(static_cast<size_t>(i)) && i != active) continue;
    Fire(kChangeEvent, i);
    fired = true;
  }
  if (SelectedIndexOut != nullptr || ListenFlagOut != nullptr) {
    {
      EditScope edit(*this);
      SetOutputs(-1, false);
    }
    NotifyBandsChanged();
  }
  state.Reset();
  return held || fired;
}

bool ZBandPointLayer::OnRightRelease(ZGraphEditor& editor, ZPoint m) {
  const int32_t index = PressedPoint;
  if (HitPoint(m) == index) {
    Post(kMenuPosted, index);
    return true;
  }
  const bool width = HitWidthHandle(-1, m, true) == index;
  if (!width && HitDynamicHandle(-1, m, true) != index) return UseIdleRightRelease;
  auto reset = [&](int32_t i) {
    if (!width)
      PointAt(i).Dynamics.Depth = 0.0;
    else if (HasWidth(i))
      WidthOf(i) = kDefaultWidth;
  };
  {
    EditScope edit(*this);
    reset(index);
    ForSelection(index, reset);
    ClampPoints();
  }
  NotifyBandsChanged();
  Fire(kChangeEvent, index);
  ForSelection(index, [&](int32_t i) { Fire(kChangeEvent, i); });
  editor.Invalidate();
  return true;
}

bool ZBandPointLayer::OnDoubleClick(ZGraphEditor& editor, int32_t pointer, ZPoint m) {
  PointerState& state = Pointers[pointer];
  if (const int32_t hit = HitPoint(m); hit >= 0) {
    {
      EditScope edit(*this);
      const bool enabled = !PointAt(hit).Enabled;
      PointAt(hit).Enabled = enabled;
      ForSelection(hit, [&](int32_t i) { PointAt(i).Enabled = enabled; });
    }
    NotifyBandsChanged();
    Fire(kEnableEvent, hit);
    ForSelection(hit, [&](int32_t i) { MarkChanged(state, i); });
  } else if (const int32_t width = HitWidthHandle(pointer, m, true); width >= 0) {
    {
      EditScope edit(*this);
      WidthOf(width) = kDefaultWidth;
    }
    NotifyBandsChanged();
    Fire(kChangeEvent, width);
  } else if (const int32_t dynamic = HitDynamicHandle(pointer, m, true); dynamic >= 0) {
    {
      EditScope edit(*this);
      PointAt(dynamic).Dynamics.Depth = 0.0;
    }
    NotifyBandsChanged();
    Fire(kChangeEvent, dynamic);
  } else {
    const double x = std::clamp(FromPixelX(m.x), RangeX.min, RangeX.max);
    const double y = std::clamp(FromPixelY(m.y), RangeY.min, RangeY.max);
    int32_t nearest = -1;
    double best = 0.0;
    for (int32_t i = 0; i < PointCount(); ++i) {
      const ZEqShapeBase& p = PointAt(i);
      if (p.Enabled) continue;
      const double d = (p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y);
      if (nearest < 0 || d < best) {
        nearest = i;
        best = d;
      }
    }
    if (nearest < 0) return false;
    state.Reset();
    {
      EditScope edit(*this);
      ResetPoint(nearest);
      ZEqShapeBase& p = PointAt(nearest);
      p.Enabled = true;
      p.X = x;
      p.Y = y;
      SetOutputs(nearest, false);
    }
    NotifyBandsChanged();
    state.point = nearest;
    state.start = m;
    Fire(kEnableEvent, nearest);
  }
  editor.Invalidate();
  return true;
}

bool ZBandPointLayer::OnWheel(ZGraphEditor& editor, int32_t pointer, ZPoint m, uint8_t modifiers,
                              int32_t delta) {
  const int32_t hit = HitPoint(m);
  if (hit < 0 || !HasWidth(hit)) return false;
  const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
  const double step = ModifierHeld(modifiers, ZInputEvent::kCtrl)
                          ? kFineRate
                          : 1.0 / std::max(1, longest_ - shortest_);
  const double dw = step * notches;
  auto widen = [&](int32_t i) {
    if (HasWidth(i)) WidthOf(i) = Clamp01(WidthOf(i) + dw);
  };
  {
    EditScope edit(*this);
    widen(hit);
    ForSelection(hit, widen);
    ClampPoints();
  }
  NotifyBandsChanged();
  PointerState& state = Pointers[pointer];
  MarkChanged(state, hit);
  ForSelection(hit, [&](int32_t i) { MarkChanged(state, i); });
  editor.Invalidate();
  return true;
}

int32_t ZBandPointLayer::GetCursorAt(ZGraphEditor&, ZPoint point, int32_t) {
  if (Pointers[0].Holds()) return kCursorHidden;
  if (HitPoint(point) >= 0) return kCursorMove;
  if (HitWidthHandle(-1, point, false) >= 0) return kCursorLeftRight;
  if (HitDynamicHandle(-1, point, false) >= 0) return kCursorUpDown;
  return -1;
}
