// What one X event means as native events of the window services.

#include <X11/extensions/Xrandr.h>

#include <cstdlib>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Keys.h"

namespace platform::x11 {

namespace {

// Double clicks: the same button again within this time and distance.
constexpr Time kDoubleClickMs = 400;
constexpr int32_t kDoubleClickPixels = 4;
constexpr int32_t kWheelNotch = 120;

uint8_t Modifiers(unsigned state) {
  uint8_t modifiers = 0;
  if (state & Button1Mask) modifiers |= kModLeftButton;
  if (state & Button2Mask) modifiers |= kModMiddleButton;
  if (state & Button3Mask) modifiers |= kModRightButton;
  if (state & ControlMask) modifiers |= kModCtrl;
  if (state & Mod1Mask) modifiers |= kModAlt;
  if (state & ShiftMask) modifiers |= kModShift;
  return modifiers;
}

// X button 1 left, 2 middle, 3 right to the toolkit's 0 left, 1 right, 2 middle, with the
// button's bit in the modifier byte.
constexpr int32_t kButtonIndex[4] = {-1, 0, 2, 1};
constexpr uint8_t kButtonBit[3] = {kModLeftButton, kModRightButton, kModMiddleButton};

// A focus that came to the window itself and is elsewhere by the time its event is read: a
// window it opened on the same click has taken it since. Taking it back as news would fight
// that window for the keys, each taking the focus again on the other's stale event.
bool FocusPassedOn(const XFocusChangeEvent& event, ::Window focusNow) {
  const bool toTheWindowItself = event.detail == NotifyAncestor ||
                                 event.detail == NotifyInferior || event.detail == NotifyNonlinear;
  return toTheWindowItself && focusNow != event.window;
}

}  // namespace

NativeEvent X11WindowServices::Impl::Make(NativeEventKind kind, ::Window window) const {
  NativeEvent event;
  event.kind = kind;
  event.window = window;
  return event;
}

void X11WindowServices::Impl::Translate(XEvent& event) {
  if (randrEventBase >= 0 && event.type == randrEventBase + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    monitors.clear();
    return;
  }
  if (event.type == PropertyNotify && event.xproperty.window == root) {
    NoteRootProperty(event.xproperty);
    return;
  }
  if (TranslateGeneric(event)) return;
  // Other programs' requests for what we hold are served while events are taken.
  if (clipboard->Handle(event) || dropSelection->Handle(event)) return;
  const ::Window window = event.xany.window;
  if (windows.count(window) == 0) return;
  FollowDragOut(event);
  switch (event.type) {
    case Expose: {
      if (window == focusWhenShown) {
        focusWhenShown = 0;
        X11ErrorTrap trap(display);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
      }
      NativeEvent e = Make(NativeEventKind::Paint, window);
      e.rect = {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width - 1,
                event.xexpose.y + event.xexpose.height - 1};
      translated.push_back(std::move(e));
      return;
    }
    case ConfigureNotify:
      TranslateConfigure(event.xconfigure);
      return;
    case FocusIn:
    case FocusOut: {
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab) return;
      ::Window focus = 0;
      int revert = 0;
      XGetInputFocus(display, &focus, &revert);
      if (event.type == FocusIn && FocusPassedOn(event.xfocus, focus)) return;
      NativeEvent e = Make(event.type == FocusIn ? NativeEventKind::FocusGained
                                                 : NativeEventKind::FocusLost, window);
      if (event.type == FocusOut) e.related = focus == PointerRoot ? 0 : focus;
      translated.push_back(std::move(e));
      return;
    }
    case ClientMessage:
      if (event.xclient.message_type == wmProtocols &&
          Atom(event.xclient.data.l[0]) == wmDeleteWindow) {
        translated.push_back(Make(NativeEventKind::Close, window));
      } else if (!AnswerDragOut(event.xclient)) {
        TranslateXdnd(event.xclient);
      }
      return;
    case KeyPress:
    case KeyRelease:
      TranslateKey(event.xkey, event.type == KeyPress);
      return;
    case ButtonPress:
    case ButtonRelease:
      TranslateButton(event.xbutton, event.type == ButtonPress);
      return;
    case MotionNotify: {
      NativeEvent e = Make(NativeEventKind::MouseMove, window);
      e.x = event.xmotion.x;
      e.y = event.xmotion.y;
      e.modifiers = Modifiers(event.xmotion.state);
      translated.push_back(std::move(e));
      return;
    }
    case LeaveNotify:
      if (event.xcrossing.mode == NotifyNormal) {
        translated.push_back(Make(NativeEventKind::MouseLeave, window));
      }
      return;
    default:
      return;
  }
}

