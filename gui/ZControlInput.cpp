// How an input event travels through the control tree and what the base control does with it:
// pressed flags and clicks, mouse capture and hover, the keyboard focus ring, shortcuts, help
// keys and the cursor choice.

#include <algorithm>

#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "gui/ZToolButton.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"

namespace {

// Virtual keys.
constexpr uint32_t kKeyTab = 9;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;
constexpr uint32_t kKeyH = 72;
constexpr uint32_t kKeyF1 = 112;

// Cursor kinds.
constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorHand = 4;
constexpr int32_t kCursorDiagonal = 10;
constexpr int32_t kCursorVertical = 11;
constexpr int32_t kCursorHorizontal = 12;
constexpr int32_t kCursorMayDrop = 14;
constexpr int32_t kCursorNoDrop = 15;

// Click events by index.
constexpr int32_t kLeftPressClick = 3;
constexpr int32_t kFirstDoubleClick = 4;

ZNativeWindow* RecordOf(const ZControl* control) {
  return control->window != nullptr ? control->window->NativeRecord() : nullptr;
}


ZPoint Minus(ZPoint a, ZPoint b) noexcept { return {a.x - b.x, a.y - b.y}; }
ZPoint Plus(ZPoint a, ZPoint b) noexcept { return {a.x + b.x, a.y + b.y}; }

bool IsMouseEvent(int32_t type) noexcept {
  return type >= ZInputEvent::kLeftDown && type <= ZInputEvent::kMouseLeave;
}
bool IsKeyEvent(int32_t type) noexcept {
  return type >= ZInputEvent::kKeyDown && type <= ZInputEvent::kCharacter;
}

ZControl* DragSource() noexcept {
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr ? gui->dragSource : nullptr;
}

// The pressed flag of button 0 left, 1 right, 2 middle.
ZControlFlag PressedFlag(int32_t button) noexcept {
  static constexpr ZControlFlag kFlags[3] = {ZControlFlag::LeftPressed, ZControlFlag::RightPressed,
                                             ZControlFlag::MiddlePressed};
  return kFlags[button];
}

// The resize cursor of border bits 1 left, 2 right, 4 top, 8 bottom.
int32_t ResizeCursor(int32_t bits) noexcept {
  const bool horizontal = (bits & 0x03) != 0;
  const bool vertical = (bits & 0x0c) != 0;
  if (horizontal && vertical) return kCursorDiagonal;
  if (horizontal) return kCursorHorizontal;
  return vertical ? kCursorVertical : kCursorArrow;
}

ZInputEvent MakeEvent(ZControl& target, int32_t type) {
  ZInputEvent event;
  event.target = &target;
  event.type = type;
  return event;
}

}  // namespace

// --- Routing ---

int32_t ZControl::RouteEvent(ZInputEvent& event) {
  if (IsMouseEvent(event.type)) return RouteMouseEvent(event);
  int32_t result = StyleSeesEvent(event);
  if (result != 0) return result;
  if (IsKeyEvent(event.type)) {
    result = PreviewEvent(event);
    if (result != 0) return result;
    if (window != nullptr && window->focusedControl != nullptr && focusPathChild != nullptr) {
      result = focusPathChild->RouteEvent(event);
    } else {
      result = DeliverEvent(event, false);
    }
  } else {
    result = DeliverEvent(event, false);
  }
  return RouteEnd(event, result);
}

int32_t ZControl::StyleSeesEvent(ZInputEvent& event) {
  ZStyle* style = GetStyle();
  return style != nullptr ? style->OnControlEvent(*this, event) : 0;
}

