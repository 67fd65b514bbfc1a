#pragma once

// Points and rectangles of the GUI in pixels. Rectangles are inclusive: width = x2 - x1 + 1, and
// (0, 0, -1, -1) is the empty rectangle.

#include <cstdint>

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ZPoint&) const = default;
};

struct ZRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = -1;
  int32_t y2 = -1;

  int32_t Width() const noexcept { return x2 - x1 + 1; }
  int32_t Height() const noexcept { return y2 - y1 + 1; }
  bool IsEmpty() const noexcept { return x2 < x1 || y2 < y1; }
  bool operator==(const ZRect&) const = default;
  // The smallest rectangle holding both; an empty one adds nothing.
  ZRect Union(const ZRect& other) const noexcept {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {x1 < other.x1 ? x1 : other.x1, y1 < other.y1 ? y1 : other.y1,
            x2 > other.x2 ? x2 : other.x2, y2 > other.y2 ? y2 : other.y2};
  }
  ZRect Intersect(const ZRect& other) const noexcept {
    ZRect r{x1 > other.x1 ? x1 : other.x1, y1 > other.y1 ? y1 : other.y1,
            x2 < other.x2 ? x2 : other.x2, y2 < other.y2 ? y2 : other.y2};
    return r.IsEmpty() ? ZRect{} : r;
  }
};
