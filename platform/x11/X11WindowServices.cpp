#include "platform/x11/X11WindowServices.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/MultimediaTimer.h"
#include "platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

thread_local int g_trappedErrors = 0;

int CountError(Display* /*display*/, XErrorEvent* /*error*/) {
  ++g_trappedErrors;
  return 0;
}

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | KeyPressMask |
                               KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                               FocusChangeMask;

// The hints that ask the window manager for no decoration.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};

}  // namespace

Display* OpenDisplay(const char* displayName) {
  if (!LoadX11Libraries()) return nullptr;
  constexpr int kAttempts = 5;
  Display* display = nullptr;
  for (int attempt = 0; attempt < kAttempts && display == nullptr; ++attempt) {
    display = XOpenDisplay(displayName);
  }
  return display;
}

void SendClientMessage(Display* display, ::Window to, Atom type, const std::array<long, 5>& data) {
  XEvent event{};
  XClientMessageEvent& m = event.xclient;
  m.type = ClientMessage;
  m.display = display;
  m.window = to;
  m.message_type = type;
  m.format = 32;
  for (size_t i = 0; i < data.size(); ++i) m.data.l[i] = data[i];
  XSendEvent(display, to, False, NoEventMask, &event);
  XFlush(display);
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  g_trappedErrors = 0;
  previous_ = XSetErrorHandler(CountError);
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return g_trappedErrors != 0;
}