int32_t ZControl::RouteMouseEvent(ZInputEvent& event) {
  const int32_t type = event.type;
  ZControl* under = FindChildAt(event.point, true);
  if (type <= ZInputEvent::kMouseWheel && event.synthesized == 0) UpdateHover(event.point, under);
  if (const int32_t consumed = StyleSeesEvent(event); consumed != 0) return consumed;
  const auto filtered = [&] {
    ZInputFilterPayload payload{nullptr, this, nullptr, event};
    inputFilterEvent.ExecuteImmediately(&payload);
    return payload.event.type == -1;
  };
  if (type != ZInputEvent::kLeftUp && filtered()) return 1;
  if (PreviewEvent(event) != 0) return 0;
  int32_t result = 0;
  if (capturedChild != nullptr) {
    result = capturedChild->RouteEvent(event);
  } else {
    bool offered = false;
    const bool holdsCapture = parent != nullptr && parent->capturedChild == this;
    if (under != nullptr && !holdsCapture) {
      const ZPoint extent = under->OccupiedSize();
      if (extent.x > 0 && extent.y > 0 && under->IsVisibleInTree()) {
        result = under->RouteEvent(event);
        offered = result == 0;
      }
    }
    if (result == 0) {
      const bool transparent = HasFlag(ZControlFlag::MouseTransparent);
      const ZPoint local = Minus(event.point, windowPosition);
      if (type == ZInputEvent::kLeftUp && DragSource() != nullptr) {
        FinishDragDrop(this, event);
      } else if (type >= ZInputEvent::kLeftUp && type <= ZInputEvent::kMiddleUp) {
        if (HasFlag(PressedFlag(type - ZInputEvent::kLeftUp)) && !transparent) {
          result = DeliverEvent(event, false);
        }
      } else {
        if (type == ZInputEvent::kMouseMove) {
          if (ZControl* source = DragSource()) {
            ZWindows& gui = *ZWindows::Instance();
            DragOver(source, ZString(gui.dragPayload), local);
          }
        }
        if (!transparent) result = DeliverEvent(event, false);
      }
      if (!offered && !transparent) UpdateCursorAt(local);
    }
  }
  if (type == ZInputEvent::kLeftUp && filtered()) return 1;
  return RouteEnd(event, result);
}

int32_t ZControl::RouteEnd(ZInputEvent& event, int32_t result) {
  if (result != 0) return result;
  const int32_t type = event.type;
  if (type == ZInputEvent::kKeyUp && shortcuts.Matches(event.keyCode, event.modifiers, false)) {
    return 1;
  }
  if (type == ZInputEvent::kKeyDown &&
      shortcuts.Trigger(ZEventQueue::Global(), this, event.keyCode, event.modifiers, event.point,
                        false)) {
    result = 1;
  }
  if (IsTopLevel()) {
    for (size_t i = 0; result == 0 && i < dialogButtons.size(); ++i) {
      result = dialogButtons[i]->OnUnhandledEvent(event);
    }
    if (result == 0) result = OnUnhandledEvent(event);
    const bool helpKey = event.keyCode == kKeyF1 ||
                         (event.keyCode == kKeyH && (event.modifiers & ZInputEvent::kCtrl) != 0);
    if (HasFlag(ZControlFlag::HelpOnF1) && type == ZInputEvent::kKeyDown && helpKey) {
      ShowHelpFor(0, FindDeepestChildAt(event.point, false));
    }
  }
  if (HasFlag(ZControlFlag::FramePart)) return result;
  if (type == ZInputEvent::kRightDown || type == ZInputEvent::kMiddleDown) return 1;
  if (type == ZInputEvent::kLeftDown && window != nullptr &&
      window->HasFlag(ZControlFlag::MoveOnlyOnCaption)) {
    return 1;
  }
  return result;
}

int32_t ZControl::SendEventTo(ZControl& target, ZInputEvent& event) {
  if (IsMouseEvent(event.type) && window != nullptr && target.window != nullptr) {
    const ZPoint from = Plus(window->position, windowPosition);
    const ZPoint to = Plus(target.window->position, target.windowPosition);
    event.point = Plus(event.point, Minus(from, to));
  }
  return target.RouteEvent(event);
}

int32_t ZControl::DeliverEvent(ZInputEvent& event, bool passToWindow) {
  BeforeEvent(event);
  int32_t result = OnEvent(event);
  AfterEvent(event);
  if (passToWindow && result == 0 && window != nullptr && window != this) {
    result = window->RouteEvent(event);
  }
  return result;
}

void ZControl::PostClick(int32_t index, ZPoint point) {
  clickEvents[index].Post(&ZEventQueue::Global(), ZClickEventPayload{nullptr, this, nullptr, point});
}

