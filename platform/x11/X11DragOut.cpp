// Files dragged from our windows to other programs: the source side of XDND version 5 with a
// "text/uri-list". The window holds the pointer (events over our own windows still go to them),
// so that its moves are seen outside our windows too; each move looks for another program's
// XdndAware window under the pointer, and the release over one that accepted drops there. The
// target reads the list from XdndSelection, which the connection serves as it takes events.

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/MultimediaTimer.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11UriList.h"

namespace platform::x11 {

namespace {

constexpr long kXdndVersion = 5;
// Older targets do not send the status this side waits for.
constexpr long kOldestXdndVersion = 3;
constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// The toolkit's cursor kinds for a drop that may go here and one that may not.
constexpr int32_t kCursorMayDrop = 14;
constexpr int32_t kCursorNoDrop = 15;

// The XDND version of the window, 0 when it takes no drops.
long XdndVersion(Display* display, ::Window window, Atom xdndAware) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long version = 0;
  if (XGetWindowProperty(display, window, xdndAware, 0, 1, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    version = long(*reinterpret_cast<const Atom*>(data));
  }
  if (data != nullptr) XFree(data);
  return version;
}

}  // namespace

void X11WindowServices::StartDragOut(WindowHandle window, const std::vector<std::string>& files) {
  Impl& x = *impl_;
  if (files.empty() || x.windows.count(::Window(window)) == 0) return;
  x.CancelDragOut();
  const std::string list = FileUriList(files);
  if (!x.dropSelection->Own({{x.uriList, std::vector<uint8_t>(list.begin(), list.end())}})) return;
  // Owner events: over our own windows the pointer's events go to them as usual.
  if (XGrabPointer(x.display, ::Window(window), True, kPointerEvents, GrabModeAsync, GrabModeAsync,
                   None, None, CurrentTime) != GrabSuccess) {
    return;
  }
  x.dragOut = {};
  x.dragOut.phase = Impl::DragOut::Phase::kDragging;
  x.dragOut.window = ::Window(window);
  XFlush(x.display);
}

void X11WindowServices::Impl::FollowDragOut(const XEvent& event) {
  if (dragOut.phase != DragOut::Phase::kDragging) return;
  switch (event.type) {
    case MotionNotify:
      TrackDragOut(event.xmotion.x_root, event.xmotion.y_root, event.xmotion.time);
      return;
    case ButtonRelease:
      if (event.xbutton.button == Button1) ReleaseDragOut(event.xbutton.time);
      return;
    case ButtonPress:
      // Any press ends the drag, as it does inside the toolkit.
      CancelDragOut();
      return;
    case KeyPress: {
      XKeyEvent key = event.xkey;
      if (XLookupKeysym(&key, 0) == XK_Escape) CancelDragOut();
      return;
    }
    default:
      return;
  }
}

void X11WindowServices::Impl::TrackDragOut(int32_t rootX, int32_t rootY, Time time) {
  X11ErrorTrap trap(display);
  // The chain of windows under the pointer, outermost first: a drop target marks its top-level
  // window, and any window of ours in the chain keeps the drag inside the toolkit.
  ::Window found = 0;
  long version = 0;
  bool ours = false;
  ::Window parent = root;
  for (int depth = 0; depth < 64; ++depth) {
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, root, parent, rootX, rootY, &x, &y, &child) || child == 0)
      break;
    ours = ours || windows.count(child) != 0;
    if (found == 0) {
      version = XdndVersion(display, child, xdndAware);
      if (version >= kOldestXdndVersion) found = child;
    }
    parent = child;
  }
  const ::Window target = ours ? 0 : found;
  if (target != dragOut.target) {
    if (dragOut.target != 0)
      SendClientMessage(display, dragOut.target, xdndLeave, {long(dragOut.window), 0, 0, 0, 0});
    dragOut.target = target;
    dragOut.version = std::min(version, kXdndVersion);
    dragOut.awaitingStatus = false;
    dragOut.accepted = false;
    dragOut.moved = false;
    if (target != 0) {
      SendClientMessage(display, target, xdndEnter,
                        {long(dragOut.window), dragOut.version << 24, long(uriList), 0, 0});
    }
    // Over our windows the toolkit's cursors show again.
    XChangeActivePointerGrab(display, kPointerEvents,
                             target != 0 ? StandardCursor(kCursorNoDrop) : None, CurrentTime);
  }
  if (target == 0) return;
  dragOut.x = rootX;
  dragOut.y = rootY;
  dragOut.time = time;
  // One position at a time: the next goes when the target answered this one.
  if (dragOut.awaitingStatus) {
    dragOut.moved = true;
    return;
  }
  dragOut.awaitingStatus = true;
  dragOut.moved = false;
  SendClientMessage(display, target, xdndPosition,
                    {long(dragOut.window), 0, (long(rootX) << 16) | (long(rootY) & 0xFFFF),
                     long(time), long(xdndActionCopy)});
}

