// Top-level windows: becoming one, owners and host parents, showing modelessly and modally,
// hiding, sizes kept on the screen and popups placed next to a control or at the cursor.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZPopupGuard.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "gui/ZWindowPainter.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindowSystemFor.h"
#include "gui/ZWindows.h"
#include "gui/ZWindowsModule.h"

namespace {

ZWindowSystem& SystemFor(const ZControl& control, const ZControl* owner = nullptr) {
  if (ZNativeWindow* record = control.NativeRecord()) return record->system;
  if (ZWindowSystem* system = FindWindowSystemFor(owner)) return *system;
  throw ZException(ZString(), "No window system is available for windows.",
                   ZException::kServiceNotOffered);
}

// The window of o that may own windows: a native one that does not create windows itself.
ZControl* OwnerWindowOf(ZControl* o) {
  if (o == nullptr || o->window == nullptr) return nullptr;
  ZControl* w = o->window;
  return w->HasFlag(ZControlFlag::HasNativeWindow) && !w->HasFlag(ZControlFlag::CreatesWindows)
             ? w
             : nullptr;
}

// Steps shared by InitAsWindow and MakeNativeWindow: the window flags and the control type.
void TakeWindowFlags(ZControl& c) {
  c.SetFlag(ZControlFlag::MovableByDrag, true);
  if (c.HasFlag(ZControlFlag::DetectResizable)) {
    c.SetFlag(ZControlFlag::ResizableX, true);
    c.SetFlag(ZControlFlag::ResizableY, true);
  }
  c.SetFlag(ZControlFlag::TabStop, false);
  c.SetFlag(ZControlFlag::ModalWindow, false);
  if (c.controlType != ZControl::kEmpty && c.controlType != ZControl::kNoBackground &&
      c.controlType != ZControl::kMenu) {
    c.controlType = ZControl::kWindow;
  }
}

void CreateNative(ZControl& c, bool showInTaskbar, bool embedded,
                  const ZControl* owner = nullptr) {
  c.size = {std::max(c.size.x, 16), std::max(c.size.y, 16)};
  // A menu's window has no window-manager decoration or placement.
  SystemFor(c, owner).CreateNativeWindow(c, c.titleText, showInTaskbar, c.position, c.size, embedded,
                                  c.controlType == ZControl::kMenu);
  c.SetFlag(ZControlFlag::InactiveMouseInput, embedded);
  if (c.painter == nullptr) c.painter = std::make_unique<ZWindowPainter>(true);
}

void AddToOpenWindows(ZControl& c) {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return;
  const auto& open = gui->OpenWindows();
  if (std::find(open.begin(), open.end(), &c) == open.end()) gui->AddOpenWindow(c);
}

// Puts a flag back when the scope ends, also by an exception.
class FlagScope {
 public:
  FlagScope(ZControl& control, ZControlFlag flag, bool value)
      : control_(control), flag_(flag), was_(control.HasFlag(flag)) {
    control.SetFlag(flag, value);
  }
  ~FlagScope() { control_.SetFlag(flag_, was_); }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  ZControl& control_;
  ZControlFlag flag_;
  bool was_;
};

// The top-left corner that keeps a box of the extent inside the area, as far as it fits.
ZPoint KeepInside(ZPoint at, ZPoint extent, const ZRect& area) {
  return {std::max(area.x1, std::min(at.x, area.x2 - extent.x + 1)),
          std::max(area.y1, std::min(at.y, area.y2 - extent.y + 1))};
}

}  // namespace

ZWindowSystem* FindWindowSystemFor(const ZControl* owner) noexcept {
  ZWindows* gui = ZWindows::Instance();
  if (gui != nullptr && gui->HasWindowSystem()) return &gui->System();
  const ZControl* ownerWindow = owner != nullptr ? owner->window : nullptr;
  ZNativeWindow* record = ownerWindow != nullptr ? ownerWindow->NativeRecord() : nullptr;
  return record != nullptr ? &record->system : nullptr;
}

