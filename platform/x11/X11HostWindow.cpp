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
  std::vector<uint32_t> pixels;
  XSync(impl_->display, False);
  XImage* image = XGetImage(impl_->display, ::Window(window), rect.x1, rect.y1,
                            unsigned(rect.Width()), unsigned(rect.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(size_t(rect.Width()) * size_t(rect.Height()));
  for (int32_t y = 0; y < rect.Height(); ++y) {
    for (int32_t x = 0; x < rect.Width(); ++x) {
      pixels.push_back(uint32_t(XGetPixel(image, x, y)) | 0xFF000000u);
    }
  }
  XDestroyImage(image);
  return pixels;
}

void X11HostWindow::SendButton(WindowHandle window, int32_t button, int32_t x, int32_t y,
                               bool press, uint64_t timeMs) {
  XEvent event{};
  XButtonEvent& b = event.xbutton;
  b.type = press ? ButtonPress : ButtonRelease;
  b.display = impl_->display;
  b.window = ::Window(window);
  b.root = DefaultRootWindow(impl_->display);
  b.time = Time(timeMs);
  b.x = x;
  b.y = y;
  b.button = unsigned(button);
  b.same_screen = True;
  XSendEvent(impl_->display, ::Window(window), False,
             press ? ButtonPressMask : ButtonReleaseMask, &event);
  XSync(impl_->display, False);
}

void X11HostWindow::MovePointer(WindowHandle window, int32_t x, int32_t y) {
  XWarpPointer(impl_->display, None, ::Window(window), 0, 0, 0, 0, x, y);
  XSync(impl_->display, False);
}

void X11HostWindow::SendKey(WindowHandle window, uint32_t keySym, bool press) {
  XEvent event{};
  XKeyEvent& k = event.xkey;
  k.type = press ? KeyPress : KeyRelease;
  k.display = impl_->display;
  k.window = ::Window(window);
  k.root = DefaultRootWindow(impl_->display);
  k.time = CurrentTime;
  k.keycode = XKeysymToKeycode(impl_->display, KeySym(keySym));
  k.same_screen = True;
  XSendEvent(impl_->display, ::Window(window), False, press ? KeyPressMask : KeyReleaseMask,
             &event);
  XSync(impl_->display, False);
}

void X11HostWindow::TakeFocus() {
  XSetInputFocus(impl_->display, impl_->window, RevertToParent, CurrentTime);
  XSync(impl_->display, False);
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

int32_t X11HostWindow::ChildCount() { return int32_t(Children().size()); }

void X11HostWindow::Sync() { XSync(impl_->display, False); }

}  // namespace platform::x11
