#pragma once

// Points and rectangles of the GUI in pixels. Rectangles are inclusive: width = x2 - x1 + 1, and
// (0, 0, -1, -1) is the empty rectangle; the window layer's native rectangles are the same.

#include <cstdint>

#include "platform/WindowServices.h"

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ZPoint&) const = default;
};

using ZRect = platform::NativeRect;