void ZControl::InitAsWindow(ZControl* owner, const ZString& title, bool showInTaskbar, ZPoint at,
                            ZPoint extent, bool embedded) {
  ZControl* ownerWindowFound = OwnerWindowOf(owner);
  if (ownerWindowFound != nullptr && ownerWindowFound->ownStyle != nullptr) {
    SetOwnStyle(&ownerWindowFound->ownStyle->ForWindow(*this));
  }
  // A window opened over a module's window is that module's: it paints with the module's style
  // and ticks with its GUI.
  if (context == nullptr && ownerWindowFound != nullptr) context = ownerWindowFound->context;
  window = this;
  TakeWindowFlags(*this);
  if (captionType == 0) captionType = 3;
  if (at.x > 0 || at.y > 0) {
    position = at;
    if (extent.x > 1) {
      size = {std::max(ZStyleServices::ScaleX(*this, extent.x), 1),
              std::max(ZStyleServices::ScaleY(*this, extent.y), 1)};
    }
  }
  titleText = title;
  CreateNative(*this, showInTaskbar, embedded, owner);
  ownerWindow = nullptr;
  SetFlag(ZControlFlag::HasNativeWindow, true);
  SetOwnerWindow(ownerWindowFound);
  SetFlag(ZControlFlag::Visible, false);
  AddToOpenWindows(*this);
}

bool ZControl::MakeNativeWindow(bool showInTaskbar, bool embedded) {
  if (HasFlag(ZControlFlag::HasNativeWindow)) return false;
  TakeWindowFlags(*this);
  CreateNative(*this, showInTaskbar, embedded);
  SetFlag(ZControlFlag::HasNativeWindow, true);
  SetFlag(ZControlFlag::Visible, false);
  AddToOpenWindows(*this);
  return true;
}

void ZControl::SetOwnerWindow(ZControl* owner) {
  ZControl* newOwner = owner != nullptr ? owner->window : nullptr;
  if (newOwner == ownerWindow) return;
  if (ownerWindow != nullptr) {
    auto& list = ownerWindow->ownedWindows;
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
  }
  ownerWindow = newOwner;
  ZWindows* gui = ZWindows::Instance();
  if (newOwner != nullptr) {
    // An owner outside a GUI module (an embedded editor) is open when it has its native window.
    const bool listed = gui != nullptr && std::find(gui->OpenWindows().begin(),
                                                    gui->OpenWindows().end(),
                                                    newOwner) != gui->OpenWindows().end();
    if (listed || newOwner->HasFlag(ZControlFlag::HasNativeWindow)) {
      newOwner->ownedWindows.push_back(this);
    }
  }
  InheritStyleFrom(newOwner);
  if (ZNativeWindow* record = NativeRecord()) {
    record->system.SetOwner(*this, newOwner, HasFlag(ZControlFlag::ChildOfOwner));
  }
}

void ZControl::SetNativeParent(platform::WindowHandle handle) {
  if (ZNativeWindow* record = NativeRecord()) record->system.SetNativeParent(*this, handle);
  SetFlag(ZControlFlag::Embedded, handle != 0);
}

bool ZControl::ShowWindow() {
  SetFlag(ZControlFlag::ModalWindow, true);
  SetFlag(ZControlFlag::ModelessShown, true);
  modalResult = 0;
  const FlagScope noClose(*this, ZControlFlag::CloseOnDeactivate, false);
  return OpenWindow();
}

int32_t ZControl::ShowModal() {
  ZNativeWindow* record = IsTopLevel() ? NativeRecord() : nullptr;
  if (record == nullptr) return 2;
  // The exclusive window comes back however the run ends.
  const ZPopupGuard exclusive(context);
  SetFlag(ZControlFlag::ModalWindow, true);
  SetFlag(ZControlFlag::ModelessShown, false);
  modalResult = 0;
  {
    const FlagScope noClose(*this, ZControlFlag::CloseOnDeactivate, false);
    OpenWindow();
  }
  record->system.RunModalLoop(*this);
  SetFlag(ZControlFlag::Open, false);
  SetFlag(ZControlFlag::ModalWindow, false);
  HideWindow();
  if (ownerWindow != nullptr) {
    ownerWindow->modalResult = 0;
    ownerWindow->ActivateWindow();
  }
  return modalResult;
}

void ZControl::HideWindow() {
  ZNativeWindow* record = NativeRecord();
  if (record == nullptr) return;
  SetFlag(ZControlFlag::ModalWindow, false);
  if (IsTopLevel() && HasFlag(ZControlFlag::AutoSaveState) &&
      (!HasFlag(ZControlFlag::NoSaveOnCancel) || modalResult == 0 || modalResult == 1)) {
    SaveControlState();
  }
  // A copy: a hidden owned window may leave the list.
  const std::vector<ZControl*> owned = ownedWindows;
  for (ZControl* w : owned) w->HideWindow();
  capturedChild = nullptr;
  ReleaseCaptureUpward();
  record->system.Hide(*this);
  SetFlag(ZControlFlag::Visible, false);
  NotifyHidden();
}

