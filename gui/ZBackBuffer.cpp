#include "gui/ZBackBuffer.h"

#include <algorithm>

bool ZBackBuffer::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height), 0u);
  return true;
}

void ZBackBuffer::Fill(const ZRect& rect, uint32_t bgra) {
  const ZRect r = rect.Intersect(Bounds());
  for (int32_t y = r.y1; y <= r.y2; ++y) {
    uint32_t* row = pixels_.data() + size_t(y) * size_t(width_);
    std::fill(row + r.x1, row + r.x2 + 1, bgra);
  }
}