void ZControl::BeforeEvent(ZInputEvent& event) {
  const bool fromMouse = event.synthesized == 0;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (fromMouse) SetFocus();
      if (HasFlag(ZControlFlag::Clickable) && activeRect.Contains(Minus(event.point, windowPosition))) {
        PostClick(kLeftPressClick, event.point);
      }
      if (fromMouse && !HasFlag(ZControlFlag::NoCaptureOnPress)) CaptureMouse();
      SetFlag(ZControlFlag::LeftPressed, true);
      break;
    case ZInputEvent::kRightDown:
    case ZInputEvent::kMiddleDown:
      SetFocus();
      CaptureMouse();
      SetFlag(PressedFlag(event.type), true);
      break;
    case ZInputEvent::kLeftDoubleClick:
      if (fromMouse) CaptureMouse();
      SetFlag(ZControlFlag::LeftPressed, true);
      break;
    case ZInputEvent::kRightDoubleClick:
    case ZInputEvent::kMiddleDoubleClick:
      CaptureMouse();
      SetFlag(PressedFlag(event.type - ZInputEvent::kLeftDoubleClick), true);
      break;
    case ZInputEvent::kMouseEnter:
      break;
    case ZInputEvent::kFocusGained:
    case ZInputEvent::kFocusLost:
      if (!HasFlag(ZControlFlag::PassiveState)) Invalidate();
      return;
    case ZInputEvent::kActivationChanged:
      if (event.active != 0) {
        SetFlag(ZControlFlag::ActiveWindow, true);
        UpdateCursor();
      } else {
        if (focusedControl != nullptr) {
          ZInputEvent lost = MakeEvent(*focusedControl, ZInputEvent::kFocusLost);
          focusedControl->OnEvent(lost);
        }
        SetFlag(ZControlFlag::ActiveWindow, false);
      }
      Invalidate();
      return;
    default:
      return;
  }
  if (HasFlag(ZControlFlag::RepaintOnMouseState) && !HasFlag(ZControlFlag::PassiveState)) {
    Invalidate();
  }
}

void ZControl::AfterEvent(ZInputEvent& event) {
  const int32_t type = event.type;
  const bool repaint = HasFlag(ZControlFlag::RepaintOnMouseState) &&
                       !HasFlag(ZControlFlag::PassiveState);
  const bool inside = activeRect.Contains(Minus(event.point, windowPosition));
  if (type >= ZInputEvent::kLeftUp && type <= ZInputEvent::kMiddleUp) {
    const int32_t button = type - ZInputEvent::kLeftUp;
    SetFlag(PressedFlag(button), false);
    ReleaseCaptureUpward();
    if (repaint) Invalidate();
    if (inside) PostClick(button, event.point);
  } else if (type >= ZInputEvent::kLeftDoubleClick && type <= ZInputEvent::kMiddleDoubleClick) {
    if (inside) PostClick(kFirstDoubleClick + type - ZInputEvent::kLeftDoubleClick, event.point);
  } else if (type == ZInputEvent::kMouseLeave) {
    SetFlag(ZControlFlag::LeftPressed, false);
    SetFlag(ZControlFlag::MiddlePressed, false);
    SetFlag(ZControlFlag::RightPressed, false);
    if (repaint) Invalidate();
  }
}