void X11WindowServices::Impl::ReleaseDragOut(Time time) {
  dragOut.time = time;
  if (dragOut.target != 0 && dragOut.awaitingStatus) {
    dragOut.dropOnStatus = true;
  } else if (dragOut.target == 0 || !dragOut.accepted) {
    CancelDragOut();
    return;
  }
  // The answer is awaited from the events the loop takes; the pointer is free meanwhile.
  XUngrabPointer(display, CurrentTime);
  dragOut.phase = DragOut::Phase::kDropping;
  dragOut.deadlineMs = uint64_t(MultimediaTimeMs()) + uint64_t(std::max(selectionTimeoutMs, 0));
  if (!dragOut.dropOnStatus) {
    X11ErrorTrap trap(display);
    SendClientMessage(display, dragOut.target, xdndDrop,
                      {long(dragOut.window), 0, long(time), 0, 0});
  }
  XFlush(display);
}

void X11WindowServices::Impl::CancelDragOut() {
  if (dragOut.phase == DragOut::Phase::kNone) return;
  if (dragOut.phase == DragOut::Phase::kDragging) XUngrabPointer(display, CurrentTime);
  if (dragOut.target != 0) {
    X11ErrorTrap trap(display);
    SendClientMessage(display, dragOut.target, xdndLeave, {long(dragOut.window), 0, 0, 0, 0});
  }
  dragOut = {};
  XFlush(display);
}

bool X11WindowServices::Impl::AnswerDragOut(const XClientMessageEvent& message) {
  if (message.message_type != xdndStatus && message.message_type != xdndFinished) return false;
  if (dragOut.phase == DragOut::Phase::kNone || message.window != dragOut.window ||
      ::Window(message.data.l[0]) != dragOut.target) {
    return true;
  }
  if (message.message_type == xdndFinished) {
    // Whatever the target did with the files, the drag is over.
    dragOut = {};
    return true;
  }
  dragOut.awaitingStatus = false;
  dragOut.accepted = (message.data.l[1] & 1) != 0;
  if (dragOut.phase == DragOut::Phase::kDragging) {
    XChangeActivePointerGrab(display, kPointerEvents,
                             StandardCursor(dragOut.accepted ? kCursorMayDrop : kCursorNoDrop),
                             CurrentTime);
    if (dragOut.moved) TrackDragOut(dragOut.x, dragOut.y, dragOut.time);
    XFlush(display);
    return true;
  }
  if (!dragOut.dropOnStatus) return true;
  dragOut.dropOnStatus = false;
  if (!dragOut.accepted) {
    CancelDragOut();
    return true;
  }
  X11ErrorTrap trap(display);
  SendClientMessage(display, dragOut.target, xdndDrop,
                    {long(dragOut.window), 0, long(dragOut.time), 0, 0});
  return true;
}

void X11WindowServices::Impl::ExpireDragOut() {
  if (dragOut.phase == DragOut::Phase::kDropping &&
      uint64_t(MultimediaTimeMs()) >= dragOut.deadlineMs) {
    CancelDragOut();
  }
}

}  // namespace platform::x11
