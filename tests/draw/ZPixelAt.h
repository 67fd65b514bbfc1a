#pragma once

#include <cstdint>
#include <vector>

#include "draw/ZBitmap.h"

namespace drawtest {

// The pixel at (x, y) of a 32-bit bitmap, for reading and for planting test patterns.
inline uint32_t At(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels()[x + y * b.Width()]; }
inline uint32_t& At(ZBitmap& b, int32_t x, int32_t y) { return b.Pixels()[x + y * b.Width()]; }

// Every pixel of a 32-bit bitmap, in storage order.
inline std::vector<uint32_t> PixelsOf(const ZBitmap& b) {
  return {b.Pixels(), b.Pixels() + int64_t{b.Width()} * b.Height()};
}

}  // namespace drawtest
