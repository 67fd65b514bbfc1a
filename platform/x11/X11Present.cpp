// Presenting a window's back buffer: XShmPutImage from a shared-memory image, XPutImage when the
// server has no MIT-SHM or attaching failed.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

bool X11WindowServices::Impl::CreateSharedImage(X11WindowState& state, int32_t width,
                                                int32_t height) {
  X11SharedImage& shared = state.shared;
  shared.image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shared.info,
                                 unsigned(width), unsigned(height));
  if (shared.image == nullptr) return false;
  const size_t bytes = size_t(shared.image->bytes_per_line) * size_t(height);
  shared.info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shared.info.shmid < 0) {
    XDestroyImage(shared.image);
    shared.image = nullptr;
    return false;
  }
  shared.info.shmaddr = static_cast<char*>(shmat(shared.info.shmid, nullptr, 0));
  shared.image->data = shared.info.shmaddr;
  shared.info.readOnly = False;
  bool attached = false;
  if (shared.info.shmaddr != reinterpret_cast<char*>(-1)) {
    X11ErrorTrap trap(display);
    attached = XShmAttach(display, &shared.info) == True && !trap.Failed();
  }
  // Attached or not, the segment goes once nobody holds it.
  shmctl(shared.info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (shared.info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shared.info.shmaddr);
    shared.image->data = nullptr;
    XDestroyImage(shared.image);
    shared = X11SharedImage{};
    return false;
  }
  shared.width = width;
  shared.height = height;
  return true;
}

void X11WindowServices::Impl::DestroySharedImage(X11SharedImage& shared) {
  if (shared.image == nullptr) return;
  XShmDetach(display, &shared.info);
  XSync(display, False);
  shared.image->data = nullptr;  // the segment is not XDestroyImage's to free
  XDestroyImage(shared.image);
  shmdt(shared.info.shmaddr);
  shared = X11SharedImage{};
}

void X11WindowServices::Impl::PutImage(::Window window, X11WindowState& state,
                                       const uint32_t* pixels, int32_t width, int32_t height,
                                       int32_t stride, const NativeRect& r) {
  const unsigned w = unsigned(r.Width());
  const unsigned h = unsigned(r.Height());
  if (sharedMemory) {
    X11SharedImage& shared = state.shared;
    if (shared.image != nullptr && (shared.width != width || shared.height != height)) {
      DestroySharedImage(shared);
    }
    if (shared.image != nullptr || CreateSharedImage(state, width, height)) {
      for (int32_t y = r.y1; y <= r.y2; ++y) {
        std::memcpy(shared.image->data + size_t(y) * size_t(shared.image->bytes_per_line) +
                        size_t(r.x1) * 4,
                    pixels + size_t(y) * size_t(stride) + size_t(r.x1), size_t(w) * 4);
      }
      XShmPutImage(display, window, state.gc, shared.image, r.x1, r.y1, r.x1, r.y1, w, h, False);
      // The segment is written again by the next update: the server must be done with it.
      XSync(display, False);
      return;
    }
    sharedMemory = false;
  }
  XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)),
                               unsigned(width), unsigned(height), 32, stride * 4);
  if (image == nullptr) return;
  XPutImage(display, window, state.gc, image, r.x1, r.y1, r.x1, r.y1, w, h);
  image->data = nullptr;  // the caller's pixels
  XDestroyImage(image);
  XFlush(display);
}

void X11WindowServices::Present(WindowHandle window, const uint32_t* pixels, int32_t width,
                                int32_t height, int32_t stride, const NativeRect& update) {
  Impl& x = *impl_;
  const auto found = x.windows.find(::Window(window));
  if (found == x.windows.end() || x.depth < 24) return;
  const NativeRect r = update.Intersect({0, 0, width - 1, height - 1});
  if (r.IsEmpty()) return;
  x.PutImage(::Window(window), found->second, pixels, width, height, stride, r);
}

bool X11WindowServices::UsesSharedMemory() const { return impl_->sharedMemory; }

void X11WindowServices::SetSharedMemory(bool on) {
  impl_->sharedMemory = on && XShmQueryExtension(impl_->display) == True;
}

int32_t X11WindowServices::SharedImageCount() const {
  int32_t count = 0;
  for (const auto& [window, state] : impl_->windows) count += state.shared.image != nullptr ? 1 : 0;
  return count;
}

}  // namespace platform::x11
