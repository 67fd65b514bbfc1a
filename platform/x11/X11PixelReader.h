#pragma once

// Reads windows' pixels as a screenshot tool does, many times a second, through one shared-memory
// segment the size of the screen that the server writes into (MIT-SHM). A plain read carries the
// whole window over the connection into fresh memory each time. Where the server has no MIT-SHM,
// or a read through the segment fails, it reads as ReadWindowPixels does. Only platform/x11
// includes this header.

#include <cstdint>
#include <vector>

#include "platform/x11/X11Library.h"
#include "platform/x11/X11WindowServices.h"

namespace platform::x11 {

class X11PixelReader {
 public:
  explicit X11PixelReader(Display* display);
  ~X11PixelReader();
  X11PixelReader(const X11PixelReader&) = delete;
  X11PixelReader& operator=(const X11PixelReader&) = delete;

  // The window's pixels in rect (BGRA, alpha 255) into pixels, whose room is kept for the next
  // read; empty when they cannot be read.
  void Read(::Window window, const NativeRect& rect, std::vector<uint32_t>& pixels);

 private:
  bool ReadShared(::Window window, const NativeRect& rect, std::vector<uint32_t>& pixels);

  Display* display_;
  XShmSegmentInfo segment_{};
  size_t bytes_ = 0;
  bool attached_ = false;
};

}  // namespace platform::x11
