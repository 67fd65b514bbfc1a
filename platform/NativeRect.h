#pragma once

// Rectangles of the native window layer, inclusive as the toolkit's own: (0, 0, -1, -1) is empty.

#include <concepts>
#include <cstdint>

namespace platform {

struct NativeRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = -1;
  int32_t y2 = -1;
  int32_t Width() const noexcept { return x2 - x1 + 1; }
  int32_t Height() const noexcept { return y2 - y1 + 1; }
  bool IsEmpty() const noexcept { return x2 < x1 || y2 < y1; }
  // Whether the pixel (x, y) lies inside, edges included.
  bool Contains(int32_t x, int32_t y) const noexcept {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
  }
  // The same for a point of whole pixels (a type with int32_t members x and y).
  template <class Point>
    requires std::same_as<decltype(Point::x), int32_t> && std::same_as<decltype(Point::y), int32_t>
  bool Contains(const Point& p) const noexcept {
    return Contains(p.x, p.y);
  }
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
