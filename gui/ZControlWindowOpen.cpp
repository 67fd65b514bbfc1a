// Opening, activating and closing windows, and ending modal runs.

#include <algorithm>
#include <vector>

#include "gui/ZBusyCursor.h"
#include "gui/ZControl.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

namespace {

// Runs a modal loop now (ModalWindow without ModelessShown).
bool RunsModalLoop(const ZControl& w) {
  return w.HasFlag(ZControlFlag::ModalWindow) && !w.HasFlag(ZControlFlag::ModelessShown);
}

}  // namespace

bool ZControl::OpenWindow() {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return false;
  ZWindowSystem& system = record->system;
  SetFlag(ZControlFlag::Open, true);
  SetFlag(ZControlFlag::Visible, true);
  {
    struct LaidOut {
      ZControl& w;
      bool was;
      ~LaidOut() { w.SetFlag(ZControlFlag::WindowLaidOut, was); }
    } laidOut{*this, HasFlag(ZControlFlag::WindowLaidOut)};
    SetFlag(ZControlFlag::WindowLaidOut, false);
    ZRect rect;
    system.GetRect(rect, *this);
    position = {rect.x1, rect.y1};
  }
  if (!HasFlag(ZControlFlag::WindowLaidOut)) {
    UpdateWindow();
  } else {
    Refresh();
  }
  if (focusedControl == nullptr) {
    ZControl* c = this;
    do {
      if (c->CanTakeFocus()) {
        c->SetFocus();
        break;
      }
      c = c->nextInFocusOrder;
    } while (c != nullptr && c != this);
  }
  system.ShowNormal(*this);
  const std::vector<ZControl*> owned = ownedWindows;
  for (ZControl* w : owned) {
    if (w->HasFlag(ZControlFlag::Open)) w->OpenWindow();
  }
  ActivateWindow();
  return true;
}

void ZControl::ActivateWindow() {
  if (!IsTopLevel()) {
    if (window != nullptr) window->ActivateWindow();
    return;
  }
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  ZWindowSystem& system = record->system;
  if (ownerWindow != nullptr) {
    ZInputEvent inactive = ZInputEvent::ActivationChange(ownerWindow, false, this);
    ownerWindow->RouteEvent(inactive);
    ownerWindow->ReleaseHover();
  }
  ReleaseHover();
  if (context != nullptr && context->exclusiveWindow != nullptr &&
      context->exclusiveWindow != this) {
    system.Activate(*context->exclusiveWindow);
    return;
  }
  if (context == nullptr || context->exclusiveWindow == nullptr) {
    ZControl* modal = DeepestModalWindow();
    if (modal != nullptr && modal != this) {
      system.Activate(*modal);
      return;
    }
  }
  system.Activate(*this);
  ZInputEvent activated;
  activated.target = this;
  activated.type = ZInputEvent::kWindowActivated;
  OnEvent(activated);
  SetFlag(ZControlFlag::ActiveWindow, true);
}

bool ZControl::OnCloseRequest() {
  if (!HasFlag(ZControlFlag::ApplicationWindow)) return true;
  ZMessageBoxes* boxes = ZMessageBoxes::Installed();
  return boxes == nullptr ||
         boxes->AskQuestion(this, ZString("Are you sure you want to close the application?"));
}

void ZControl::Close() {
  if (!IsTopLevel()) {
    if (window != nullptr) window->Close();
    return;
  }
  const std::vector<ZControl*> owned = ownedWindows;
  for (ZControl* w : owned) w->Close();
  ZNativeWindow* record = NativeRecord();
  if (RunsModalLoop(*this)) {
    if (record != nullptr) record->system.PostEndModal(*this, ZWindowSystem::kCancelledResult);
    return;
  }
  if (HasFlag(ZControlFlag::ModalWindow) && record != nullptr) modalResult = 2;
  CloseWindowTree();
}

void ZControl::EndModal(int32_t result) {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  if (RunsModalLoop(*this)) {
    record->system.PostEndModal(*this, result);
    return;
  }
  modalResult = result;
  CloseWindowTree();
}

void ZControl::CloseWindowTree() {
  const std::vector<ZControl*> owned = ownedWindows;
  for (ZControl* w : owned) w->CloseWindowTree();
  if (!HasFlag(ZControlFlag::Visible)) return;
  HideWindow();
  SetFlag(ZControlFlag::Open, false);
  if (ownerWindow != nullptr) ownerWindow->ActivateWindow();
  if (ZWindows* gui = ZWindows::Instance()) gui->OnWindowHidden();
  PostDeferredEvent();
}

void ZControl::UnregisterWindow() {
  if (!HasFlag(ZControlFlag::HasNativeWindow)) return;
  SetFlag(ZControlFlag::HasNativeWindow, false);
  if (ZWindows* gui = ZWindows::Instance()) gui->RemoveOpenWindow(*this);
  if (ownerWindow != nullptr) {
    auto& list = ownerWindow->ownedWindows;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
    ownerWindow = nullptr;
  }
  // Dropping the record destroys the native window.
  SetNativeRecord(nullptr);
}

bool ZControl::IsOnScreen() {
  ZNativeWindow* record = NativeRecord();
  return record != nullptr && record->system.IsVisible(*this);
}

bool ZControl::TakeScreenshot(ZBitmap& bitmap) {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return false;
  const ZBusyCursor busy;
  return record->system.GetScreenShot(*this, bitmap);
}
