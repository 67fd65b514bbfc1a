// The control's dirty regions and paint dispatch: a change marks a rectangle dirty, the GUI tick
// hands each window's collected region to the window system, and the paint message paints the
// dirty parts of the tree, parents before children, later siblings over earlier ones.

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "draw/ZDrawer.h"
#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

namespace {

// Guards every dirty rectangle and flag and every native dirty region; re-entrant.
ZCriticalSection& DirtyRegionLock() {
  static ZCriticalSection lock;
  return lock;
}

ZLockGuard LockDirtyRegions() { return ZLockGuard(DirtyRegionLock(), true, true); }

bool IsHiddenInTree(const ZControl& control) noexcept {
  for (const ZControl* c = &control; c != nullptr; c = c->parent) {
    if (!c->HasFlag(ZControlFlag::Visible)) return true;
  }
  return false;
}

bool HasArea(const ZControl& control) noexcept {
  const ZPoint extent = control.OccupiedSize();
  return extent.x > 0 && extent.y > 0;
}

// Where the child's top-left corner lies in its parent's pixels.
ZPoint CornerInParent(const ZControl& child) noexcept {
  if (child.HasFlag(ZControlFlag::Overlay)) return child.position;
  const ZPoint placed{child.position.x + child.offset.x, child.position.y + child.offset.y};
  if (child.HasFlag(ZControlFlag::ManagedPosition)) {
    return child.HasFlag(ZControlFlag::AbsolutePlacement) ? child.position : placed;
  }
  const ZRect& client = child.parent->clientRect;
  return {placed.x + client.x1, placed.y + client.y1};
}

ZRect Moved(const ZRect& r, ZPoint by) noexcept {
  return {r.x1 + by.x, r.y1 + by.y, r.x2 + by.x, r.y2 + by.y};
}

constexpr ZRect kNoRect{0, 0, -1, -1};

}  // namespace

bool ZControl::IsFullRepaint() const noexcept {
  return window != nullptr && window->HasFlag(ZControlFlag::FullRepaint);
}

// Without a style the control has no frame or background of its own: its content paints.
bool ZControl::PaintStyleBackground(ZDrawer& drawer) {
  ZStyle* style = GetPaintStyle();
  return style == nullptr || style->PaintControl(*this, drawer);
}

ZFont* ZControl::GetFont() {
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return nullptr;
  return style->GetFont(style->GetControlFontIndex(*this), this,
                        static_cast<uint8_t>(GetPaintState()));
}

uint32_t ZControl::GetColor(int32_t index) {
  ZStyle* style = GetPaintStyle();
  if (style == nullptr) return colour;
  return style->GetColor(index, this, static_cast<uint8_t>(GetPaintState()));
}

void ZControl::Paint(ZDrawer&) {}

void ZControl::PostInvalidate() noexcept {
  if (ZWindows* windows = ZWindows::Instance()) windows->QueueInvalidate(*this);
}

void ZControl::Invalidate() { InvalidateRect(visibleRect); }

void ZControl::InvalidateRect(const ZRect& rect) {
  if (window == nullptr || !window->HasFlag(ZControlFlag::HasNativeWindow) ||
      !window->HasFlag(ZControlFlag::WindowLaidOut) || !HasArea(*this) || IsHiddenInTree(*this)) {
    return;
  }
  if (IsFullRepaint()) {
    ZLockGuard lock = LockDirtyRegions();
    window->dirtyArea.nativeDirty = 1;
    return;
  }
  const ZRect clipped = rect.Intersect(visibleRect);
  if (!AddDirtyRect(clipped)) return;
  ZLockGuard lock = LockDirtyRegions();
  // Kept inclusive: the window system's invalidate takes the toolkit's own rectangles.
  ZDirtyArea& native = window->dirtyArea;
  const ZRect moved = Moved(clipped, windowPosition);
  native.nativeRegion = native.nativeDirty != 0 ? native.nativeRegion.Union(moved) : moved;
  native.nativeDirty = 1;
}

bool ZControl::AddDirtyRect(const ZRect& rect) {
  if (rect.IsEmpty() || IsFullRepaint() || window == nullptr || window->painter == nullptr) {
    return false;
  }
  ZLockGuard lock = LockDirtyRegions();
  return window->painter->AddDirtyRect(*this, rect);
}

bool ZControl::InvalidateDrawer() {
  const ZPoint extent = OccupiedSize();
  return AddDirtyRect(ZRect{0, 0, extent.x - 1, extent.y - 1});
}

// Called while the window paints (its back buffer is new): only the bookkeeping is marked.
void ZControl::InvalidateAll() { InvalidateDrawer(); }