void ZControl::NotifyHidden() {
  ZInputEvent hidden;
  hidden.target = window;
  hidden.type = ZInputEvent::kWindowHidden;
  RouteEvent(hidden);
  const std::vector<ZControl*> kids = children;
  for (ZControl* child : kids) {
    if (child->HasFlag(ZControlFlag::Visible)) child->NotifyHidden();
  }
}

void ZControl::SetFixedSize(int32_t width, int32_t height) {
  SetFlag(ZControlFlag::AutoWidth, false);
  SetFlag(ZControlFlag::AutoHeight, false);
  SetFlag(ZControlFlag::FixedMinimalSize, true);
  SetFlag(ZControlFlag::ResizableX, false);
  SetFlag(ZControlFlag::ResizableY, false);
  SetFlag(ZControlFlag::DetectResizable, false);
  SetSize(width, height);
  minimalSize = {width, height};
}

ZPoint ZControl::GetScreenSize() {
  ZWindowSystem& system = SystemFor(*this);
  ZRect area;
  double scale = system.GetDefaultScaleFactor();
  if (window != nullptr && window->NativeRecord() != nullptr) {
    system.GetWorkArea(area, *window);
    scale = system.GetScaleFactor(*window);
  } else {
    system.GetWorkAreaAt(area, nullptr);
  }
  return {static_cast<int32_t>(std::nearbyint(area.Width() / scale)),
          static_cast<int32_t>(std::nearbyint(area.Height() / scale))};
}

void ZControl::MoveToPointInWorkArea(ZPoint point) {
  ZWindowSystem& system = SystemFor(*this);
  ZRect area;
  system.GetWorkAreaAt(area, &point);
  const ZPoint extent = OccupiedSize();
  ZPoint at = point;
  if (at.x + extent.x - 1 > area.x2) at.x -= at.x + extent.x - 1 - area.x2;
  if (at.y + extent.y - 1 > area.y2) at.y -= at.y + extent.y - 1 - area.y2;
  at = {std::max(at.x, area.x1), std::max(at.y, area.y1)};
  if (NativeRecord() != nullptr) system.SetPosition(*this, at);
}

void ZControl::PopupAt(ZControl& reference, bool below) {
  SetFlag(ZControlFlag::MoveToScreenCenter, false);
  SetFlag(ZControlFlag::SaveWindowPos, false);
  UpdateLayout();
  SetFlag(ZControlFlag::LayoutValid, true);
  ZWindowSystem& system = SystemFor(*this);
  ZControl* refWindow = reference.window;
  const bool refNative = refWindow != nullptr && refWindow->NativeRecord() != nullptr;
  ZPoint origin;
  if (refNative) {
    ZPoint screen;
    ZPoint inWindow;
    system.GetCursorPos(screen);
    system.GetCursorPosInWindow(inWindow, *refWindow);
    origin = {screen.x - inWindow.x, screen.y - inWindow.y};
  }
  const ZPoint refExtent = reference.OccupiedSize();
  const ZPoint extent = OccupiedSize();
  ZPoint at{origin.x + reference.windowPosition.x + refExtent.x / 2 - extent.x / 2,
            origin.y + reference.windowPosition.y + (below ? refExtent.y : 0)};
  ZRect area;
  if (refNative) {
    system.GetWorkArea(area, *refWindow);
  } else {
    system.GetWorkAreaAt(area, nullptr);
  }
  position = KeepInside(at, extent, area);
  ResizeTo(size.x, size.y);
  UpdateNativeWindowSize();
}

bool ZControl::IsFreeWindow() const {
  for (const ZControl* w = window; w != nullptr; w = w->ownerWindow) {
    if (w->HasFlag(ZControlFlag::Embedded)) return false;
    if (!w->HasFlag(ZControlFlag::ModalWindow)) return true;
  }
  return true;
}

ZControl* ZControl::GuiRoot() const noexcept {
  const ZControl* w = window != nullptr ? window : this;
  return w->context != nullptr ? w->context->RootControl() : nullptr;
}

bool ZControl::ShowsCollapseButton() const noexcept {
  return HasFlag(ZControlFlag::Collapsable) && (titleOptions & 0x10) != 0;
}