int32_t ZControl::PreviewEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kRightDown:
    case ZInputEvent::kMiddleDown:
      // A press forgets a drag without telling anybody.
      if (ZWindows* gui = ZWindows::Instance()) gui->dragSource = nullptr;
      return 0;
    case ZInputEvent::kMouseMove:
      return IsTopLevel() ? ContinueFrameDrag(event) : 0;
    case ZInputEvent::kLeftUp:
      return IsTopLevel() ? EndFrameDrag(event) : 0;
    case ZInputEvent::kKeyDown:
      UpdateCursor();
      return shortcuts.Trigger(ZEventQueue::Global(), this, event.keyCode, event.modifiers,
                               event.point, true)
                 ? 1
                 : 0;
    case ZInputEvent::kKeyUp:
      UpdateCursor();
      return shortcuts.Matches(event.keyCode, event.modifiers, true) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t ZControl::OnEvent(ZInputEvent& event) {
  switch (event.type) {
    case ZInputEvent::kRightUp:
      if (IsTopLevel() || helpText.IsEmpty() || clickEvents[1].ListenerCount() != 0) return 0;
      if (ZHelpHooks* hooks = ZHelpHooks::Installed()) {
        const int32_t command =
            hooks->RunHelpMenu(*this, ZString(ZHelpHooks::kMenuCaption),
                               ZString(ZHelpHooks::kMenuHint), ZHelpHooks::kMenuIcon,
                               ZHelpHooks::kMenuCommand);
        if (command == ZHelpHooks::kMenuCommand) ShowHelpFor(0, this);
      }
      return 1;
    case ZInputEvent::kKeyDown:
      switch (event.keyCode) {
        case kKeyTab:
          if ((event.modifiers & ZInputEvent::kShift) != 0) {
            FocusPrevious();
          } else {
            FocusNext();
          }
          return 1;
        case kKeyEscape:
          if (ZControl* source = DragSource()) {
            ZWindows& gui = *ZWindows::Instance();
            gui.dragSource = nullptr;
            source->DragFinished(this, ZString(gui.dragPayload), {0, 0}, false);
            return 1;
          }
          if (window == nullptr || !window->HasFlag(ZControlFlag::CloseOnEscape)) return 0;
          if (window->OnCloseRequest()) window->Close();
          return 1;
        case kKeyLeft:
        case kKeyUp:
          FocusPrevious();
          return 1;
        case kKeyRight:
        case kKeyDown:
          FocusNext();
          return 1;
        default:
          return 0;
      }
    case ZInputEvent::kKeyUp:
      switch (event.keyCode) {
        case kKeyTab:
        case kKeyLeft:
        case kKeyUp:
        case kKeyRight:
        case kKeyDown:
          return 1;
        case kKeyEscape:
          return window != nullptr && window->HasFlag(ZControlFlag::CloseOnEscape) ? 1 : 0;
        default:
          return 0;
      }
    case ZInputEvent::kActivationChanged:
      if (event.active == 0 && HasFlag(ZControlFlag::CloseOnDeactivate) &&
          HasFlag(ZControlFlag::ModalWindow) && FindModalOwnedWindow() == nullptr) {
        if (ZNativeWindow* record = NativeRecord()) record->system.PostEndModal(*this, ZWindowSystem::kCancelledResult);
      }
      for (ZControl* child : children) child->OnEvent(event);
      return 0;
    default:
      return 0;
  }
}

void ZControl::ShowHelpFor(int32_t mode, ZControl* control) {
  if (window == nullptr) return;
  ShowHelpPopup(window->context, mode, control);
}

// --- Hit tests ---

namespace {

// Whether a hit test at the window point finds the control.
bool IsHit(const ZControl& c, ZPoint point, bool usable) {
  if (!c.HasFlag(ZControlFlag::Visible) || c.HasFlag(ZControlFlag::MouseTransparent)) return false;
  if (!c.visibleRect.Contains(Minus(point, c.windowPosition))) return false;
  return !usable || (c.HasFlag(ZControlFlag::HitTestable) && c.IsEnabledInTree());
}

}  // namespace

ZControl* ZControl::FindChildAt(ZPoint point, bool usable) const {
  for (ZControl* child : children) {
    if (IsHit(*child, point, usable)) return child;
  }
  return nullptr;
}

ZControl* ZControl::FindDeepestChildAt(ZPoint point, bool usable) {
  ZControl* deepest = this;
  while (ZControl* next = deepest->FindChildAt(point, usable)) deepest = next;
  return deepest;
}

ZWindowClient* ZControl::FindDeepestChildAt(ZPoint point) {
  return FindDeepestChildAt(point, false);
}

ZControl* ZControl::FindNextSiblingAt(ZPoint point, bool usable) const {
  if (parent == nullptr) return nullptr;
  const auto& siblings = parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return nullptr;
  for (++it; it != siblings.end(); ++it) {
    if (IsHit(**it, point, usable)) return *it;
  }
  return nullptr;
}

// --- Focus ---

bool ZControl::CanTakeFocus() const {
  if (!HasFlag(ZControlFlag::TabStop) || !HasFlag(ZControlFlag::HitTestable) ||
      !IsEnabledInTree()) {
    return false;
  }
  const ZPoint extent = OccupiedSize();
  if (extent.x > 0 && extent.y > 0 && IsVisibleInTree()) return true;
  // A window not on screen yet can still take focus.
  ZNativeWindow* record = RecordOf(this);
  return record == nullptr || !record->system.IsVisible(*window);
}

