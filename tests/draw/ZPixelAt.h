#pragma once

#include <cstdint>

#include "draw/ZBitmap.h"

namespace drawtest {

// The pixel at (x, y) of a 32-bit bitmap, for reading and for planting test patterns.
inline uint32_t At(const ZBitmap& b, int32_t x, int32_t y) { return b.Pixels()[x + y * b.Width()]; }
inline uint32_t& At(ZBitmap& b, int32_t x, int32_t y) { return b.Pixels()[x + y * b.Width()]; }

}  // namespace drawtest
