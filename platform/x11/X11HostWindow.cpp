#include "platform/x11/X11HostWindow.h"

#include <algorithm>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

struct X11HostWindow::Impl {
  Display* display = nullptr;
  ::Window window = 0;
  ~Impl() {
    if (window != 0) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
};

X11HostWindow::X11HostWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11HostWindow::~X11HostWindow() = default;

std::unique_ptr<X11HostWindow> X11HostWindow::Open(const char* displayName, int32_t width,
                                                   int32_t height) {
  Display* display = OpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = display;
  const int screen = DefaultScreen(display);
  impl->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                     unsigned(std::max(width, 1)), unsigned(std::max(height, 1)),
                                     0, BlackPixel(display, screen), BlackPixel(display, screen));
  XMapWindow(display, impl->window);
  XSync(display, False);
  return std::unique_ptr<X11HostWindow>(new X11HostWindow(std::move(impl)));
}

WindowHandle X11HostWindow::Handle() const noexcept { return impl_->window; }

bool X11HostWindow::PointerGrabbedElsewhere() {
  Display* d = impl_->display;
  const int status = XGrabPointer(d, impl_->window, False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XSync(d, False);
  return status == AlreadyGrabbed;
}

std::vector<uint32_t> X11HostWindow::ReadPixels(WindowHandle window, const NativeRect& rect) {
  return ReadWindowPixels(impl_->display, ::Window(window), rect);
}

void X11HostWindow::SendButton(WindowHandle window, int32_t button, int32_t x, int32_t y,
                               bool press, uint64_t timeMs, uint8_t modifiers) {
  SendButtonEvent(impl_->display, ::Window(window), button, x, y, press, timeMs, modifiers);
}

void X11HostWindow::MovePointer(WindowHandle window, int32_t x, int32_t y) {
  XWarpPointer(impl_->display, None, ::Window(window), 0, 0, 0, 0, x, y);
  XSync(impl_->display, False);
}

void X11HostWindow::SendKey(WindowHandle window, uint32_t keySym, bool press) {
  SendKeyEvent(impl_->display, ::Window(window), keySym, press);
}

void X11HostWindow::TakeFocus() {
  XSetInputFocus(impl_->display, impl_->window, RevertToParent, CurrentTime);
  XSync(impl_->display, False);
}

WindowHandle X11HostWindow::FocusWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(impl_->display, &focus, &revert);
  return focus == PointerRoot || focus == None ? 0 : focus;
}

void X11HostWindow::SendLeave(WindowHandle window) {
  XEvent event{};
  XCrossingEvent& c = event.xcrossing;
  c.type = LeaveNotify;
  c.display = impl_->display;
  c.window = ::Window(window);
  c.root = DefaultRootWindow(impl_->display);
  c.time = CurrentTime;
  c.mode = NotifyNormal;
  c.detail = NotifyAncestor;
  c.same_screen = True;
  XSendEvent(impl_->display, ::Window(window), False, LeaveWindowMask, &event);
  XSync(impl_->display, False);
}

std::vector<WindowHandle> X11HostWindow::Children() {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  XSync(impl_->display, False);
  if (XQueryTree(impl_->display, impl_->window, &root, &parent, &children, &count) == 0) return {};
  std::vector<WindowHandle> handles(children, children + count);
  if (children != nullptr) XFree(children);
  return handles;
}

std::vector<WindowHandle> X11HostWindow::ShownTopLevels() {
  XSync(impl_->display, False);
  const std::vector<::Window> shown = platform::x11::ShownTopLevels(impl_->display);
  return std::vector<WindowHandle>(shown.begin(), shown.end());
}

int32_t X11HostWindow::ChildCount() { return int32_t(Children().size()); }

void X11HostWindow::Sync() { XSync(impl_->display, False); }

void X11HostWindow::Frame(WindowHandle window) {
  Display* d = impl_->display;
  const ::Window root = DefaultRootWindow(d);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(d, ::Window(window), &attributes) == 0) return;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  XTranslateCoordinates(d, ::Window(window), root, 0, 0, &x, &y, &child);
  XMoveResizeWindow(d, impl_->window, x, y, unsigned(attributes.width),
                    unsigned(attributes.height));
  XReparentWindow(d, ::Window(window), impl_->window, 1, 1);
  XMoveWindow(d, ::Window(window), 0, 0);
  XSync(d, False);
}

}  // namespace platform::x11
