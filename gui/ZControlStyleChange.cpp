// Style changes, rescaling and collapsing: the changes that make a window lay itself out again.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowSystem.h"

void ZControl::ReleaseStyle() {
  if (!HasFlag(ZControlFlag::Styled)) return;
  SetFlag(ZControlFlag::Styled, false);
  ZStyleServices::ReleaseControl(*this);
  for (ZControl* child : children) child->ReleaseStyle();
}

void ZControl::SetOwnStyle(ZStyle* style) {
  ZControl& win = window != nullptr ? *window : *this;
  if (win.ownStyle == style) return;
  ReleaseStyle();
  win.ownStyle = style;
  RequestRelayout();
}

void ZControl::InheritStyleFrom(ZControl* control) {
  if (control == nullptr) return;
  ZControl& win = window != nullptr ? *window : *this;
  const ZControl& other = control->window != nullptr ? *control->window : *control;
  if (win.ownStyle == other.ownStyle) return;
  ReleaseStyle();
  win.ownStyle = other.ownStyle;
  RequestRelayout();
}

void ZControl::ResetManagedSizes() {
  if (HasFlag(ZControlFlag::ManagedPosition) && HasFlag(ZControlFlag::AutoSize)) size = {0, 0};
  for (ZControl* child : children) child->ResetManagedSizes();
}

bool ZControl::PrepareStyleChange() {
  ReleaseHover();
  focusedControl = focusPathChild = nullptr;
  if (ZNativeWindow* record = window != nullptr ? window->NativeRecord() : nullptr) {
    record->system.NotifyStyleChange(*this);
  }
  const bool styled = HasFlag(ZControlFlag::Styled);
  ReleaseStyle();
  ResetManagedSizes();
  SetFlag(ZControlFlag::LayoutValid, false);
  return styled;
}

void ZControl::RescaleWindow(double oldScale, double newScale) {
  ReleaseHover();
  focusedControl = focusPathChild = nullptr;
  ReleaseStyle();
  const ZPoint before = OccupiedSize();
  const double factor = newScale / oldScale;
  size = {static_cast<int32_t>(before.x * factor), static_cast<int32_t>(before.y * factor)};
  if (ZNativeWindow* record = NativeRecord()) {
    ZRect rect;
    record->system.GetRect(rect, *this);
    position = {rect.x1, rect.y1};
  }
  SetFlag(ZControlFlag::LayoutValid, false);
  Refresh();
  OnResize(before, OccupiedSize());
}

bool ZControl::TakeCollapsedRecord(const ZCollapsedState& r) {
  ZCollapsedState& own = ownCollapsedState;
  if (r.active != &r) {
    own.explicitlySet = 1;
    if (own.active == r.active) return false;
    own.active = r.active;
    return true;
  }
  if (r.explicitlySet != 0) {
    own.explicitlySet = 1;
    if (own.active->collapsed == r.collapsed) return false;
    own.active->collapsed = r.collapsed;
    return true;
  }
  if (own.active == &own) return false;
  own.active = &own;
  return true;
}

void ZControl::SetCollapsedState(const ZCollapsedState& record) {
  if (!TakeCollapsedRecord(record)) return;
  OnCollapsedStateChanged(IsCollapsed());
  RelayoutAfterCollapse();
  for (ZControl* c = nextSharingCollapsedState; c != nullptr && c != this;
       c = c->nextSharingCollapsedState) {
    c->TakeCollapsedRecord(record);
    c->OnCollapsedStateChanged(c->IsCollapsed());
    c->RelayoutAfterCollapse();
  }
}

void ZControl::SetCollapsedState(bool collapsed) {
  ZCollapsedState record;
  record.collapsed = collapsed ? 1 : 0;
  SetCollapsedState(record);
}

void ZControl::ToggleCollapsed() { SetCollapsedState(!IsCollapsed()); }

void ZControl::RelayoutAfterCollapse() {
  if (window == nullptr || !window->HasFlag(ZControlFlag::WindowLaidOut)) return;
  ZControl& win = *window;
  if (IsTopLevel()) {
    SetFlag(ZControlFlag::LayoutValid, false);
    Refresh();
    if (NativeRecord() != nullptr) UpdateNativeWindowSize();
    return;
  }
  const ZPoint before = win.OccupiedSize();
  const bool collapsed = IsCollapsed();
  if (collapsed && HasFlag(ZControlFlag::ResetFrameOnCollapse)) {
    ZStyleServices::OnWindowCollapse(win);
    win.SetFlag(ZControlFlag::SaveWindowSize, false);
  }
  if (collapsed && (HasFlag(ZControlFlag::GrewWindowWidth) || HasFlag(ZControlFlag::GrewWindowHeight))) {
    // The window gives back what the expansion had added.
    ZPoint next = win.size;
    if (HasFlag(ZControlFlag::GrewWindowWidth)) next.x = before.x - std::max(size.x - collapsedSize.x, 0);
    if (HasFlag(ZControlFlag::GrewWindowHeight)) next.y = before.y - std::max(size.y - collapsedSize.y, 0);
    win.size = next;
  }
  win.SetFlag(ZControlFlag::LayoutValid, false);
  win.Refresh();
  if (!collapsed) {
    const ZPoint after = win.OccupiedSize();
    SetFlag(ZControlFlag::GrewWindowWidth, after.x > before.x);
    SetFlag(ZControlFlag::GrewWindowHeight, after.y > before.y);
  }
}

void ZControl::ResetToDefaults() {
  SetCollapsedState(false);
  SetEnabled(true);
  SetFlag(ZControlFlag::EnabledSubControls, true);
  SetFlag(ZControlFlag::CloseOnDeactivate, false);
  SetFlag(ZControlFlag::AutoSaveState, false);
  for (ZControl* child : children) child->ResetToDefaults();
}

void ZControl::AdjustSizeToContent(bool grow) {
  const ZPoint old = OccupiedSize();
  if (HasFlag(ZControlFlag::AutoSize)) size = {0, 0};
  SetFlag(ZControlFlag::LayoutValid, false);
  ZControl* win = window;
  const bool laidOut = win != nullptr && win->HasFlag(ZControlFlag::WindowLaidOut);
  struct Restore {
    ZControl* win;
    bool laidOut;
    ~Restore() {
      if (win != nullptr) win->SetFlag(ZControlFlag::WindowLaidOut, laidOut);
    }
  } restore{win, laidOut};
  if (win != nullptr) win->SetFlag(ZControlFlag::WindowLaidOut, false);
  UpdateLayout();
  if (!grow) return;
  const ZPoint now = OccupiedSize();
  SetSize(std::max(old.x, now.x), std::max(old.y, now.y));
}
