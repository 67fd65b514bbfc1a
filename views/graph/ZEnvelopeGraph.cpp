#include "views/graph/ZEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "views/graph/ZEnvelopeGraphMenu.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr int32_t kGridUnitsMin = 3;
constexpr int32_t kGridUnitsMax = 100;
// A vertical segment: its handle sits halfway up instead of on the curve.
constexpr double kVerticalSegment = 1e-5;
// A drawn point within this many pixels of the line through its neighbours adds nothing.
constexpr double kCollinearPixels = 0.5;

// The settings a load may change, besides the points.
void CopySettings(ZEnvelope& to, const ZEnvelope& from) {
  to.MinX = from.MinX;
  to.MaxX = from.MaxX;
  to.MinY = from.MinY;
  to.MaxY = from.MaxY;
  to.OverrideUnitsX = from.OverrideUnitsX;
  to.OverrideUnitsY = from.OverrideUnitsY;
  to.SnapToGridX = from.SnapToGridX;
  to.SnapToGridY = from.SnapToGridY;
  to.DrawingMode = from.DrawingMode;
  to.Assignable = from.Assignable;
}

const char* const kHelpItems[] = {
    "<control>Left mouse button</control> can be used to select points. If there is a "
    "<i>point</i>, you can move it (or the entire selection) by dragging it. If there is a "
    "<i>curvature circle</i>, you can set up its tension by dragging it. If there is a "
    "<i>line</i>, you can drag both edge points of it. If there is a <i>smoothing "
    "controller</i>, you can drag its size. Hold <control>Shift</control> to drag more "
    "precisely. Hold <control>Ctrl</control> to create a new point and to remove any points "
    "above or below.",
    "<control>Left mouse button double click</control> can be used to create a new point. If "
    "there is a <i>point</i>, it will be removed instead. If there is a <i>curvature "
    "circle</i>, zero tension will be set. If there is a <i>smoothing controller</i>, zero size "
    "will be set.",
    "<control>Right mouse button</control> shows a context menu relevant to the object under the "
    "cursor or to the entire selection. Hold <control>Ctrl</control> to create or remove any "
    "points above or below.",
    "<control>Middle mouse button</control> drag creates a new point and removes any points "
    "above or below. It is the same as holding Ctrl and dragging using left mouse button.",
    "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point "
    "is selected, then all points are modified.",
    "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
    "selected points.",
};

}  // namespace

ZEnvelopeGraph::ZEnvelopeGraph() {
  Opacity = 1.0f;
  GridScaleX.BuildIntegerTicks(0, 10, 1);
  GridScaleY.BuildIntegerTicks(0, 10, 1);
  Options = kDefaultOptions & ~kOwnsEnvelope;
  CreateOwnEnvelope();
  Curve.Build(*Envelope, true, false);
}

ZEnvelopeGraph::~ZEnvelopeGraph() {
  // The editor outlives its layers at times: it must not keep the grid or the lock that go now.
  if (Editor != nullptr) {
    if (Editor->PaintLock == &GridLock) Editor->PaintLock = nullptr;
    if (Editor->SecondScaleX == &GridScaleX) Editor->SecondScaleX = nullptr;
    if (Editor->SecondScaleY == &GridScaleY) Editor->SecondScaleY = nullptr;
  }
  DeleteOwnedEnvelope();
}

void ZEnvelopeGraph::DeleteOwnedEnvelope() noexcept {
  if (OwnsEnvelope()) delete Envelope;
  Envelope = nullptr;
}

void ZEnvelopeGraph::CreateOwnEnvelope() {
  auto fresh = std::make_unique<ZEnvelope>();
  DeleteOwnedEnvelope();
  Envelope = fresh.release();
  Options |= kOwnsEnvelope;
}

void ZEnvelopeGraph::SetEnvelope(ZEnvelope* envelope, bool owned) {
  DeleteOwnedEnvelope();
  Envelope = envelope;
  Options = static_cast<uint8_t>(owned ? Options | kOwnsEnvelope : Options & ~kOwnsEnvelope);
  Status &= static_cast<uint8_t>(~1u);
}

