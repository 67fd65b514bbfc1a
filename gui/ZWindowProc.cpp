// The window procedure of ZWindowSystem: what a native event means to the window's controls.
// These rules are the same for every backend.

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"
#include "gui/ZWindowSystem.h"

using platform::NativeEvent;
using platform::NativeEventKind;

namespace {

// Turns the cursor-warping permission off for one touch event.
class ScopedFlagOff {
 public:
  explicit ScopedFlagOff(bool& flag) : flag_(flag) { flag_ = false; }
  ~ScopedFlagOff() { flag_ = true; }
  ScopedFlagOff(const ScopedFlagOff&) = delete;
  ScopedFlagOff& operator=(const ScopedFlagOff&) = delete;

 private:
  bool& flag_;
};

// Absolute paths come back with '/' for the backslash, so a doubled backslash is a doubled '/'.
ZString SingleSeparators(const ZString& path) {
  std::u16string out;
  for (int32_t i = 0; i < path.Length(); ++i) {
    const char16_t c = path[i];
    if ((c == u'\\' || c == u'/') && i + 1 < path.Length() && path[i + 1] == c) ++i;
    out.push_back(path[i]);
  }
  return ZString(out.data(), int32_t(out.size()));
}

constexpr uint8_t kButtonModifiers =
    ZInputEvent::kLeftButton | ZInputEvent::kRightButton | ZInputEvent::kMiddleButton;

// The held-button bit of a button index (0 left, 1 right, 2 middle).
uint8_t ButtonBit(int32_t button) { return uint8_t(1u << (button & 7)); }

}  // namespace

int64_t ZWindowSystem::WindowProc(NativeEvent& event) {
  ZNativeWindow* record = FindRecord(event.window);
  if (record == nullptr) return 0;
  try {
    loopCounter_.CheckWindowProcedure();
    if (!record->window.HandlesMessages()) return 0;
    if (event.kind == NativeEventKind::Sizing) {
      ClampSizingRect(record->window, event.rect);
      return 0;
    }
    return HandleEvent(*record, event);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(ZString("ZWindowProc (messages)"));
    return 0;
  }
}

int32_t ZWindowSystem::HandleEvent(ZNativeWindow& record, const NativeEvent& event) {
  ZWindowClient& window = record.window;
  switch (event.kind) {
    case NativeEventKind::Move:
      window.SetPositionField({event.x, event.y});
      UpdateScaleFactor(window);
      return 0;
    case NativeEventKind::Size:
      if (event.maximized) {
        ZRect area;
        GetWorkArea(area, window);
        MoveWindowTo(record, area);
      } else {
        window.ResizeTo(event.width, event.height);
      }
      UpdateScaleFactor(window);
      return 0;
    case NativeEventKind::FocusGained:
      // Only a change is news to the controls: a press may have activated the window before
      // its focus arrives, and activating it again would end the press's drag.
      if (window.WindowFlags() & ZWindowClient::kActiveWindow) return 0;
      window.ActivateWindow();
      if (window.IsInputAllowed()) {
        ZInputEvent input = ZInputEvent::ActivationChange(&window, true);
        window.RouteEvent(input);
      }
      return 0;
    case NativeEventKind::FocusLost:
      if (record.heldButtons != 0) {
        record.focusLostWhileHeld = true;
        record.focusTakerWhileHeld = event.related;
        return 0;
      }
      OnFocusOut(window, event.related);
      return 0;
    case NativeEventKind::Paint: {
      const ZRect update = record.invalid.Union(event.rect);
      record.invalid = ZRect{};
      OnPaintMessage(window, update);
      // Files from other programs reach only windows that take them.
      services_.SetAcceptsDrops(record.handle,
                                (window.WindowFlags() & ZWindowClient::kAcceptsDroppedFiles) != 0);
      return 0;
    }
    case NativeEventKind::Close:
      if (window.WindowFlags() & ZWindowClient::kModalWindow) {
        // Ends the modal loop and leaves its result as it is.
        PostEndRequest(window);
      } else {
        window.OnCloseButton();
      }
      return 0;
    case NativeEventKind::KeyDown:
      return ForwardKeyToHost(record, event, ZInputEvent::kKeyDown);
    case NativeEventKind::KeyUp:
      return ForwardKeyToHost(record, event, ZInputEvent::kKeyUp);
    case NativeEventKind::Char:
      return ForwardKeyToHost(record, event, ZInputEvent::kCharacter);
    case NativeEventKind::MouseMove:
      // A move without the held buttons: their release went elsewhere.
      if (record.heldButtons != 0 && (event.modifiers & kButtonModifiers) == 0) {
        EndHeldPress(record);
      }
      return OnMouseEvent(window, event, ZInputEvent::kMouseMove, false, false);
    case NativeEventKind::ButtonDown:
      HoldButton(record, event.button);
      return OnMouseEvent(window, event, ZInputEvent::DownType(event.button), false, true);
    case NativeEventKind::ButtonUp: {
      const int32_t used =
          OnMouseEvent(window, event, ZInputEvent::UpType(event.button), false, false);
      record.heldButtons &= uint8_t(~ButtonBit(event.button));
      if (record.heldButtons == 0) EndHeldPress(record);
      return used;
    }
    case NativeEventKind::DoubleClick: {
      HoldButton(record, event.button);
      const int32_t used =
          OnMouseEvent(window, event, ZInputEvent::DoubleClickType(event.button), false, true);
      if (used != 0) return used;
      return OnMouseEvent(window, event, ZInputEvent::DownType(event.button), true, true);
    }
    case NativeEventKind::Wheel:
      return OnMouseEvent(window, event, ZInputEvent::kMouseWheel, true, false);
    case NativeEventKind::MouseLeave:
      // The pointer held by a press leaves only with the release.
      if (record.heldButtons != 0) {
        record.leftWhileHeld = true;
        return 0;
      }
      if (mouseInput_) window.ReleaseHover();
      return 0;
    case NativeEventKind::CaptureLost:
      record.heldButtons = 0;
      record.focusLostWhileHeld = record.leftWhileHeld = false;
      window.ReleaseHoverTree();
      return 0;
    case NativeEventKind::Drop:
      OnDrop(window, event);
      return 0;
    case NativeEventKind::TouchDown:
    case NativeEventKind::TouchUpdate:
    case NativeEventKind::TouchUp:
      return OnTouchEvent(record, event);
    default:
      return 0;
  }
}

