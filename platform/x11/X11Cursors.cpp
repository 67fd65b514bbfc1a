// Cursors (Xcursor themes, the core cursor font as fallback, images) and the monitors with their
// work areas and DPI.

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

struct CursorLook {
  const char* themeName;  // null: no cursor
  unsigned fontShape;
};

// The toolkit's cursor kinds 0 to 15.
constexpr CursorLook kShapes[16] = {
    {"left_ptr", XC_left_ptr},
    {"watch", XC_watch},
    {"crosshair", XC_crosshair},
    {"xterm", XC_xterm},
    {"hand2", XC_hand2},
    {"crossed_circle", XC_X_cursor},
    {"left_ptr", XC_left_ptr},
    {"left_ptr", XC_left_ptr},
    {"left_ptr", XC_left_ptr},
    {"fleur", XC_fleur},
    {"bottom_right_corner", XC_bottom_right_corner},
    {"sb_v_double_arrow", XC_sb_v_double_arrow},
    {"sb_h_double_arrow", XC_sb_h_double_arrow},
    {nullptr, 0},
    {"hand1", XC_hand1},
    {"hand2", XC_hand2},
};

// Xft.dpi from the resource database the desktop sets, as it is now (the root window's
// RESOURCE_MANAGER, which a desktop changes while programs run; the connection's copy is the
// one it had when it opened); 96 without one.
uint32_t ResourceDpi(Display* display, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, DefaultRootWindow(display), property, 0,
                                       1 << 16, False, XA_STRING, &type, &format, &count,
                                       &after, &data) == Success &&
                    data != nullptr && format == 8;
  const std::string resources = read ? std::string(reinterpret_cast<char*>(data), count) : "";
  if (data != nullptr) XFree(data);
  const size_t found = resources.find("Xft.dpi:");
  if (found == std::string::npos) return 96;
  const double dpi = std::strtod(resources.c_str() + found + 8, nullptr);
  return dpi >= 24.0 && dpi <= 960.0 ? uint32_t(dpi + 0.5) : 96;
}

}  // namespace

void X11WindowServices::SetStandardCursor(WindowHandle window, int32_t kind) {
  Impl& x = *impl_;
  if (kind < 0 || kind > 15) return;
  Cursor& cursor = x.standardCursors[size_t(kind)];
  if (cursor == 0 && kShapes[kind].themeName == nullptr) {
    const uint32_t blank = 0;
    cursor = CreateImageCursor(&blank, 1, 1, 0, 0);
  }
  XDefineCursor(x.display, ::Window(window), x.StandardCursor(kind));
  XFlush(x.display);
}

Cursor X11WindowServices::Impl::StandardCursor(int32_t kind) {
  Cursor& cursor = standardCursors[size_t(kind)];
  const CursorLook& shape = kShapes[kind];
  if (cursor == 0 && shape.themeName != nullptr) {
    cursor = XcursorLibraryLoadCursor(display, shape.themeName);
    if (cursor == 0) cursor = XCreateFontCursor(display, shape.fontShape);
  }
  return cursor;
}

CursorHandle X11WindowServices::CreateImageCursor(const uint32_t* pixels, int32_t width,
                                                  int32_t height, int32_t hotX, int32_t hotY) {
  if (width <= 0 || height <= 0) return 0;
  XcursorImage* image = XcursorImageCreate(width, height);
  if (image == nullptr) return 0;
  image->xhot = XcursorDim(std::clamp(hotX, 0, width - 1));
  image->yhot = XcursorDim(std::clamp(hotY, 0, height - 1));
  // Opaque or fully transparent pixels are their own premultiplied ARGB.
  std::memcpy(image->pixels, pixels, size_t(width) * size_t(height) * 4);
  const Cursor cursor = XcursorImageLoadCursor(impl_->display, image);
  XcursorImageDestroy(image);
  return cursor;
}

void X11WindowServices::DestroyCursor(CursorHandle cursor) {
  if (cursor != 0) XFreeCursor(impl_->display, Cursor(cursor));
}

void X11WindowServices::SetImageCursor(WindowHandle window, CursorHandle cursor) {
  XDefineCursor(impl_->display, ::Window(window), Cursor(cursor));
  XFlush(impl_->display);
}

namespace {

std::vector<NativeMonitor> ReadMonitors(X11WindowServices::Impl& x) {
  const uint32_t dpi = ResourceDpi(x.display, x.resourceManager);
  std::vector<NativeMonitor> monitors;
  if (x.randrEventBase >= 0) {
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(x.display, x.root, True, &count);
    for (int i = 0; i < count; ++i) {
      const NativeRect area{info[i].x, info[i].y, info[i].x + info[i].width - 1,
                            info[i].y + info[i].height - 1};
      const NativeMonitor monitor{area, area, dpi};
      // The primary monitor first.
      if (info[i].primary) {
        monitors.insert(monitors.begin(), monitor);
      } else {
        monitors.push_back(monitor);
      }
    }
    if (info != nullptr) XRRFreeMonitors(info);
  }
  if (monitors.empty()) {
    const NativeRect area{0, 0, DisplayWidth(x.display, x.screen) - 1,
                          DisplayHeight(x.display, x.screen) - 1};
    monitors.push_back({area, area, dpi});
  }
  // The desktop's work area, where the window manager publishes one.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.display, x.root, x.netWorkarea, 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && count == 4 && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    const NativeRect work{int32_t(v[0]), int32_t(v[1]), int32_t(v[0] + v[2] - 1),
                          int32_t(v[1] + v[3] - 1)};
    for (NativeMonitor& m : monitors) {
      const NativeRect inside = m.area.Intersect(work);
      if (!inside.IsEmpty()) m.workArea = inside;
    }
  }
  if (data != nullptr) XFree(data);
  return monitors;
}


}  // namespace

std::vector<NativeMonitor> X11WindowServices::Monitors() {
  Impl& x = *impl_;
  // A change of the desktop's resources that the event loop has not taken yet counts now:
  // a host's content scale re-reads the scale at once.
  XEvent event;
  while (XCheckTypedWindowEvent(x.display, x.root, PropertyNotify, &event))
    x.NoteRootProperty(event.xproperty);
  if (x.monitors.empty()) x.monitors = ReadMonitors(x);
  return x.monitors;
}

}  // namespace platform::x11