void ZControl::SetFocus() {
  if (IsTopLevel()) ActivateWindow();
  if (window == nullptr || window->focusedControl == this || !CanTakeFocus()) return;
  ZControl* previous = window->focusedControl;
  window->focusedControl = this;
  focusPathChild = nullptr;
  for (ZControl* c = this; c->parent != nullptr; c = c->parent) c->parent->focusPathChild = c;
  if (previous != nullptr) {
    ZInputEvent lost = MakeEvent(*previous, ZInputEvent::kFocusLost);
    previous->RouteEvent(lost);
  }
  ZInputEvent gained = MakeEvent(*this, ZInputEvent::kFocusGained);
  RouteEvent(gained);
}

void ZControl::FocusAlongRing(bool forward) {
  // A ring never has more links than the window has controls; a broken one stops the walk.
  int32_t steps = window != nullptr ? window->CountDescendants() + 1 : 1;
  for (ZControl* c = forward ? nextInFocusOrder : previousInFocusOrder; c != nullptr && steps > 0;
       c = forward ? c->nextInFocusOrder : c->previousInFocusOrder, --steps) {
    if (c == this || c->CanTakeFocus()) {
      c->SetFocus();
      return;
    }
  }
}

void ZControl::FocusNext() { FocusAlongRing(true); }

void ZControl::FocusPrevious() { FocusAlongRing(false); }

void ZControl::BuildFocusOrder() {
  ZControl* last = this;
  const auto link = [&last](auto&& self, ZControl* control) -> void {
    for (ZControl* child : control->children) {
      last->nextInFocusOrder = child;
      child->previousInFocusOrder = last;
      last = child;
      self(self, child);
    }
  };
  link(link, this);
  last->nextInFocusOrder = this;
  previousInFocusOrder = last;
}

void ZControl::SetEnabled(bool enabled) {
  if (HasFlag(ZControlFlag::Enabled) == enabled) return;
  SetFlag(ZControlFlag::Enabled, enabled);
  Invalidate();
  if (attachedLabel != nullptr) attachedLabel->SetEnabled(enabled);
  if (enabled || window == nullptr || window->focusedControl == nullptr) return;
  bool holdsFocus = false;
  for (const ZControl* f = window->focusedControl; f != nullptr && !holdsFocus; f = f->parent) {
    holdsFocus = f == this;
  }
  // Coming back round to this control (which cannot take it now) leaves the focus where it is.
  if (holdsFocus) FocusNext();
}

void ZControl::SetToolButtonsEnabled(bool enabled) {
  toolButtonsEnabled = enabled;
  for (const auto& button : subObjects) {
    if (button->frameButton != nullptr) button->frameButton->SetEnabled(button->IsFrameButtonEnabled());
  }
}

void ZControl::ResetInputState() {
  if (hoveredChild != nullptr) hoveredChild->ReleaseHover();
  ReleaseHover();
  hoveredChild = focusedControl = focusPathChild = nullptr;
}

// --- Capture and hover ---

void ZControl::CaptureMouse() {
  capturedChild = nullptr;
  for (ZControl* c = this; c->parent != nullptr; c = c->parent) {
    ZControl* up = c->parent;
    up->capturedChild = c;
    if (up->hoveredChild != c) {
      if (up->hoveredChild != nullptr) up->hoveredChild->ReleaseHover();
      up->hoveredChild = c;
    }
  }
  if (ZNativeWindow* record = RecordOf(this)) record->system.SetCapture(*window, true);
}

void ZControl::ReleaseCaptureUpward() noexcept {
  for (ZControl* up = parent; up != nullptr; up = up->parent) up->capturedChild = nullptr;
  if (ZNativeWindow* record = RecordOf(this)) record->system.SetCapture(*window, false);
}

void ZControl::UpdateHover(ZPoint point, ZControl* childUnderPoint) {
  if (capturedChild != nullptr || HasFlag(ZControlFlag::MouseCaptured) ||
      (parent != nullptr && parent->capturedChild == this)) {
    return;
  }
  ZControl* child = childUnderPoint != nullptr ? childUnderPoint : FindChildAt(point, true);
  if (child != hoveredChild) {
    if (hoveredChild != nullptr) hoveredChild->ReleaseHover();
    hoveredChild = child;
  }
  int32_t version = ZWindowSystem::kVersion;
  if (ZNativeWindow* record = RecordOf(this)) record->system.GetVersion(version);
  if ((version & 1) != 0) {
    // The window system reports the mouse leaving by itself.
    if (!HasFlag(ZControlFlag::Hovered)) MouseEnter();
  } else if (visibleRect.Contains(Minus(point, windowPosition))) {
    if (!HasFlag(ZControlFlag::Hovered)) MouseEnter();
  } else if (HasFlag(ZControlFlag::Hovered)) {
    ReleaseHover();
  }
}