ZLockable* ZEnvelopeGraph::GetLock() { return Envelope != nullptr ? Envelope->GetLock() : nullptr; }

int32_t ZEnvelopeGraph::StylePixels(ZGraphEditor& editor, int32_t length) {
  ZStyle* style = editor.GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

ZEnvelopeGraph::PointerState& ZEnvelopeGraph::StateOf(int32_t pointer) noexcept {
  return Pointers[std::clamp(pointer, 0, kPointerCount - 1)];
}

// --- Range, mapping and grid ---

void ZEnvelopeGraph::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  if (Envelope == nullptr) return ZGraphRangeLayer::GetRange(minX, maxX, minY, maxY);
  minX = Envelope->MinX;
  maxX = Envelope->MaxX;
  minY = Envelope->MinY;
  maxY = Envelope->MaxY;
}

void ZEnvelopeGraph::UpdateMapping(ZGraphEditor& editor) {
  // The editor maps its layers at any relayout, also while an owner has detached the envelope.
  if (Envelope == nullptr) return;
  ComputeMapping(editor);
  UpdateGrid(editor);
}

void ZEnvelopeGraph::ComputeMapping(ZGraphEditor& editor) {
  RangeX = {Envelope->MinX, Envelope->MaxX};
  RangeY = {Envelope->MinY, Envelope->MaxY};
  ZGraphRangeLayer::UpdateMapping(editor);
}

void ZEnvelopeGraph::UpdateGrid(ZGraphEditor& editor) {
  if (editor.PaintLock == nullptr) editor.PaintLock = &GridLock;
  const ZLockGuard guard(*editor.PaintLock, true, true);
  const auto grid = [](int32_t units, ZGraphScale& scale, ZGraphScaleInterface*& second) {
    if (units >= kGridUnitsMin && units <= kGridUnitsMax) {
      scale.BuildIntegerTicks(1, units, 1);
      second = &scale;
    } else {
      second = nullptr;
    }
  };
  grid(Envelope->OverrideUnitsX, GridScaleX, editor.SecondScaleX);
  grid(Envelope->OverrideUnitsY, GridScaleY, editor.SecondScaleY);
}

void ZEnvelopeGraph::GetVisibleRange(ZGraphEditor& editor, double& x0, double& y0, double& x1,
                                     double& y1) {
  const auto axis = [](double min, double max, bool follows, double v0, double v1, double& a,
                       double& b) {
    a = follows ? min + v0 * (max - min) : min;
    b = follows ? min + v1 * (max - min) : max;
  };
  const ZEnvelope& e = *Envelope;
  axis(e.MinX, e.MaxX, (Flags & kFollowZoomX) != 0, editor.ViewMinX.Get(), editor.ViewMaxX.Get(),
       x0, x1);
  axis(e.MinY, e.MaxY, (Flags & kFollowZoomY) != 0, editor.ViewMinY.Get(), editor.ViewMaxY.Get(),
       y0, y1);
}

double ZEnvelopeGraph::PixelToX(ZGraphEditor& editor, double pixel, bool snap) {
  const double x = FromPixelX(pixel);
  if (!snap) return x;
  const double span = Envelope->MaxX - Envelope->MinX;
  if (span == 0.0) return x;
  return Envelope->MinX + editor.SnapX((x - Envelope->MinX) / span) * span;
}

double ZEnvelopeGraph::PixelToY(ZGraphEditor& editor, double pixel, bool snap) {
  const double y = FromPixelY(pixel);
  if (!snap) return y;
  const double span = Envelope->MaxY - Envelope->MinY;
  if (span == 0.0) return y;
  return Envelope->MinY + editor.SnapY((y - Envelope->MinY) / span) * span;
}

// --- State and help ---

