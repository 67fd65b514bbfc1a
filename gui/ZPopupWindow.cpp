#include "gui/ZPopupWindow.h"

#include "core/ZException.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/layouts/ZLayout.h"

ZPopupWindow::ZPopupWindow(ZControl& owner, const ZString& popupId)
    : ZControl(owner.GuiRoot(), popupId) {
  InitAsWindow(&owner, ZString(), true, {0, 0}, {1, 1}, false);
  SetFlag(ZControlFlag::MoveToScreenCenter, false);
  SetFlag(ZControlFlag::AutoSaveState, false);
  SetFlag(ZControlFlag::ActivateOnClick, true);
  SetFlag(ZControlFlag::CloseOnDeactivate, true);
  SetFlag(ZControlFlag::MoveOnlyOnCaption, false);
  captionType = 0;
  if (HasFlag(ZControlFlag::WindowLaidOut)) Refresh();
  controlType = kMenu;
}

int32_t ZPopupWindow::ShowAtCursor() {
  UpdateLayout();
  ZPoint at;
  if (ZNativeWindow* record = NativeRecord()) record->system.GetCursorPos(at);
  MoveToPointInWorkArea(at);
  return ShowModal();
}

namespace {

// Releases the hover path of a window and forgets its focus.
void ForgetInput(ZControl* w) {
  if (w == nullptr) return;
  w->ReleaseHover();
  if (w->hoveredChild != nullptr) {
    w->hoveredChild->ReleaseHover();
    w->hoveredChild = nullptr;
  }
  w->focusedControl = nullptr;
  w->focusPathChild = nullptr;
}

}  // namespace

void ZDetachedControl::Detach(ZControl& c, ZControl* owner, const ZString& title) {
  oldParent = c.parent;
  captionType = c.captionType;
  controlType = c.controlType;
  layout = c.placingLayout;
  layoutIndex = -1;
  if (layout != nullptr) {
    const auto& list = layout->Controls();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == &c) layoutIndex = static_cast<int32_t>(i);
    }
  }
  wasVisible = c.HasFlag(ZControlFlag::Visible);
  wasPrimaryChild = oldParent != nullptr && oldParent->primaryChild == &c;
  if (wasPrimaryChild) oldParent->SetPrimaryChild(nullptr);
  ZControl* oldWindow = oldParent != nullptr ? oldParent->window : nullptr;
  try {
    c.SetParent(nullptr);
    c.SetFlag(ZControlFlag::Visible, true);
    c.InitAsWindow(owner, title.IsEmpty() ? c.titleText : title, true, {0, 0}, {1, 1}, false);
    ForgetInput(oldWindow);
    ForgetInput(&c);
    if (rectValid) {
      // Where the last tear-out closed, not centred again.
      c.SetFlag(ZControlFlag::MoveToScreenCenter, false);
      c.position = {rect.x1, rect.y1};
      c.ResizeTo(rect.Width(), rect.Height());
      c.UpdateNativeWindowSize();
    }
    c.Refresh();
    c.SetFlag(ZControlFlag::HelpRoot, true);
    c.SetFlag(ZControlFlag::SaveSubControlState, false);
    c.OpenWindow();
  } catch (const ZException&) {
    // The record follows the control all the same.
  }
  control = &c;
  if (oldWindow != nullptr) oldWindow->Refresh();
}

void ZDetachedControl::Reattach() {
  ZControl* c = control;
  if (c == nullptr) return;
  rect = {c->position.x, c->position.y, c->position.x + c->size.x - 1,
          c->position.y + c->size.y - 1};
  rectValid = true;
  try {
    c->HideWindow();
    c->UnregisterWindow();
    ForgetInput(oldParent != nullptr ? oldParent->window : nullptr);
    ForgetInput(c);
    c->SetParent(oldParent);
    c->captionType = captionType;
    c->controlType = controlType;
    c->Refresh();
    if (layout != nullptr) {
      layout->Attach(*c);
      if (layoutIndex < static_cast<int32_t>(layout->Controls().size())) {
        layout->MoveControl(*c, layoutIndex);
      }
    } else if (wasPrimaryChild && oldParent != nullptr) {
      oldParent->SetPrimaryChild(c);
    }
    c->SetFlag(ZControlFlag::Visible, wasVisible);
    if (ZControl* w = c->window) {
      w->SetFlag(ZControlFlag::LayoutValid, false);
      w->Refresh();
    }
  } catch (const ZException&) {
    // The control is back in the tree as far as it got.
  }
  control = nullptr;
  oldParent = nullptr;
}