X11WindowServices::Impl::Impl(Display* display_)
    : display(display_),
      screen(DefaultScreen(display_)),
      root(RootWindow(display_, screen)),
      visual(DefaultVisual(display_, screen)),
      depth(DefaultDepth(display_, screen)) {
  wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  wmState = XInternAtom(display, "WM_STATE", False);
  netWmState = XInternAtom(display, "_NET_WM_STATE", False);
  netWmStateAbove = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  netWmStateSkipTaskbar = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
  netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  utf8String = XInternAtom(display, "UTF8_STRING", False);
  motifWmHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  netWorkarea = XInternAtom(display, "_NET_WORKAREA", False);
  resourceManager = XInternAtom(display, "RESOURCE_MANAGER", False);
  // The desktop's resources hold its dpi, which it may change while the editor is open.
  XSelectInput(display, root, PropertyChangeMask);
  clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
  stringAtom = XA_STRING;
  uriList = XInternAtom(display, "text/uri-list", False);
  xdndAware = XInternAtom(display, "XdndAware", False);
  xdndEnter = XInternAtom(display, "XdndEnter", False);
  xdndPosition = XInternAtom(display, "XdndPosition", False);
  xdndStatus = XInternAtom(display, "XdndStatus", False);
  xdndLeave = XInternAtom(display, "XdndLeave", False);
  xdndDrop = XInternAtom(display, "XdndDrop", False);
  xdndFinished = XInternAtom(display, "XdndFinished", False);
  xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
  xdndTypeList = XInternAtom(display, "XdndTypeList", False);
  xdndSelection = XInternAtom(display, "XdndSelection", False);
  selectionWindow = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  clipboard = std::make_unique<X11Selection>(display, selectionWindow, clipboardAtom);
  dropSelection = std::make_unique<X11Selection>(display, selectionWindow, xdndSelection);
  XGCValues values{};
  values.function = GXxor;
  values.foreground = WhitePixel(display, screen) ^ BlackPixel(display, screen);
  values.subwindow_mode = IncludeInferiors;
  xorGc = XCreateGC(display, root, GCFunction | GCForeground | GCSubwindowMode, &values);
  sharedMemory = XShmQueryExtension(display) == True;
  int randrErrorBase = 0;
  if (XRRQueryExtension(display, &randrEventBase, &randrErrorBase)) {
    XRRSelectInput(display, root, RRScreenChangeNotifyMask);
  } else {
    randrEventBase = -1;
  }
  QueryTouch();
  wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

X11WindowServices::Impl::~Impl() {
  for (auto& [handle, image] : images) DestroyImage(image);
  for (auto& [window, state] : windows) {
    XFreeGC(display, state.gc);
    XDestroyWindow(display, window);
  }
  for (Cursor cursor : standardCursors) {
    if (cursor != 0) XFreeCursor(display, cursor);
  }
  XFreeGC(display, xorGc);
  clipboard.reset();
  dropSelection.reset();
  XDestroyWindow(display, selectionWindow);
  XCloseDisplay(display);
  if (wakeFd >= 0) close(wakeFd);
}

X11WindowServices::X11WindowServices(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11WindowServices::~X11WindowServices() = default;

std::unique_ptr<X11WindowServices> X11WindowServices::Open(const char* displayName) {
  Display* display = OpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<X11WindowServices>(
      new X11WindowServices(std::make_unique<Impl>(display)));
}

std::shared_ptr<X11WindowServices> X11WindowServices::Shared() {
  static std::mutex lock;
  static std::weak_ptr<X11WindowServices> shared;
  std::lock_guard<std::mutex> hold(lock);
  std::shared_ptr<X11WindowServices> services = shared.lock();
  if (services == nullptr) {
    services = Open(nullptr);
    shared = services;
  }
  return services;
}

uint64_t X11WindowServices::NowMs() { return uint64_t(MultimediaTimeMs()); }

void X11WindowServices::Sync() { XSync(impl_->display, False); }

WindowHandle X11WindowServices::CreateWindow(const NativeWindowSpec& spec) {
  Impl& x = *impl_;
  XSetWindowAttributes attributes{};
  attributes.event_mask = spec.hidden ? NoEventMask : kWindowEvents;
  attributes.override_redirect = spec.popup ? True : False;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  const ::Window window = XCreateWindow(
      x.display, x.root, spec.x, spec.y, unsigned(std::max(spec.width, 1)),
      unsigned(std::max(spec.height, 1)), 0, x.depth, InputOutput, x.visual,
      CWEventMask | CWOverrideRedirect | CWBackPixmap | CWBorderPixel, &attributes);
  if (window == 0) return 0;
  X11WindowState& state = x.windows[window];
  state.gc = XCreateGC(x.display, window, 0, nullptr);
  state.x = spec.x;
  state.y = spec.y;
  state.width = spec.width;
  state.height = spec.height;
  if (!spec.hidden) x.SelectTouch(window);
  if (!spec.hidden && !spec.popup && !spec.embedded) {
    XSetWMProtocols(x.display, window, &x.wmDeleteWindow, 1);
    const MotifHints hints{2, 0, 0, 0, 0};  // decorations: none
    XChangeProperty(x.display, window, x.motifWmHints, x.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hints), 5);
    Atom states[2] = {x.netWmStateAbove, x.netWmStateSkipTaskbar};
    XChangeProperty(x.display, window, x.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), spec.showInTaskbar ? 1 : 2);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = spec.x;
    size.y = spec.y;
    size.width = spec.width;
    size.height = spec.height;
    XSetWMNormalHints(x.display, window, &size);
    // Our windows take keys: a window manager that reads the hint gives them the focus.
    XWMHints wm{};
    wm.flags = InputHint;
    wm.input = True;
    XSetWMHints(x.display, window, &wm);
    SetTitle(window, spec.title);
  }
  XFlush(x.display);
  return window;
}

void X11WindowServices::DestroyWindow(WindowHandle window) {
  Impl& x = *impl_;
  const auto found = x.windows.find(::Window(window));
  if (found == x.windows.end()) return;
  if (x.dragOut.window == ::Window(window)) x.CancelDragOut();
  if (x.focusWhenShown == ::Window(window)) x.focusWhenShown = 0;
  XFreeGC(x.display, found->second.gc);
  x.windows.erase(found);
  XDestroyWindow(x.display, ::Window(window));
  std::erase_if(x.translated, [window](const NativeEvent& e) { return e.window == window; });
  XSync(x.display, False);
}