bool ZEnvelopeGraph::StoreState(ZXMLItem& node) {
  if (Envelope == nullptr) return false;
  Envelope->Store(ZStoreContext{ZStoreContext::kStoring, &node}, true);
  return true;
}

bool ZEnvelopeGraph::LoadState(ZXMLItem& node) {
  if (Envelope == nullptr) return false;
  // Loaded aside: a node that fails to load leaves the envelope as it was.
  ZEnvelope loaded(*Envelope);
  loaded.SetLock(nullptr);
  loaded.Store(ZStoreContext{0, &node}, true);
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, true);
    Envelope->SwapPoints(loaded);
    CopySettings(*Envelope, loaded);
    Envelope->BumpRevision();
  }
  return true;
}

void ZEnvelopeGraph::StoreHelp(ZXMLItem& node) {
  if ((Flags & kInteractive) == 0) return;
  node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Envelope graph")));
  node.SetAttribute(
      ZXMLKey("control"),
      ZVariant(ZString::FromUtf8(
          "Envelope graph provides an extremely advanced way to edit any kind of shape that you "
          "can imagine. An envelope has a potentially unlimited number of points, connected by "
          "several types of curves with adjustable curvature (drag the dot in the middle of each "
          "arc) and the surroundings of each point can also be automatically smoothed using the "
          "smoothness (horizontal pull rod) control. You can also literally draw the shape in "
          "drawing mode (available via the main context menu).")));
  for (const char* text : kHelpItems)
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
}

// --- Editing aside ---

ZEnvelope& ZEnvelopeGraph::BeginEdit() {
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  edit_.ReservePoints(Envelope->GetPointCount() + 1);
  edit_.CopyPointsFrom(*Envelope);
  return edit_;
}

void ZEnvelopeGraph::CommitEdit() {
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, true);
  Envelope->SwapPoints(edit_);
}

void ZEnvelopeGraph::SetAllSelected(bool select) {
  ZEnvelope& e = BeginEdit();
  if (select)
    e.SelectAll();
  else
    e.DeselectAll();
  CommitEdit();
}

// --- Notifications ---

void ZEnvelopeGraph::Fire(int32_t index) {
  if (Envelope == nullptr) return;
  {
    // The revision is read by renderers under their shared hold.
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, true);
    Envelope->BumpRevision();
  }
  ZEnvelopeChange change{nullptr, this, index};
  Envelope->OnChange.ExecuteImmediately(&change);
}

void ZEnvelopeGraph::NotifyAll() { Fire(-1); }

void ZEnvelopeGraph::NotifyPoint(int32_t index) { Fire(index); }

void ZEnvelopeGraph::NotifyDrag(PointerState& state) {
  if (Envelope == nullptr) return;
  if ((Options & kLiveUpdates) == 0) {
    const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, true);
    Envelope->BumpRevision();
    state.Changed = true;
    return;
  }
  if (state.DragKind == kDragLine || Envelope->CountSelected() < 2) {
    Fire(state.PointIndex);
    if (state.DragKind == kDragLine) Fire(state.PointIndex + 1);
    return;
  }
  std::vector<int32_t> selected;
  for (int32_t i = 0; i < Envelope->GetPointCount(); ++i)
    if (Envelope->GetPoint(i).Is(ZControlPoint::kSelected)) selected.push_back(i);
  for (const int32_t i : selected) Fire(i);
}

// --- Handles ---

void ZEnvelopeGraph::ComputeCurvatureHandle(const ZEnvelope& envelope, ZEnvelopeCurve& curve,
                                            int32_t segment, double& hx, double& hy) {
  const ZControlPoint& p = envelope.GetPoint(segment);
  const ZControlPoint& q = envelope.GetPoint(segment + 1);
  if ((ZControlPoint::Capabilities(p.type) & ZControlPoint::kHandleOnCurve) == 0) {
    hx = (p.x * (1.0 - p.curvatureX) + q.x * (1.0 + p.curvatureX)) * 0.5;
    hy = (p.y * (1.0 - p.curvature) + q.y * (1.0 + p.curvature)) * 0.5;
  } else if (std::fabs(p.x - q.x) >= kVerticalSegment) {
    hx = (p.x + q.x) * 0.5;
    hy = curve.Evaluate(hx);
  } else {
    hx = p.x;
    hy = (p.y + q.y) * 0.5;
  }
}

