#pragma once
// ZCurvePointArray: the points that a dynamics transfer curve is built from, collected in any
// order, and their sort by x. A point is any plain record with an x coordinate (the member X);
// the rest of the point travels with it.
//
// The sort is a stable bottom-up merge whose work block belongs to the array and is kept
// between sorts, so it takes no stack room and allocates only when the array holds more points
// than at any sort or reservation before.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/ZMergeSort.h"

template <class Point, double Point::*X>
class ZCurvePointArray {
  static_assert(std::is_trivially_copyable_v<Point>, "points are moved as bytes");

 public:
  std::vector<Point>& Points() noexcept { return points_; }
  const std::vector<Point>& Points() const noexcept { return points_; }

  // Room for count points and for their sort's work block.
  void Reserve(size_t count) {
    points_.reserve(count);
    if (work_.size() < count * sizeof(Point)) work_.resize(count * sizeof(Point));
  }

  // Ascending by x. Points closer than 1e-10 in x count as equal and keep their order.
  void Sort() {
    const size_t n = points_.size();
    if (n < 2) return;
    if (work_.size() < n * sizeof(Point)) work_.resize(n * sizeof(Point));
    auto rightFirst = [](const Point& left, const Point& right) {
      return left.*X - right.*X > 1e-10;
    };
    detail::MergeSortWith(points_.data(), n, work_.data(), rightFirst);
  }

  // The bytes of the kept work block.
  size_t WorkBytes() const noexcept { return work_.size(); }

 private:
  std::vector<Point> points_;
  std::vector<unsigned char> work_;
};
