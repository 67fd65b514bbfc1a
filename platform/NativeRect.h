#pragma once

// The rectangle that the window services and the toolkit above them share.

#include <cstdint>

namespace platform {

// Rectangles here are inclusive, as the toolkit's own: (0, 0, -1, -1) is empty.
struct NativeRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = -1;
  int32_t y2 = -1;
  int32_t Width() const noexcept { return x2 - x1 + 1; }
  int32_t Height() const noexcept { return y2 - y1 + 1; }
  bool IsEmpty() const noexcept { return x2 < x1 || y2 < y1; }
  bool operator==(const NativeRect&) const = default;
  // The smallest rectangle holding both; an empty one adds nothing.
  NativeRect Union(const NativeRect& other) const noexcept {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {x1 < other.x1 ? x1 : other.x1, y1 < other.y1 ? y1 : other.y1,
            x2 > other.x2 ? x2 : other.x2, y2 > other.y2 ? y2 : other.y2};
  }
  // The common part, or the empty rectangle.
  NativeRect Intersect(const NativeRect& other) const noexcept {
    const NativeRect r{x1 > other.x1 ? x1 : other.x1, y1 > other.y1 ? y1 : other.y1,
                       x2 < other.x2 ? x2 : other.x2, y2 < other.y2 ? y2 : other.y2};
    return r.IsEmpty() ? NativeRect{} : r;
  }
};

}  // namespace platform
