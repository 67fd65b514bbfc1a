// The control's layout pass, its placement and the window update that ties both together.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindowsModule.h"
#include "gui/layouts/ZLayout.h"
#include "io/ZXMLItem.h"

namespace {

using Axis = ZStyleServices::Axis;

bool Visible(const ZControl& c) { return c.HasFlag(ZControlFlag::Visible); }

ZPoint Max(ZPoint a, ZPoint b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

// The content a visible primary child asks of its parent, c being what the layouts left.
ZPoint PrimaryChildContent(ZControl& child, ZPoint c) {
  if (child.HasFlag(ZControlFlag::Plastic)) {
    const int32_t h = std::max(c.y, child.minimalSize.y);
    const int32_t widthFromHeight = ZStyleServices::OuterFromClient(
        child, Axis::kHorizontal,
        child.ComputePlasticSize(1, ZStyleServices::ClientFromOuter(child, Axis::kVertical, h)));
    const ZPoint a{std::max(c.x, widthFromHeight), h};
    const int32_t w = std::max(c.x, child.minimalSize.x);
    const int32_t heightFromWidth = ZStyleServices::OuterFromClient(
        child, Axis::kVertical,
        child.ComputePlasticSize(0, ZStyleServices::ClientFromOuter(child, Axis::kHorizontal, w)));
    const ZPoint b{w, std::max(c.y, heightFromWidth)};
    const auto excess = [c](ZPoint p) { return std::max(p.x - c.x, 0) + std::max(p.y - c.y, 0); };
    return excess(a) < excess(b) ? a : b;
  }
  if (child.IsCollapsed()) return Max(c, child.collapsedSize);
  return Max(c, child.minimalSize);
}

// The style instance a window update started with; a loaded state may change it.
struct StyleKey {
  const ZStyle* style;
  double zoom;
  bool operator==(const StyleKey&) const = default;
};

StyleKey KeyOf(const ZControl& window) { return {window.GetStyle(), ZStyleServices::Zoom(window)}; }

// The work area of the owner window, or of the default monitor.
ZRect WorkAreaFor(ZControl& window, ZWindowSystem& system) {
  ZRect area;
  if (window.ownerWindow != nullptr && window.ownerWindow->NativeRecord() != nullptr) {
    system.GetWorkArea(area, *window.ownerWindow);
  } else {
    system.GetWorkAreaAt(area, nullptr);
  }
  return area;
}

// Shifts [lo, hi] to end at the area's end when it passes it, then to start at its start when
// it begins before it, and cuts it to the area.
void FitAxis(int32_t& lo, int32_t& hi, int32_t areaLo, int32_t areaHi) {
  if (hi > areaHi) {
    lo -= hi - areaHi;
    hi = areaHi;
  }
  if (lo < areaLo) {
    hi += areaLo - lo;
    lo = areaLo;
  }
  hi = std::min(hi, areaHi);
}

}  // namespace

void ZControl::UpdateLayout() {
  UpdateStyleMetrics();
  ZStyleServices::PrepareControl(*this);
  for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateLayout();

  ZLayoutMeasure v;
  const bool useLayouts = HasFlag(ZControlFlag::UseLayouts);
  if (useLayouts) {
    for (const auto& layout : layouts) layout->MeasureMinimal(*this, v);
  }
  if (minClientSize.x != 0) {
    v.requiredWidth = std::max({v.requiredWidth, ZStyleServices::ScaleX(*this, minClientSize.x) - v.consumedWidth, 0});
  }
  if (minClientSize.y != 0) {
    v.requiredHeight = std::max({v.requiredHeight, ZStyleServices::ScaleY(*this, minClientSize.y) - v.consumedHeight, 0});
  }
  ZPoint content{v.requiredWidth, v.requiredHeight};
  bool keepMargins = false;
  if (useLayouts && primaryChild != nullptr && Visible(*primaryChild)) {
    content = PrimaryChildContent(*primaryChild, content);
    content.x += 2 * primaryChild->effectiveLayoutBorder.x;
    content.y += 2 * primaryChild->effectiveLayoutBorder.y;
    keepMargins = true;
  }
  ZPoint floor;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (Visible(**it) && (*it)->HasFlag(ZControlFlag::FramePart)) {
      floor = (*it)->minimalSize;
      break;
    }
  }
  if (HasFlag(ZControlFlag::FitChildren) && !children.empty()) {
    for (const ZControl* child : children) {
      if (!Visible(*child) || child->HasFlag(ZControlFlag::ManagedPosition) ||
          child->HasFlag(ZControlFlag::Overlay)) {
        continue;
      }
      const ZPoint extent = child->OccupiedSize();
      content = Max(content, {child->position.x + extent.x, child->position.y + extent.y});
    }
    keepMargins = true;
  }
  if (HasFlag(ZControlFlag::PlasticAdaptSize)) {
    AdaptPlasticSize(content.x, content.y);
  } else {
    const ZPoint own = GetMinimalClientSize();
    content = Max(content, own);
    if (own.x != 0 && own.y != 0) keepMargins = true;
  }
  ZPoint frame{v.consumedWidth, v.consumedHeight};
  if (!keepMargins) {
    frame.x -= v.removableRight + v.removableLeft;
    frame.y -= v.removableBottom + v.removableTop;
  }
  const ZPoint outer = Max({frame.x + content.x, frame.y + content.y},
                           ZStyleServices::GetMinimalOuterSize(*this));
  ZPoint s = ZStyleServices::ControlSizeFromOuter(*this, outer);
  if (IsCollapsed()) {
    collapsedSize = ZStyleServices::GetCollapsedSize(*this);
    s = Max(s, collapsedSize);
  }
  s = Max(s, floor);
  AdjustLayoutSize(s);
  if (maximalSize.x != kNoMaximalSize) s.x = std::min(s.x, ZStyleServices::ScaleX(*this, maximalSize.x));
  if (maximalSize.y != kNoMaximalSize) s.y = std::min(s.y, ZStyleServices::ScaleY(*this, maximalSize.y));
  const bool fixed = HasFlag(ZControlFlag::FixedMinimalSize);
  if (HasFlag(ZControlFlag::AutoWidth) && !fixed) {
    minimalSize.x = s.x;
  } else {
    s.x = minimalSize.x;
  }
  if (HasFlag(ZControlFlag::AutoHeight) && !fixed) {
    minimalSize.y = s.y;
  } else {
    s.y = minimalSize.y;
  }
  if (HasFlag(ZControlFlag::RatioFromMinimalSize)) layoutRatio = minimalSize;
  if (!HasFlag(ZControlFlag::AutoSize)) return;
  ZPoint next{HasFlag(ZControlFlag::WidthFollowsMinimum) ? minimalSize.x : std::max(size.x, minimalSize.x),
              HasFlag(ZControlFlag::HeightFollowsMinimum) ? minimalSize.y : std::max(size.y, minimalSize.y)};
  if (IsTopLevel() && !HasFlag(ZControlFlag::KeepWindowSize) &&
      HasFlag(ZControlFlag::DetectResizable)) {
    const int32_t axes = GetResizableAxes();
    if ((axes & 1) == 0) next.x = minimalSize.x;
    if ((axes & 2) == 0) next.y = minimalSize.y;
  }
  SetSize(next.x, next.y);
}

