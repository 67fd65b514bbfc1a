#pragma once
// The same-size transfer loop of every blend mode (see ZBitmap::BitBltMode).

#include <cstring>
#include <memory>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendRows.h"

template <class PixelOp>
void ZBitmap::BitBltMode(ZRect dst, const ZBitmap& src, ZPoint offset, const PixelOp& op) {
  RequireColors("BitBlt");
  src.RequireColors("BitBlt");
  if (ClipBlitRects(dst, src, offset)) return;
  const int32_t width = dst.x2 - dst.x1 + 1;
  const int32_t height = dst.y2 - dst.y1 + 1;
  uint32_t* to = pixels_ + dst.x1 + int64_t{dst.y1} * width_;
  const uint32_t* from = src.pixels_ + offset.x + int64_t{offset.y} * src.width_;
  const bool overlaps = &src == this && offset.x <= dst.x2 && dst.x1 <= offset.x + width - 1 &&
                        offset.y <= dst.y2 && dst.y1 <= offset.y + height - 1;
  if (!overlaps) {
    ZBlendRows(to, width_, from, src.width_, width, height, op);
    return;
  }
  // Pixel by pixel the loop would read source pixels it has already written: it reads a copy.
  const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(width);
  auto copy = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(copy.get() + static_cast<ptrdiff_t>(y) * width, from + int64_t{y} * width_, rowBytes);
  ZBlendRows(to, width_, copy.get(), width, width, height, op);
}