void ZWindowSystem::HoldButton(ZNativeWindow& record, int32_t button) {
  // A press with none held starts over: nothing of an earlier press is pending.
  if (record.heldButtons == 0) record.focusLostWhileHeld = record.leftWhileHeld = false;
  record.heldButtons |= ButtonBit(button);
}

void ZWindowSystem::EndHeldPress(ZNativeWindow& record) {
  record.heldButtons = 0;
  ZWindowClient& window = record.window;
  if (std::exchange(record.leftWhileHeld, false)) {
    ZPoint point;
    GetCursorPosInWindow(point, window);
    const ZPoint size = window.PaintSize();
    const bool outside = point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y;
    if (outside && mouseInput_) window.ReleaseHover();
  }
  if (!std::exchange(record.focusLostWhileHeld, false)) return;
  // The focus the press moved into the host's window that holds this one (its frame, focused
  // by a window manager on the same click) was not lost to another program or window.
  const platform::WindowHandle focus = services_.FocusWindow();
  const platform::WindowHandle holder = record.hostParent != 0 ? record.hostParent : record.handle;
  if (focus == record.handle) return;
  if (focus != 0 && services_.TopLevelAncestor(focus) == services_.TopLevelAncestor(holder)) {
    return;
  }
  OnFocusOut(window, record.focusTakerWhileHeld);
}

void ZWindowSystem::OnFocusOut(ZWindowClient& window, platform::WindowHandle relatedHandle) {
  ZNativeWindow* taker = FindRecord(relatedHandle);
  ZWindowClient* related = taker != nullptr && IsOpenWindow(&taker->window) ? &taker->window
                                                                            : nullptr;
  const uint32_t flags = window.WindowFlags();
  // A modal window that closes on deactivation survives the focus shuffle of its own opening.
  if ((flags & ZWindowClient::kModalWindow) && (flags & ZWindowClient::kCloseOnDeactivate) &&
      services_.NowMs() - modalLoopStart_ < 100) {
    return;
  }
  ZInputEvent input = ZInputEvent::ActivationChange(&window, false, related);
  window.RouteEvent(input);
}

bool ZWindowSystem::SuppressedAfterHide() {
  if (suppressionEnd_ == 0) return false;
  const uint64_t now = services_.NowMs();
  if (now < suppressionEnd_ && now >= hideTime_) return true;
  suppressionEnd_ = 0;
  return false;
}