void ZControl::RedoLayout() {
  // Inside an enclosing redo this is a part of its pass, placed at its end.
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut) ||
      window->placementDeferred) {
    UpdateLayout();
    return;
  }
  // Placing while measuring would hand children not measured yet the sizes of the moment, which
  // the rest of the pass keeps, and would place a parent's subtree once per changed child.
  const ZPoint before = size;
  ResetManagedSizes();
  {
    struct Deferral {
      ZControl& window;
      bool was;
      ~Deferral() { window.placementDeferred = was; }
    } deferral{*window, window->placementDeferred};
    window->placementDeferred = true;
    UpdateLayout();
  }
  if (size != before && IsTopLevel()) {
    UpdateWindow();
    return;
  }
  // As a size change would: a managed control that changed size is placed by its parent.
  const bool byParent =
      size != before && HasFlag(ZControlFlag::ManagedPosition) && parent != nullptr;
  ZControl& placed = byParent ? *parent : *this;
  placed.UpdatePlacementTree();
  placed.Invalidate();
}

void ZControl::ComputePlacement() {
  if (!Visible(*this)) return;
  ZStyleServices::ComputeRects(*this, activeRect, clientRect);
  styleClientRect = clientRect;
  if (parent == nullptr) {
    windowPosition = {0, 0};
  } else {
    ZPoint origin = position;
    if (!HasFlag(ZControlFlag::Overlay)) {
      if (!HasFlag(ZControlFlag::ManagedPosition)) {
        origin.x += parent->clientRect.x1 + offset.x;
        origin.y += parent->clientRect.y1 + offset.y;
      } else if (!HasFlag(ZControlFlag::AbsolutePlacement)) {
        origin.x += offset.x;
        origin.y += offset.y;
      }
    }
    windowPosition = {parent->windowPosition.x + origin.x, parent->windowPosition.y + origin.y};
  }
  for (ZControl* child : children) {
    if (child->IsCollapsed()) child->collapsedSize = ZStyleServices::GetCollapsedSize(*child);
  }
  ZRect rect = clientRect;
  for (const auto& layout : layouts) rect = layout->Arrange(*this, rect);
  clientRect = rect;
  activeRect = activeRect.Intersect(clientRect);
  if (primaryChild != nullptr) primaryChild->PlaceInRect(clientRect);
}