// Enter and leave concern the control itself: routed down the tree, they would reach children
// whose own hover is not changing.
void ZControl::MouseEnter() {
  SetFlag(ZControlFlag::Hovered, true);
  if (parent != nullptr) parent->hoveredChild = this;
  ZInputEvent enter = MakeEvent(*this, ZInputEvent::kMouseEnter);
  enter.point = GetCursorPosition();
  enter.modifiers = GetModifierKeys();
  DeliverEvent(enter, false);
  ZNativeWindow* record = IsTopLevel() ? NativeRecord() : nullptr;
  if (record != nullptr) record->system.TrackMouseLeave(*this, true);
}

void ZControl::ReleaseHover() {
  ZNativeWindow* record = IsTopLevel() ? NativeRecord() : nullptr;
  if (record != nullptr) record->system.TrackMouseLeave(*this, false);
  if (hoveredChild != nullptr) hoveredChild->ReleaseHover();
  hoveredChild = nullptr;
  SetFlag(ZControlFlag::Hovered, false);
  capturedChild = nullptr;
  if (parent != nullptr) parent->hoveredChild = nullptr;
  ZInputEvent leave = MakeEvent(*this, ZInputEvent::kMouseLeave);
  leave.point = GetCursorPosition();
  leave.modifiers = GetModifierKeys();
  DeliverEvent(leave, false);
}

void ZControl::ReleaseHoverTree() {
  std::vector<ZControl*> path;
  for (ZControl* c = this; c != nullptr; c = c->capturedChild) path.push_back(c);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    for (ZControl* c = *it; c != nullptr;) {
      ZControl* next = c->hoveredChild;
      c->SetFlag(ZControlFlag::Hovered, false);
      c->capturedChild = c->hoveredChild = nullptr;
      c = next;
    }
  }
  ZInputEvent leave = MakeEvent(*this, ZInputEvent::kMouseLeave);
  leave.point = GetCursorPosition();
  leave.modifiers = GetModifierKeys();
  // Routed: the control under the mouse, whose press the lost capture ended, hears it too.
  RouteEvent(leave);
  UpdateHover(GetCursorPosition(), nullptr);
}

// --- Cursor ---

int32_t ZControl::HitTestBorder(ZPoint point) {
  const bool resizableX = HasFlag(ZControlFlag::ResizableX);
  const bool resizableY = HasFlag(ZControlFlag::ResizableY);
  if (IsCollapsed() || (!resizableX && !resizableY)) return 0;
  if (ZNativeWindow* record = NativeRecord(); record != nullptr && record->maximized) return 0;
  int32_t grab = ZStyleServices::ScaleX(*this, GetResizeBorderWidth());
  const ZPoint extent = OccupiedSize();
  const int32_t fromVertical = std::min(point.x, extent.x - point.x);
  const int32_t fromHorizontal = std::min(point.y, extent.y - point.y);
  // Corners have the full grab width, plain edges a quarter of it.
  if (fromVertical > grab || fromHorizontal > grab) grab /= 4;
  const bool embedded = HasFlag(ZControlFlag::Embedded);
  int32_t code = 0;
  if (resizableX) {
    if (point.x > extent.x - grab) {
      code |= 0x02;
    } else if (!embedded && point.x < grab) {
      code |= 0x01;
    }
  }
  if (resizableY) {
    if (point.y > extent.y - grab) {
      code |= 0x08;
    } else if (!embedded && point.y < grab) {
      code |= 0x04;
    }
  }
  if (code != 0 && FindChildAt(Plus(point, windowPosition), true) != nullptr) return 0;
  return code;
}

int32_t ZControl::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  if (IsTopLevel()) return ResizeCursor(HitTestBorder(point));
  if (HasFlag(ZControlFlag::Clickable)) return kCursorHand;
  if (HasFlag(ZControlFlag::PassiveState) && parent != nullptr) {
    return parent->GetCursorAt(Minus(Plus(point, windowPosition), parent->windowPosition), custom);
  }
  return kCursorArrow;
}