void X11WindowServices::Impl::TranslateConfigure(const XConfigureEvent& event) {
  X11WindowState& state = windows[event.window];
  int x = event.x;
  int y = event.y;
  // A top-level window that a window manager framed is reported by the server at its place in
  // the frame (the corner); only the manager's own reports say where it is on the screen.
  if (!state.hostParented && !event.send_event) {
    X11ErrorTrap trap(display);
    int screenX = 0;
    int screenY = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, event.window, root, 0, 0, &screenX, &screenY, &child)) {
      x = screenX;
      y = screenY;
    }
  }
  if (x != state.x || y != state.y) {
    state.x = x;
    state.y = y;
    NativeEvent e = Make(NativeEventKind::Move, event.window);
    e.x = x;
    e.y = y;
    translated.push_back(std::move(e));
  }
  const bool stale = static_cast<long>(event.serial - state.resizeSerial) < 0;
  if (!stale && (event.width != state.width || event.height != state.height)) {
    state.width = event.width;
    state.height = event.height;
    NativeEvent e = Make(NativeEventKind::Size, event.window);
    e.width = event.width;
    e.height = event.height;
    translated.push_back(std::move(e));
  }
}

void X11WindowServices::Impl::TranslateButton(const XButtonEvent& event, bool press) {
  NativeEvent e = Make(NativeEventKind::ButtonDown, event.window);
  e.x = event.x;
  e.y = event.y;
  e.modifiers = Modifiers(event.state);
  if (event.button >= 4 && event.button <= 7) {
    // Wheel notches come as presses of buttons 4 to 7: up and left give +120.
    if (!press) return;
    e.kind = NativeEventKind::Wheel;
    e.wheel = (event.button == 4 || event.button == 6) ? kWheelNotch : -kWheelNotch;
    translated.push_back(std::move(e));
    return;
  }
  if (event.button < 1 || event.button > 3) return;
  e.button = kButtonIndex[event.button];
  if (!press) {
    e.kind = NativeEventKind::ButtonUp;
    e.modifiers = uint8_t(e.modifiers & ~kButtonBit[e.button]);
    translated.push_back(std::move(e));
    return;
  }
  e.modifiers |= kButtonBit[e.button];
  const bool twice = !lastPressWasDouble && lastPressWindow == event.window &&
                     lastPressButton == e.button && event.time - lastPressTime <= kDoubleClickMs &&
                     std::abs(event.x - lastPressX) <= kDoubleClickPixels &&
                     std::abs(event.y - lastPressY) <= kDoubleClickPixels;
  // A third press starts over, as a single press.
  lastPressWasDouble = twice;
  lastPressWindow = event.window;
  lastPressButton = e.button;
  lastPressTime = event.time;
  lastPressX = event.x;
  lastPressY = event.y;
  if (twice) e.kind = NativeEventKind::DoubleClick;
  translated.push_back(std::move(e));
}

void X11WindowServices::Impl::TranslateKey(XKeyEvent& event, bool press) {
  char ignored[8];
  KeySym keySym = NoSymbol;
  XLookupString(&event, ignored, sizeof ignored, &keySym, nullptr);
  NativeEvent e = Make(press ? NativeEventKind::KeyDown : NativeEventKind::KeyUp, event.window);
  e.x = event.x;
  e.y = event.y;
  e.modifiers = Modifiers(event.state);
  e.key = VirtualKeyFromKeySym(uint32_t(keySym));
  e.nativeCode = event.keycode;
  e.nativeState = event.state;
  translated.push_back(e);
  if (!press || (event.state & ControlMask) != 0) return;
  char16_t units[2];
  const int32_t count = ToUtf16(CharacterFromKeySym(uint32_t(keySym)), units);
  for (int32_t i = 0; i < count; ++i) {
    NativeEvent c = Make(NativeEventKind::Char, event.window);
    c.character = units[i];
    c.modifiers = e.modifiers;
    translated.push_back(std::move(c));
  }
}

}  // namespace platform::x11