void X11WindowServices::SetParent(WindowHandle window, WindowHandle parent) {
  Impl& x = *impl_;
  if (const auto found = x.windows.find(::Window(window)); found != x.windows.end())
    found->second.hostParented = parent != 0;
  X11ErrorTrap trap(x.display);
  XReparentWindow(x.display, ::Window(window), parent != 0 ? ::Window(parent) : x.root, 0, 0);
}

void X11WindowServices::SetOwner(WindowHandle window, WindowHandle owner) {
  XSetTransientForHint(impl_->display, ::Window(window), ::Window(owner));
}

void X11WindowServices::SetTitle(WindowHandle window, const std::string& utf8) {
  Impl& x = *impl_;
  XStoreName(x.display, ::Window(window), utf8.c_str());
  XChangeProperty(x.display, ::Window(window), x.netWmName, x.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

void X11WindowServices::MoveResize(WindowHandle window, int32_t x, int32_t y, int32_t width,
                                   int32_t height, bool keepPosition) {
  Display* d = impl_->display;
  const unsigned w = unsigned(std::max(width, 1));
  const unsigned h = unsigned(std::max(height, 1));
  // Only our own windows are tracked; a host's frame resized with ours is not.
  if (const auto found = impl_->windows.find(::Window(window)); found != impl_->windows.end())
    found->second.resizeSerial = NextRequest(d);
  if (keepPosition) {
    XResizeWindow(d, ::Window(window), w, h);
  } else {
    XMoveResizeWindow(d, ::Window(window), x, y, w, h);
  }
  XFlush(d);
}

NativeRect X11WindowServices::WindowRect(WindowHandle window) {
  Impl& x = *impl_;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x.display, ::Window(window), &attributes) == 0) return {};
  int sx = 0;
  int sy = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, ::Window(window), x.root, 0, 0, &sx, &sy, &child);
  return {sx, sy, sx + attributes.width - 1, sy + attributes.height - 1};
}

void X11WindowServices::Show(WindowHandle window) {
  XMapRaised(impl_->display, ::Window(window));
  XFlush(impl_->display);
}

void X11WindowServices::Hide(WindowHandle window) {
  Impl& x = *impl_;
  XUnmapWindow(x.display, ::Window(window));
  XFlush(x.display);
}

void X11WindowServices::Minimize(WindowHandle window) {
  XIconifyWindow(impl_->display, ::Window(window), impl_->screen);
  XFlush(impl_->display);
}

void X11WindowServices::RestoreMinimized(WindowHandle window) { Show(window); }

