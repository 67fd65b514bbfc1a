// Presented images: XShmPutImage from a shared-memory segment, XPutImage from plain memory when
// the server has no MIT-SHM or attaching failed.

#include <sys/ipc.h>
#include <sys/shm.h>

#include <new>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

bool X11WindowServices::Impl::CreateSharedImage(X11Image& shared, int32_t width, int32_t height) {
  shared.image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shared.info,
                                 unsigned(width), unsigned(height));
  if (shared.image == nullptr) return false;
  // The drawing code writes rows of width pixels with no padding.
  if (shared.image->bytes_per_line != width * 4 || shared.image->bits_per_pixel != 32) {
    XDestroyImage(shared.image);
    shared.image = nullptr;
    return false;
  }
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
    shared = X11Image{};
    return false;
  }
  shared.shared = true;
  return true;
}

void X11WindowServices::Impl::DestroyImage(X11Image& image) {
  if (image.image == nullptr) return;
  if (image.shared) {
    XShmDetach(display, &image.info);
    XSync(display, False);
  }
  image.image->data = nullptr;  // the segment or memory is not XDestroyImage's to free
  XDestroyImage(image.image);
  if (image.shared) shmdt(image.info.shmaddr);
  image = X11Image{};
}

NativeImage X11WindowServices::CreateImage(int32_t width, int32_t height) {
  Impl& x = *impl_;
  if (width <= 0 || height <= 0) return {};
  // Made in place: the shared image keeps the address of its segment information.
  const ImageHandle handle = x.nextImage++;
  X11Image& made = x.images[handle];
  if (!x.sharedMemory || !x.CreateSharedImage(made, width, height)) {
    x.sharedMemory = false;
    made.memory.reset(new (std::nothrow) uint32_t[size_t(width) * size_t(height)]);
    if (made.memory != nullptr) {
      made.image = XCreateImage(x.display, x.visual, unsigned(x.depth), ZPixmap, 0,
                                reinterpret_cast<char*>(made.memory.get()), unsigned(width),
                                unsigned(height), 32, width * 4);
    }
    if (made.image == nullptr) {
      x.images.erase(handle);
      return {};
    }
  }
  return {handle, reinterpret_cast<uint32_t*>(made.image->data)};
}

void X11WindowServices::DestroyImage(ImageHandle image) {
  Impl& x = *impl_;
  const auto found = x.images.find(image);
  if (found == x.images.end()) return;
  x.DestroyImage(found->second);
  x.images.erase(found);
}

void X11WindowServices::PresentImage(WindowHandle window, ImageHandle image,
                                     const NativeRect& from, int32_t x0, int32_t y0) {
  Impl& x = *impl_;
  const auto state = x.windows.find(::Window(window));
  const auto found = x.images.find(image);
  if (state == x.windows.end() || found == x.images.end() || x.depth < 24) return;
  XImage* source = found->second.image;
  const NativeRect r = from.Intersect({0, 0, source->width - 1, source->height - 1});
  if (r.IsEmpty()) return;
  const int dx = x0 + (r.x1 - from.x1);
  const int dy = y0 + (r.y1 - from.y1);
  if (found->second.shared) {
    XShmPutImage(x.display, ::Window(window), state->second.gc, source, r.x1, r.y1, dx, dy,
                 unsigned(r.Width()), unsigned(r.Height()), False);
    // The drawing code writes into the segment again at once: the server must be done with it.
    XSync(x.display, False);
  } else {
    XPutImage(x.display, ::Window(window), state->second.gc, source, r.x1, r.y1, dx, dy,
              unsigned(r.Width()), unsigned(r.Height()));
    XFlush(x.display);
  }
}

bool X11WindowServices::UsesSharedMemory() const { return impl_->sharedMemory; }

void X11WindowServices::SetSharedMemory(bool on) {
  impl_->sharedMemory = on && XShmQueryExtension(impl_->display) == True;
}

int32_t X11WindowServices::SharedImageCount() const {
  int32_t count = 0;
  for (const auto& [handle, image] : impl_->images) count += image.shared ? 1 : 0;
  return count;
}

}  // namespace platform::x11