void ZControl::FlushDirtyRegion() {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  ZRect handed;
  {
    ZLockGuard lock = LockDirtyRegions();
    if (dirtyArea.nativeDirty == 0) return;
    dirtyArea.nativeDirty = 0;
    if (HasFlag(ZControlFlag::FullRepaint)) {
      const ZPoint extent = OccupiedSize();
      handed = ZRect{0, 0, extent.x - 1, extent.y - 1};
    } else {
      handed = dirtyArea.nativeRegion;
      dirtyArea.nativeRegion = kNoRect;
    }
  }
  if (!handed.IsEmpty()) record->system.InvalidateRect(*this, &handed);
}

void ZControl::UpdateNow() {
  if (window == nullptr || !window->HasFlag(ZControlFlag::HasNativeWindow) ||
      !window->HasFlag(ZControlFlag::WindowLaidOut)) {
    return;
  }
  window->FlushDirtyRegion();
  if (ZNativeWindow* record = window->NativeRecord()) record->system.UpdateWindow(*window);
}

void ZControl::PerformPaintDispatch(ZBitmap&) {
  try {
    if (!HasFlag(ZControlFlag::FullRepaint)) PropagateDirtyRects(nullptr);
    PaintTree();
  } catch (const ZException&) {
    // The rest of the pass is left; the next invalidation repaints it.
  } catch (...) {
    ZReportSystemException("ZControl::PerformPaintDispatch");
  }
}

void ZControl::PropagateDirtyRects(const ZRect* p) {
  if (IsFullRepaint()) return;
  ZLockGuard lock = LockDirtyRegions();
  dirtyArea.paint = dirtyArea.dirty;
  dirtyArea.paintRect = dirtyArea.dirtyRect;
  if (p != nullptr) {
    dirtyArea.paint = 1;
    dirtyArea.paintRect = dirtyArea.paintRect.Union(*p);
  }
  for (ZControl* child : children) {
    if (!HasArea(*child) || IsHiddenInTree(*child)) {
      child->dirtyArea.dirty = 0;
      child->dirtyArea.paint = 0;
      child->dirtyArea.dirtyRect = kNoRect;
      continue;
    }
    const ZPoint corner = CornerInParent(*child);
    const ZPoint extent = child->OccupiedSize();
    const ZRect inParent = ZRect{corner.x, corner.y, corner.x + extent.x - 1,
                                 corner.y + extent.y - 1}.Intersect(dirtyArea.paintRect);
    if (inParent.IsEmpty()) {
      child->PropagateDirtyRects(nullptr);
    } else {
      const ZRect inChild = Moved(inParent, ZPoint{-corner.x, -corner.y});
      child->PropagateDirtyRects(&inChild);
    }
  }
  dirtyArea.dirty = 0;
  dirtyArea.dirtyRect = kNoRect;
}

void ZControl::PaintTree() {
  if (!HasArea(*this) || IsHiddenInTree(*this)) return;
  if (ZStyle* style = GetPaintStyle()) style->PrepareControl(*this);
  SetFlag(ZControlFlag::StyleElementSaved, HasFlag(ZControlFlag::StyleElement));
  if (window != nullptr && window->painter != nullptr) {
    if (IsFullRepaint()) {
      if (!visibleRect.IsEmpty()) window->painter->PaintControl(*this, visibleRect);
    } else if (dirtyArea.paint != 0) {
      const ZRect area = visibleRect.Intersect(dirtyArea.paintRect);
      if (!area.IsEmpty()) window->painter->PaintControl(*this, area);
    }
  }
  SetFlag(ZControlFlag::StyleElement, HasFlag(ZControlFlag::StyleElementSaved));
  // A copy: painting must not reorder, but a child may go while its siblings paint.
  const std::vector<ZControl*> painted = children;
  for (ZControl* child : painted) child->PaintTree();
}

uint32_t ZControl::GetPaintState() {
  uint32_t state = 0;
  bool enabled = true;
  const ZControl* c = this;
  for (; c != nullptr; c = c->parent) {
    if (!c->HasFlag(ZControlFlag::Enabled)) {
      enabled = false;
      break;
    }
    if (c->parent == nullptr) break;
    const bool climbs = c->HasFlag(ZControlFlag::FramePart) ||
                        c->parent->HasFlag(ZControlFlag::EnabledSubControls) ||
                        c->HasFlag(ZControlFlag::IndependentEnable);
    if (!climbs) {
      enabled = false;
      break;
    }
  }
  if (enabled) state |= 0x01;
  if (IsFocused()) state |= 0x02;
  if (HasFlag(ZControlFlag::Hovered) && HasFlag(ZControlFlag::RepaintOnMouseState)) state |= 0x04;
  if (HasFlag(ZControlFlag::ShowPressed) && HasFlag(ZControlFlag::LeftPressed)) state |= 0x08;
  return state;
}

int32_t ZControl::GetContainerType() const noexcept {
  for (const ZControl* c = parent; c != nullptr; c = c->parent) {
    switch (c->controlType) {
      case kWindow: case kPanel: case kControl: case kDisplay: case kEdit: case kMenu:
        return c->controlType;
      default:
        break;
    }
  }
  return kWindow;
}
