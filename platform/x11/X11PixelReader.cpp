#include "platform/x11/X11PixelReader.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/x11/X11Connection.h"

namespace platform::x11 {

X11PixelReader::X11PixelReader(Display* display) : display_(display) {
  if (XShmQueryExtension(display_) != True) return;
  const int screen = DefaultScreen(display_);
  bytes_ = size_t(DisplayWidth(display_, screen)) * size_t(DisplayHeight(display_, screen)) * 4;
  segment_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
  if (segment_.shmid < 0) return;
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  segment_.readOnly = False;
  if (segment_.shmaddr != reinterpret_cast<char*>(-1)) {
    X11ErrorTrap trap(display_);
    attached_ = XShmAttach(display_, &segment_) == True && !trap.Failed();
  }
  // Attached or not, the segment goes once nobody holds it.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached_ && segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
}

X11PixelReader::~X11PixelReader() {
  if (!attached_) return;
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  shmdt(segment_.shmaddr);
}

void X11PixelReader::Read(::Window window, const NativeRect& rect, std::vector<uint32_t>& pixels) {
  if (!ReadShared(window, rect, pixels)) ReadWindowPixels(display_, window, rect, pixels);
}

bool X11PixelReader::ReadShared(::Window window, const NativeRect& rect,
                                std::vector<uint32_t>& pixels) {
  if (!attached_ || rect.IsEmpty()) return false;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  XImage* image = XShmCreateImage(display_, attributes.visual, unsigned(attributes.depth), ZPixmap,
                                  segment_.shmaddr, &segment_, unsigned(rect.Width()),
                                  unsigned(rect.Height()));
  if (image == nullptr) return false;
  bool read = size_t(image->bytes_per_line) * size_t(image->height) <= bytes_;
  if (read) {
    X11ErrorTrap trap(display_);
    read = XShmGetImage(display_, window, image, rect.x1, rect.y1, AllPlanes) == True &&
           !trap.Failed();
  }
  if (read) CopyImagePixels(*image, pixels);
  image->data = nullptr;  // the segment is not XDestroyImage's to free
  XDestroyImage(image);
  return read;
}

}  // namespace platform::x11
