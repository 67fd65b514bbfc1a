#include "gui/ZBackBuffer.h"

#include <algorithm>

bool ZBackBuffer::Resize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return false;
  bitmap_.SetSize(ZSize{width, height});
  if (bitmap_.Pixels() != nullptr) bitmap_.Fill(0u);
  width_ = width;
  height_ = height;
  return true;
}

void ZBackBuffer::Fill(const ZRect& rect, uint32_t bgra) {
  const ZRect r = rect.Intersect(Bounds());
  for (int32_t y = r.y1; y <= r.y2; ++y) {
    uint32_t* row = bitmap_.Pixels() + size_t(y) * size_t(width_);
    std::fill(row + r.x1, row + r.x2 + 1, bgra);
  }
}