int32_t ZWindowSystem::OnMouseEvent(ZWindowClient& window, const NativeEvent& event,
                                    int32_t type, bool rereadPosition, bool press) {
  try {
    if (!mouseInput_ || !window.IsInputAllowed()) {
      window.UpdateCursor();
      return 0;
    }
    ZPoint point{event.x, event.y};
    uint8_t modifiers = event.modifiers;
    if (rereadPosition) {
      GetCursorPosInWindow(point, window);
      modifiers = services_.MouseAndModifierState();
    }
    const uint32_t flags = window.WindowFlags();
    const bool inactiveInput = (flags & ZWindowClient::kInactiveMouseInput) != 0;
    const bool hostKeepsKeys = !settings_.enablePluginKeyboardInput && inactiveInput;
    // A wheel over an embedded editor turns its knob without taking the host's focus.
    const bool wheelWhileInactive = inactiveInput && type == ZInputEvent::kMouseWheel;
    if (!(flags & ZWindowClient::kActiveWindow) && !hostKeepsKeys && !wheelWhileInactive) {
      ZWindowClient* under = window.FindDeepestChildAt(point);
      const bool popupOpen =
          under != nullptr && (under->WindowFlags() & ZWindowClient::kPopupOpen) != 0;
      if (!popupOpen) {
        if (press || (flags & ZWindowClient::kActivateOnClick)) {
          window.ActivateWindow();
        } else {
          // An inactive window sees no moves, releases or wheels.
          window.UpdateCursor();
          return 0;
        }
      }
    }
    // A click that closed a popup does not reach the window below it.
    if (type != ZInputEvent::kMouseMove && SuppressedAfterHide()) return 1;
    ZInputEvent input;
    input.target = &window;
    input.type = type;
    input.point = point;
    input.modifiers = modifiers;
    input.wheelDelta = type == ZInputEvent::kMouseWheel ? event.wheel : 0;
    return window.RouteEvent(input);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(ZString("WndProcMouse"));
    return 0;
  }
}

int32_t ZWindowSystem::ForwardKeyToHost(ZNativeWindow& record, const NativeEvent& event,
                                        int32_t type) {
  if (!keyboardInput_) return 0;
  const char* scope = type == ZInputEvent::kKeyDown ? "KeyDown"
                      : type == ZInputEvent::kKeyUp ? "KeyUp"
                                                    : "Char";
  try {
    if (HostKey(record.window, type, event.key, event.character)) return 1;
    if (!settings_.forwardPluginKeyboardInput || settings_.keepKeysInPlugin) return 0;
    // The host sees the key where it would have gone without us: the top-level window that
    // holds the editor, never another window of the process.
    const platform::WindowHandle holder = record.hostParent != 0 ? record.hostParent
                                                                 : record.handle;
    const platform::WindowHandle top = services_.TopLevelAncestor(holder);
    if (top != 0 && top != record.handle) services_.ForwardKey(top, event);
    return 0;
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(ZString::FromUtf8(std::string("Processing keyboard event ") + scope));
    return 0;
  }
}

bool ZWindowSystem::HostKey(ZWindowClient& window, int32_t type, uint32_t keyCode,
                            char16_t character) {
  ZInputEvent input;
  input.target = &window;
  input.type = type;
  GetCursorPosInWindow(input.point, window);
  input.modifiers = services_.MouseAndModifierState();
  if (type == ZInputEvent::kCharacter) {
    input.character = character;
  } else {
    input.keyCode = keyCode;
  }
  return window.RouteEvent(input) != 0;
}

int32_t ZWindowSystem::FindTouchSlot(ZNativeWindow& record, int64_t pointerId, bool allocate) {
  for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i) {
    if (record.touchPointers[size_t(i)] == pointerId) return i;
  }
  if (!allocate) return -1;
  for (int32_t i = 0; i < ZNativeWindow::kTouchSlots; ++i) {
    if (record.touchPointers[size_t(i)] == -1) {
      record.touchPointers[size_t(i)] = pointerId;
      return i;
    }
  }
  record.touchPointers.fill(-1);
  record.touchTargets.fill(nullptr);
  record.touchPointers[0] = pointerId;
  return 0;
}

int32_t ZWindowSystem::OnTouchEvent(ZNativeWindow& record, const NativeEvent& event) {
  if (SuppressedAfterHide()) return 0;
  if (event.kind != NativeEventKind::TouchUp && !event.contact) return 0;
  const int32_t slot = FindTouchSlot(record, event.pointerId, true);
  int32_t used = 0;
  for (int64_t id : record.touchPointers) used += id != -1 ? 1 : 0;
  const bool single = used <= 1;
  ZInputEvent input;
  input.target = &record.window;
  input.point = {event.x, event.y};
  input.modifiers = services_.MouseAndModifierState();
  input.synthesized = uint32_t(slot + 1);
  ScopedFlagOff noWarping(cursorWarping_);
  const char* scope = event.kind == NativeEventKind::TouchDown     ? "Touch down"
                      : event.kind == NativeEventKind::TouchUpdate ? "Touch move"
                                                                   : "Touch up";
  try {
    ZWindowClient*& target = record.touchTargets[size_t(slot)];
    switch (event.kind) {
      case NativeEventKind::TouchDown:
        return TouchDown(record, input, slot, event.button, single);
      case NativeEventKind::TouchUpdate:
        if (target == nullptr) return 0;
        input.type = ZInputEvent::kMouseMove;
        return target->DeliverEvent(input, single);
      default: {
        record.touchPointers[size_t(slot)] = -1;
        ZWindowClient* was = target;
        target = nullptr;
        if (was == nullptr) return 0;
        input.type = record.twoFingerClick ? ZInputEvent::kRightUp
                                           : ZInputEvent::UpType(event.button);
        return was->DeliverEvent(input, single);
      }
    }
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(ZString::FromUtf8(scope));
    return 0;
  }
}