void ZControl::ApplyStyle() {
  UpdateStyleMetrics();
  for (const auto& object : subObjects) object->UpdateStyle();
  ZStyleServices::PrepareControl(*this);
  SetFlag(ZControlFlag::Styled, true);
  ComputePlacement();
  const ZPoint extent = OccupiedSize();
  if (parent == nullptr) {
    visibleRect = {0, 0, extent.x - 1, extent.y - 1};
    return;
  }
  const bool managed = HasFlag(ZControlFlag::ManagedPosition);
  ZPoint o = position;
  if (managed && !HasFlag(ZControlFlag::Overlay) && !HasFlag(ZControlFlag::AbsolutePlacement)) {
    o = {position.x + offset.x, position.y + offset.y};
  } else if (!managed && !HasFlag(ZControlFlag::Overlay)) {
    o = {position.x + offset.x + parent->clientRect.x1, position.y + offset.y + parent->clientRect.y1};
  }
  ZRect r{o.x, o.y, o.x + extent.x - 1, o.y + extent.y - 1};
  r = r.Intersect(managed && !HasFlag(ZControlFlag::Overlay) ? parent->styleClientRect : parent->clientRect);
  r = r.Intersect(parent->visibleRect);
  visibleRect = r.IsEmpty() ? ZRect{0, 0, -1, -1} : ZRect{r.x1 - o.x, r.y1 - o.y, r.x2 - o.x, r.y2 - o.y};
}

void ZControl::UpdatePlacementTree() {
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return;
  ApplyStyle();
  for (size_t i = 0; i < children.size(); ++i) {
    if (Visible(*children[i])) children[i]->UpdatePlacementTree();
  }
  SetFlag(ZControlFlag::PlacementDone, true);
}

void ZControl::Refresh() {
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return;
  if (IsTopLevel()) {
    UpdateWindow();
  } else if (Visible(*this)) {
    Invalidate();
    UpdatePlacementTree();
  }
}

void ZControl::RequestRelayout() {
  if (HasFlag(ZControlFlag::AutoSize)) size = {0, 0};
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) {
    UpdateLayout();
    return;
  }
  // The window's update redoes the pass, so the flag is the window's.
  window->SetFlag(ZControlFlag::LayoutValid, false);
  Refresh();
}

void ZControl::RepaintNow() {
  Invalidate();
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return;
  ZNativeWindow* record = window->NativeRecord();
  if (record == nullptr) return;
  window->FlushDirtyRegion();
  record->system.UpdateWindow(*window);
}