bool X11WindowServices::IsVisible(WindowHandle window) {
  X11ErrorTrap trap(impl_->display);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(impl_->display, ::Window(window), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

bool X11WindowServices::IsMinimized(WindowHandle window) {
  Impl& x = *impl_;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool iconic = false;
  if (XGetWindowProperty(x.display, ::Window(window), x.wmState, 0, 1, False, x.wmState, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    iconic = count == 1 && format == 32 && *reinterpret_cast<long*>(data) == IconicState;
  }
  if (data != nullptr) XFree(data);
  return iconic;
}

void X11WindowServices::Activate(WindowHandle window, bool takeFocus) {
  Impl& x = *impl_;
  X11ErrorTrap trap(x.display);
  if (!takeFocus) {
    XRaiseWindow(x.display, ::Window(window));
  } else if (IsVisible(window)) {
    XSetInputFocus(x.display, ::Window(window), RevertToParent, CurrentTime);
  } else {
    x.focusWhenShown = ::Window(window);
  }
}

WindowHandle X11WindowServices::FocusWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(impl_->display, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

WindowHandle X11WindowServices::TopLevelAncestor(WindowHandle window) {
  Impl& x = *impl_;
  X11ErrorTrap trap(x.display);
  ::Window current = ::Window(window);
  for (int depth = 0; depth < 64 && current != 0; ++depth) {
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x.display, current, &rootReturn, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == x.root || parent == 0) return current;
    current = parent;
  }
  return 0;
}

WindowHandle X11WindowServices::ParentWindow(WindowHandle window) {
  Impl& x = *impl_;
  X11ErrorTrap trap(x.display);
  // A managed window carries WM_STATE: its program sees it as top-level, and the frame the
  // window manager reparented it into is not the program's to size.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool managed = XGetWindowProperty(x.display, ::Window(window), x.wmState, 0, 1, False,
                                          x.wmState, &type, &format, &count, &after,
                                          &data) == Success &&
                       type == x.wmState;
  if (data != nullptr) XFree(data);
  if (managed) return 0;
  ::Window rootReturn = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned childCount = 0;
  if (XQueryTree(x.display, ::Window(window), &rootReturn, &parent, &children, &childCount) == 0)
    return 0;
  if (children != nullptr) XFree(children);
  return parent == x.root ? 0 : parent;
}

std::string X11WindowServices::WindowClassName(WindowHandle window) {
  Impl& x = *impl_;
  X11ErrorTrap trap(x.display);
  XClassHint hint{};
  std::string name;
  if (XGetClassHint(x.display, ::Window(window), &hint) != 0 && hint.res_class != nullptr) {
    name = hint.res_class;
  }
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

void X11WindowServices::ForwardKey(WindowHandle to, const NativeEvent& key) {
  Impl& x = *impl_;
  if (key.nativeCode == 0) return;
  XEvent event{};
  XKeyEvent& k = event.xkey;
  k.type = key.kind == NativeEventKind::KeyUp ? KeyRelease : KeyPress;
  k.display = x.display;
  k.window = ::Window(to);
  k.root = x.root;
  k.time = CurrentTime;
  k.same_screen = True;
  k.keycode = key.nativeCode;
  k.state = key.nativeState;
  X11ErrorTrap trap(x.display);
  XSendEvent(x.display, ::Window(to), True, KeyPressMask | KeyReleaseMask, &event);
}

bool X11WindowServices::NextEvent(NativeEvent& event) {
  Impl& x = *impl_;
  x.ExpireDragOut();
  if (x.wakePending.exchange(false)) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(x.wakeFd, &count, sizeof count);
  }
  const auto takePosted = [&] {
    std::lock_guard<std::mutex> hold(x.postLock);
    if (x.posted.empty()) return false;
    event = std::move(x.posted.front());
    x.posted.pop_front();
    return true;
  };
  const auto takeTranslated = [&] {
    while (x.translated.empty() && XPending(x.display) > 0) {
      XEvent xevent;
      XNextEvent(x.display, &xevent);
      x.Translate(xevent);
    }
    if (x.translated.empty()) return false;
    event = std::move(x.translated.front());
    x.translated.pop_front();
    return true;
  };
  // The posted events (paints among them) and the server's take turns: a face that paints
  // slower than it animates has a paint posted at every turn, and must not keep the user's
  // input waiting; nor may a stream of input keep the paints waiting.
  if (x.postedLast && takeTranslated()) {
    x.postedLast = false;
    return true;
  }
  if (takePosted()) {
    x.postedLast = true;
    return true;
  }
  x.postedLast = false;
  return takeTranslated();
}

void X11WindowServices::WaitForEvent(int32_t timeoutMs) {
  Impl& x = *impl_;
  XFlush(x.display);
  {
    std::lock_guard<std::mutex> hold(x.postLock);
    if (!x.posted.empty()) return;
  }
  if (!x.translated.empty() || XPending(x.display) > 0) return;
  // A drop's answer awaited ends at its deadline, which NextEvent checks.
  if (x.dragOut.phase == Impl::DragOut::Phase::kDropping) {
    const int64_t left = int64_t(x.dragOut.deadlineMs) - int64_t(MultimediaTimeMs());
    const int32_t toDeadline = int32_t(std::clamp<int64_t>(left, 0, INT32_MAX));
    timeoutMs = timeoutMs < 0 ? toDeadline : std::min(timeoutMs, toDeadline);
  }
  pollfd fds[2] = {{ConnectionNumber(x.display), POLLIN, 0}, {x.wakeFd, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN) != 0) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(x.wakeFd, &count, sizeof count);
  }
}

void X11WindowServices::PostEvent(NativeEvent event) {
  Impl& x = *impl_;
  {
    std::lock_guard<std::mutex> hold(x.postLock);
    x.posted.push_back(std::move(event));
  }
  x.wakePending.store(true);
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(x.wakeFd, &one, sizeof one);
}

void X11WindowServices::DropPendingMoves(WindowHandle window) {
  Impl& x = *impl_;
  XSync(x.display, False);
  XEvent event;
  while (XCheckTypedWindowEvent(x.display, ::Window(window), MotionNotify, &event) == True) {
  }
  std::erase_if(x.translated, [window](const NativeEvent& e) {
    return e.window == window && e.kind == NativeEventKind::MouseMove;
  });
}

std::vector<int> X11WindowServices::EventFds() {
  return {ConnectionNumber(impl_->display), impl_->wakeFd};
}

void X11WindowServices::DrawXorRect(const NativeRect& rect) {
  Impl& x = *impl_;
  if (rect.IsEmpty()) return;
  XDrawRectangle(x.display, x.root, x.xorGc, rect.x1, rect.y1, unsigned(rect.x2 - rect.x1),
                 unsigned(rect.y2 - rect.y1));
  XFlush(x.display);
}

void X11WindowServices::SetCapture(WindowHandle window, bool on) {
  Display* d = impl_->display;
  // A drag out holds the pointer until it ends.
  if (impl_->dragOut.phase == Impl::DragOut::Phase::kDragging) return;
  if (on) {
    XGrabPointer(d, ::Window(window), False,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
  } else {
    XUngrabPointer(d, CurrentTime);
  }
  XFlush(d);
}

void X11WindowServices::CursorPos(int32_t& x, int32_t& y) {
  ::Window rootReturn = 0;
  ::Window child = 0;
  int wx = 0;
  int wy = 0;
  unsigned mask = 0;
  XQueryPointer(impl_->display, impl_->root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
}

void X11WindowServices::WarpCursor(int32_t x, int32_t y) {
  XWarpPointer(impl_->display, None, impl_->root, 0, 0, 0, 0, x, y);
  XFlush(impl_->display);
}

void X11WindowServices::ClientToScreen(WindowHandle window, int32_t& x, int32_t& y) {
  ::Window child = 0;
  X11ErrorTrap trap(impl_->display);
  XTranslateCoordinates(impl_->display, ::Window(window), impl_->root, x, y, &x, &y, &child);
}

void X11WindowServices::ScreenToClient(WindowHandle window, int32_t& x, int32_t& y) {
  ::Window child = 0;
  X11ErrorTrap trap(impl_->display);
  XTranslateCoordinates(impl_->display, impl_->root, ::Window(window), x, y, &x, &y, &child);
}

uint8_t X11WindowServices::MouseAndModifierState() {
  ::Window rootReturn = 0;
  ::Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned mask = 0;
  XQueryPointer(impl_->display, impl_->root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
  uint8_t state = 0;
  if (mask & Button1Mask) state |= kModLeftButton;
  if (mask & Button2Mask) state |= kModMiddleButton;
  if (mask & Button3Mask) state |= kModRightButton;
  if (mask & ControlMask) state |= kModCtrl;
  if (mask & Mod1Mask) state |= kModAlt;
  if (mask & ShiftMask) state |= kModShift;
  return state;
}

}  // namespace platform::x11