int32_t ZWindowSystem::TouchDown(ZNativeWindow& record, ZInputEvent& input, int32_t slot,
                                 int32_t button, bool single) {
  if (single) {
    int32_t x = input.point.x;
    int32_t y = input.point.y;
    services_.ClientToScreen(record.handle, x, y);
    services_.WarpCursor(x, y);
  }
  ZWindowClient* target = record.window.FindDeepestChildAt(input.point);
  record.touchTargets[size_t(slot)] = target;
  record.twoFingerClick = false;
  if (target == nullptr) return 0;
  const uint64_t now = services_.NowMs();
  const double zoom = record.window.StyleZoomX();
  const uint64_t dt = now > record.lastDownTime ? now - record.lastDownTime
                                                : record.lastDownTime - now;
  const int32_t previous = record.lastDownPointer == -1
                               ? -1
                               : FindTouchSlot(record, record.lastDownPointer, false);
  const double distance = std::hypot(double(input.point.x - record.lastDownPoint.x),
                                     double(input.point.y - record.lastDownPoint.y));
  if (record.lastDownSet && dt <= kDoubleTapMs && distance < kDoubleTapDistance * zoom &&
      previous == -1) {
    input.type = ZInputEvent::DoubleClickType(button);
    record.lastDownSet = false;
    const int32_t used = target->DeliverEvent(input, single);
    if (used != 0) return used;
    input.type = ZInputEvent::DownType(button);
    return target->DeliverEvent(input, single);
  }
  if (record.lastDownSet && dt <= kTwoFingerTapMs && distance < kTwoFingerDistance * zoom &&
      previous != -1) {
    // A second finger: the first one's press becomes a right click where it went down.
    input.point = record.lastDownPoint;
    input.type = ZInputEvent::kLeftUp;
    target->DeliverEvent(input, single);
    record.touchTargets[size_t(slot)] = nullptr;
    record.twoFingerClick = true;
    input.type = ZInputEvent::kRightDown;
    target->DeliverEvent(input, single);
    record.lastDownSet = false;
    return 1;
  }
  record.lastDownPointer = record.touchPointers[size_t(slot)];
  record.lastDownPoint = input.point;
  record.lastDownTime = now;
  record.lastDownSet = true;
  input.type = ZInputEvent::DownType(button);
  return target->DeliverEvent(input, single);
}

void ZWindowSystem::ClampSizingRect(ZWindowClient& window, platform::NativeRect& rect) {
  const uint32_t flags = window.WindowFlags();
  const ZPoint minimal = window.MinimalSize();
  const ZPoint maximal = window.MaximalSize();
  const auto clamp = [](int32_t length, int32_t low, int32_t high, bool bounded) {
    const int64_t lowest = int64_t(low) + 1;
    if (length < lowest) return int32_t(lowest);
    if (bounded && length > int64_t(high) + 1) return int32_t(int64_t(high) + 1);
    return length;
  };
  const bool resizableX = (flags & ZWindowClient::kResizableX) != 0;
  const bool resizableY = (flags & ZWindowClient::kResizableY) != 0;
  const int32_t maxX = resizableX ? maximal.x : minimal.x;
  const int32_t maxY = resizableY ? maximal.y : minimal.y;
  const int32_t width = clamp(rect.Width(), minimal.x, maxX, maxX != ZWindowClient::kNoMaximalSize);
  const int32_t height = clamp(rect.Height(), minimal.y, maxY,
                               maxY != ZWindowClient::kNoMaximalSize);
  rect.x2 = rect.x1 + width - 1;
  rect.y2 = rect.y1 + height - 1;
}

void ZWindowSystem::OnDrop(ZWindowClient& window, const NativeEvent& event) {
  std::vector<ZString> files;
  files.reserve(event.files.size());
  for (const std::string& name : event.files) {
    files.push_back(SingleSeparators(MakeAbsolutePath(ZString::FromUtf8(name))));
  }
  window.DeliverDroppedFiles(files);
}
