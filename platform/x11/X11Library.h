#pragma once

// The X11 client libraries, loaded with the first display the services open, so that a process
// that never shows a window (a host's scan, an instance without its editor) maps none of them.
//
// Each function this layer calls is a pointer of this namespace named as the function, so that
// calls inside platform::x11 reach it unchanged. They are set once, by LoadX11Libraries, before
// the first display is opened; no call is made before that.

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

// The functions by the library that exports them.
#define LOWDRIFT_X11_XLIB_FUNCTIONS(F)                                                           \
  F(XChangeActivePointerGrab) F(XChangeProperty) F(XCheckIfEvent) F(XCheckTypedWindowEvent)      \
  F(XCloseDisplay) F(XConvertSelection) F(XCreateFontCursor) F(XCreateGC) F(XCreateImage)        \
  F(XCreateSimpleWindow) F(XCreateWindow) F(XDefineCursor) F(XDeleteProperty) F(XDestroyWindow)  \
  F(XDrawRectangle) F(XEventsQueued) F(XFlush) F(XFree) F(XFreeCursor) F(XFreeEventData)         \
  F(XFreeGC) F(XGetClassHint) F(XGetEventData) F(XGetImage) F(XGetInputFocus)                    \
  F(XGetSelectionOwner) F(XGetWindowAttributes) F(XGetWindowProperty) F(XGrabPointer)            \
  F(XIconifyWindow) F(XInternAtom) F(XKeysymToKeycode) F(XLookupKeysym) F(XLookupString)         \
  F(XMapRaised) F(XMapWindow) F(XMaxRequestSize) F(XMoveResizeWindow) F(XMoveWindow)             \
  F(XNextEvent) F(XOpenDisplay) F(XPending) F(XPutImage) F(XQueryExtension) F(XQueryPointer)     \
  F(XQueryTree) F(XRaiseWindow) F(XReparentWindow) F(XResizeWindow) F(XSelectInput)              \
  F(XSendEvent) F(XSetErrorHandler) F(XSetInputFocus) F(XSetSelectionOwner)                      \
  F(XSetTransientForHint) F(XSetWMHints) F(XSetWMNormalHints) F(XSetWMProtocols) F(XStoreName)   \
  F(XSync) F(XTranslateCoordinates) F(XUngrabPointer) F(XUnmapWindow) F(XWarpPointer)
#define LOWDRIFT_X11_XEXT_FUNCTIONS(F)                                                           \
  F(XShmAttach) F(XShmCreateImage) F(XShmDetach) F(XShmGetImage) F(XShmPutImage)                 \
  F(XShmQueryExtension)
#define LOWDRIFT_X11_XCURSOR_FUNCTIONS(F)                                                        \
  F(XcursorImageCreate) F(XcursorImageDestroy) F(XcursorImageLoadCursor)                         \
  F(XcursorLibraryLoadCursor)
#define LOWDRIFT_X11_XRANDR_FUNCTIONS(F)                                                         \
  F(XRRFreeMonitors) F(XRRGetMonitors) F(XRRQueryExtension) F(XRRSelectInput)                    \
  F(XRRUpdateConfiguration)
#define LOWDRIFT_X11_XI_FUNCTIONS(F) F(XIQueryVersion) F(XISelectEvents)

namespace platform::x11 {

#define LOWDRIFT_X11_DECLARE(name) inline decltype(&::name) name = nullptr;
LOWDRIFT_X11_XLIB_FUNCTIONS(LOWDRIFT_X11_DECLARE)
LOWDRIFT_X11_XEXT_FUNCTIONS(LOWDRIFT_X11_DECLARE)
LOWDRIFT_X11_XCURSOR_FUNCTIONS(LOWDRIFT_X11_DECLARE)
LOWDRIFT_X11_XRANDR_FUNCTIONS(LOWDRIFT_X11_DECLARE)
LOWDRIFT_X11_XI_FUNCTIONS(LOWDRIFT_X11_DECLARE)
#undef LOWDRIFT_X11_DECLARE

// Loads the libraries for the rest of the process and sets every pointer, once; later calls
// return the first one's answer. False when a library or one of its functions is missing: then
// no display can be opened.
bool LoadX11Libraries();

}  // namespace platform::x11