void ZControl::UpdateWindow() {
  // A refusal inside (a control without a plastic size) must not leave the window updating for
  // good.
  struct Updating {
    ZControl& window;
    ~Updating() { window.SetFlag(ZControlFlag::WindowUpdating, false); }
  };
  for (;;) {
    if (HasFlag(ZControlFlag::WindowUpdating)) return;
    SetFlag(ZControlFlag::WindowLaidOut, false);
    SetFlag(ZControlFlag::WindowUpdating, true);
    const Updating updating{*this};
    if (ZNativeWindow* record = NativeRecord()) record->system.RefreshScaleFactor(*this);
    if (controlType != kNoBackground && controlType != kWindow && controlType != kMenu) {
      controlType = kWindow;
    }
    bool restoredNow = false;
    if (HasFlag(ZControlFlag::AutoSaveState) && !HasFlag(ZControlFlag::StateLoaded)) {
      LoadStateFile();
      SetFlag(ZControlFlag::StateLoaded, true);
      restoredNow = true;
    }
    const StyleKey style = KeyOf(*this);
    if (IsCollapsed()) collapsedSize = ZStyleServices::GetCollapsedSize(*this);
    BuildFocusOrder();
    if ((HasFlag(ZControlFlag::AutoWidth) || HasFlag(ZControlFlag::AutoHeight)) &&
        !HasFlag(ZControlFlag::LayoutValid)) {
      ResetManagedSizes();
      UpdateLayout();
      SetFlag(ZControlFlag::LayoutValid, true);
      if (HasFlag(ZControlFlag::DetectResizable)) {
        const int32_t axes = GetResizableAxes();
        SetFlag(ZControlFlag::ResizableX, (axes & 1) != 0);
        SetFlag(ZControlFlag::ResizableY, (axes & 2) != 0);
      }
    }
    SetFlag(ZControlFlag::WindowLaidOut, true);
    ZNativeWindow* record = NativeRecord();
    if (record != nullptr) {
      ZWindowSystem& system = record->system;
      const bool resizableX = HasFlag(ZControlFlag::ResizableX);
      const bool resizableY = HasFlag(ZControlFlag::ResizableY);
      const bool mayMaximize = IsTopLevel() && (titleOptions & kAllowMaximize) != 0 &&
                               !IsCollapsed() && resizableX && resizableY;
      if (!mayMaximize && system.IsMaximized(*this)) {
        system.SetCapture(*this, false);
        system.RestoreFromMaximized(*this);
        if (resizableX || resizableY) {
          frameDragKind = 0;
          SetFlag(ZControlFlag::FrameDragging, false);
        }
      }
      // Centring needs the window system's work area: a window without its native window yet
      // is centred once it has one.
      if (HasFlag(ZControlFlag::MoveToScreenCenter) &&
          (!restoredNow || !HasFlag(ZControlFlag::PositionRestored))) {
        const ZRect area = WorkAreaFor(*this, system);
        const ZPoint extent = OccupiedSize();
        const ZPoint topLeft{std::max((area.x1 + area.x2) / 2 - extent.x / 2, 0),
                             std::max((area.y1 + area.y2) / 2 - extent.y / 2, 0)};
        system.SetPosition(*this, topLeft);
        SetFlag(ZControlFlag::MoveToScreenCenter, false);
      }
    }
    if (KeyOf(*this) == style) {
      UpdatePlacementTree();
      SetFlag(ZControlFlag::WindowUpdating, false);
      Invalidate();
      if (NativeRecord() != nullptr) UpdateNativeWindowSize();
      UpdateCursor();
      return;
    }
  }
}

ZString ZControl::GetStateFilePath() const {
  ZString file("Window_");
  file.Append(PlainFileName(id));
  file.Append(ZString(".winstate"));
  // The folder of the window's GUI module, else the process's user data folder.
  if (context != nullptr) return context->GetDataPath_File_User(file, false);
  return ZModule::GetDataPath_File_UserEx(file, false);
}

bool ZControl::LoadStateFile() {
  try {
    const ZString path = GetStateFilePath();
    if (!FileExists(path)) return true;
    ZXMLItem document(ZString("ControlState"));
    document.LoadFromFile(path);
    LoadControlState(document);
    return false;
  } catch (const ZException&) {
    return true;
  }
}

void ZControl::UpdateNativeWindowSize() {
  int32_t idle = 0;
  if (!sizeUpdateGuard.compare_exchange_strong(idle, 1)) return;
  struct Release {
    std::atomic<int32_t>& guard;
    ~Release() { guard.store(0); }
  } release{sizeUpdateGuard};
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  const ZPoint entry = size;
  const ZRect area = WorkAreaFor(*this, record->system);
  const ZPoint extent = OccupiedSize();
  ZRect r{position.x, position.y, position.x + extent.x - 1, position.y + extent.y - 1};
  // An embedded window is sized by its host, which may show it larger than the screen.
  if (!HasFlag(ZControlFlag::Embedded) && (extent.x > area.Width() || extent.y > area.Height())) {
    FitAxis(r.x1, r.x2, area.x1, area.x2);
    FitAxis(r.y1, r.y2, area.y1, area.y2);
    position = {r.x1, r.y1};
    if (r.Width() != extent.x) size.x = r.Width();
    if (r.Height() != extent.y && !IsCollapsed()) size.y = r.Height();
  }
  record->system.SetSize(*this, r);
  OnResize(size, size);
  if (size != entry) Refresh();
}