void ZEnvelopeGraph::GetCurvatureHandle(int32_t segment, double& hx, double& hy) {
  const ZLockGuard guard = ZLockGuard::FromPointer(Envelope->GetLock(), true, false);
  ComputeCurvatureHandle(*Envelope, Curve, segment, hx, hy);
}

// --- Inserting ---

void ZEnvelopeGraph::InsertPointAt(ZGraphEditor& editor, int32_t pointer, double x, double y,
                                   int32_t direction, bool onCurve) {
  if (Envelope->GetPointCount() >= MaxPointCount) {
    Status &= static_cast<uint8_t>(~1u);
    return;
  }
  const double vx = PixelToX(editor, x, Envelope->SnapToGridX);
  double vy;
  if (onCurve && !Envelope->SnapToGridY &&
      HitTestLine(editor, false, static_cast<int32_t>(x), static_cast<int32_t>(y)) != -1) {
    vy = Curve.Evaluate(vx);
  } else {
    vy = PixelToY(editor, y, Envelope->SnapToGridY);
  }
  ZEnvelope& e = BeginEdit();
  int32_t h = 0;
  while (h < e.GetPointCount() && e.GetPoint(h).x <= vx) ++h;
  ZControlPoint point(vx, vy, 0.0);
  if (e.GetPointCount() > 0) point.CopyStyle(e.GetPoint(std::max(h - 1, 0)));
  const ZControlPoint* inserted = &e.InsertPoint(h, point);
  e.Update();
  PointerState& state = StateOf(pointer);
  state.DragKind = kDragPoint;
  state.PointIndex = -1;
  for (int32_t i = 0; i < e.GetPointCount(); ++i)
    if (&e.GetPoint(i) == inserted) state.PointIndex = i;
  if (state.PointIndex == -1) return;
  // A stroke leaves one point per step; a point on the straight line from the stroke's new
  // point to the one beyond it adds nothing.
  const auto collinear = [&](int32_t tested, int32_t beyond) {
    const ZControlPoint& p = e.GetPoint(tested);
    const ZControlPoint& q = e.GetPoint(beyond);
    if (detail::IsPinned(p)) return false;
    const double px = ToPixelX(p.x), py = ToPixelY(p.y);
    const double qx = ToPixelX(q.x), qy = ToPixelY(q.y);
    return std::fabs(y + (px - x) * (qy - y) / (qx - x) - py) < kCollinearPixels;
  };
  const int32_t index = state.PointIndex;
  if (direction < 0 && index >= 2 && collinear(index - 1, index - 2)) {
    e.RemovePoint(index - 1, true);
    state.PointIndex = index - 1;
  } else if (direction > 0 && index < e.GetPointCount() - 2 && collinear(index + 1, index + 2)) {
    e.RemovePoint(index + 1, true);
  }
  CommitEdit();
  editor.Invalidate();
  NotifyDrag(state);
}

void ZEnvelopeGraph::GetWorkingPoints(std::vector<int32_t>& points) {
  points.clear();
  const int32_t n = Envelope->GetPointCount();
  for (int32_t i = 0; i < n; ++i)
    if (Envelope->GetPoint(i).Is(ZControlPoint::kSelected)) points.push_back(i);
  if (points.empty())
    for (int32_t i = 0; i < n; ++i) points.push_back(i);
}

void ZEnvelopeGraph::ShowMenu(ZGraphEditor& editor, ZPoint at, const std::vector<int32_t>& points,
                              bool insert) {
  ZEnvelopeGraphMenu::Show(editor, *this, at, points, insert);
}
