#pragma once

// ZBackBuffer: a window's 32-bit BGRA back buffer, kept between paints and made anew when the
// window's size changes. Its pixels are a ZBitmap, so that the software drawer paints into them.

#include <cstddef>
#include <cstdint>

#include "draw/ZBitmap.h"
#include "gui/ZGeometry.h"

class ZBackBuffer {
 public:
  // Sizes the buffer; the pixels of a buffer whose size changed are 0. True when it changed.
  bool Resize(int32_t width, int32_t height);
  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  uint32_t* Pixels() noexcept { return bitmap_.Pixels(); }
  const uint32_t* Pixels() const noexcept { return bitmap_.Pixels(); }
  uint32_t Pixel(int32_t x, int32_t y) const {
    return bitmap_.Pixels()[size_t(y) * size_t(width_) + size_t(x)];
  }
  // Sets the clipped rectangle to one colour.
  void Fill(const ZRect& rect, uint32_t bgra);
  ZRect Bounds() const noexcept { return {0, 0, width_ - 1, height_ - 1}; }
  // The pixels as a bitmap: empty while either side is 0.
  ZBitmap& Bitmap() noexcept { return bitmap_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  ZBitmap bitmap_;
};