void ZControl::UpdateCursorAt(ZPoint point) {
  ZNativeWindow* record = RecordOf(this);
  if (record == nullptr) return;
  ZWindows* gui = ZWindows::Instance();
  ZCursorImage* custom = nullptr;
  int32_t kind = kCursorArrow;
  const bool hostKeepsKeys = !record->system.Settings().enablePluginKeyboardInput &&
                             window->HasFlag(ZControlFlag::InactiveMouseInput);
  if (gui != nullptr && gui->dragSource != nullptr) {
    kind = DragOver(gui->dragSource, ZString(gui->dragPayload), point) ? kCursorMayDrop
                                                                       : kCursorNoDrop;
  } else if (gui != nullptr && gui->GetCursorOverride() != -1) {
    kind = gui->GetCursorOverride();
  } else if (window->HasFlag(ZControlFlag::ActiveWindow) || hostKeepsKeys) {
    const ZPoint inWindow = Plus(point, windowPosition);
    kind = -1;
    for (ZControl* c = this; c != nullptr && kind == -1 && custom == nullptr;
         c = c->FindNextSiblingAt(inWindow, true)) {
      kind = c->GetCursorAt(Minus(inWindow, c->windowPosition), &custom);
    }
    if (kind == -1) kind = kCursorArrow;
  }
  ZStyle* style = custom == nullptr ? GetStyle() : nullptr;
  if (style != nullptr) custom = style->GetStdCursor(kind >= 0 && kind < ZStyle::kCursorCount ? kind : 0);
  record->system.SetCursor(*window, custom, kind);
}

void ZControl::UpdateCursor() {
  ZNativeWindow* record = RecordOf(this);
  const ZPoint point = GetCursorPosition();
  if (visibleRect.Contains(Minus(point, windowPosition))) {
    ZControl* under = FindDeepestChildAt(point, true);
    under->UpdateCursorAt(Minus(point, under->windowPosition));
  } else if (record == nullptr) {
    return;
  } else if (window->frameDragKind != 0) {
    record->system.SetCursor(*window, nullptr, ResizeCursor(window->frameDragKind));
  } else {
    record->system.ResetCursor(*window);
  }
}

uint8_t ZControl::GetModifierKeys() const {
  uint8_t state = 0;
  if (ZNativeWindow* record = RecordOf(this)) record->system.GetMouseAndModifierState(state);
  return state;
}

ZPoint ZControl::GetCursorPosition() const {
  ZPoint point;
  if (ZNativeWindow* record = RecordOf(this)) record->system.GetCursorPosInWindow(point, *window);
  return point;
}

ZPoint ZControl::GetCursorScreenPosition() const {
  ZPoint point;
  if (ZNativeWindow* record = RecordOf(this)) record->system.GetCursorPos(point);
  return point;
}

ZPoint ZControl::GetCursorPositionInControl() const {
  if (RecordOf(this) == nullptr) return {};
  return Minus(GetCursorPosition(), windowPosition);
}

ZPoint ZControl::WarpCursor(ZPoint point, ZPoint fallback, bool keepCursor) {
  ZWindows* gui = ZWindows::Instance();
  if (keepCursor || (gui != nullptr && gui->settings.tabletMode)) return fallback;
  ZNativeWindow* record = RecordOf(this);
  if (record == nullptr) return fallback;
  return record->system.SetCursorPos(*window, Plus(windowPosition, point)) ? point : fallback;
}

// ModalWindow is set for windows shown without a modal loop too; those (ModelessShown) hold no
// input of their owners.
ZControl* ZControl::FindModalOwnedWindow() const {
  for (ZControl* owned : ownedWindows) {
    const ZPoint extent = owned->OccupiedSize();
    if (owned->HasFlag(ZControlFlag::ModalWindow) && !owned->HasFlag(ZControlFlag::ModelessShown) &&
        owned->HasFlag(ZControlFlag::Visible) && extent.x > 0 && extent.y > 0) {
      return owned;
    }
    if (ZControl* deeper = owned->FindModalOwnedWindow()) return deeper;
  }
  return nullptr;
}
