// Touch input from XInput 2.2: each touch point arrives under its own id, so that the touch
// rules above the backend see real contacts. A window that selects touch events no longer gets
// the server's emulated pointer events for those touches.

#include <X11/extensions/XInput2.h>

#include <cmath>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

void X11WindowServices::Impl::QueryTouch() {
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &inputOpcode, &event, &error)) {
    inputOpcode = -1;
    return;
  }
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
      (major == 2 && minor < 2)) {
    inputOpcode = -1;
  }
}

void X11WindowServices::Impl::SelectTouch(::Window window) {
  if (inputOpcode < 0) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_TouchBegin);
  XISetMask(bits, XI_TouchUpdate);
  XISetMask(bits, XI_TouchEnd);
  XIEventMask mask{};
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, window, &mask, 1);
}

bool X11WindowServices::Impl::TranslateGeneric(XEvent& event) {
  XGenericEventCookie& cookie = event.xcookie;
  if (event.type != GenericEvent || cookie.extension != inputOpcode) return false;
  if (!XGetEventData(display, &cookie)) return true;
  NativeEventKind kind = NativeEventKind::Wake;
  switch (cookie.evtype) {
    case XI_TouchBegin:
      kind = NativeEventKind::TouchDown;
      break;
    case XI_TouchUpdate:
      kind = NativeEventKind::TouchUpdate;
      break;
    case XI_TouchEnd:
      kind = NativeEventKind::TouchUp;
      break;
    default:
      break;
  }
  const auto& device = *static_cast<const XIDeviceEvent*>(cookie.data);
  if (kind != NativeEventKind::Wake && windows.count(device.event) != 0) {
    NativeEvent e = Make(kind, device.event);
    e.pointerId = device.detail;
    e.x = int32_t(std::lround(device.event_x));
    e.y = int32_t(std::lround(device.event_y));
    translated.push_back(std::move(e));
  }
  XFreeEventData(display, &cookie);
  return true;
}

bool X11WindowServices::UsesTouchInput() const { return impl_->inputOpcode >= 0; }

}  // namespace platform::x11
