#include "draw/raster/ZPolygonFill.h"

#include <cmath>
#include <limits>

#include "core/ZMergeSort.h"

namespace {

bool ToVertex(const ZPoint& point, ZPoint origin, ZPoint& vertex) noexcept {
  const int64_t x = int64_t{point.x} + origin.x;
  const int64_t y = int64_t{point.y} + origin.y;
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (x < kMin || x > kMax || y < kMin || y > kMax) return false;
  vertex = ZPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

bool ToWhole(double value, int32_t& whole) noexcept {
  const double floored = std::floor(value);
  // Also false for NaN and the infinities.
  if (!(floored >= -2147483648.0 && floored <= 2147483647.0)) return false;
  whole = static_cast<int32_t>(floored);
  return true;
}

bool ToVertex(const ZDoublePoint& point, ZPoint origin, ZPoint& vertex) noexcept {
  return ToWhole(point.x + static_cast<double>(origin.x), vertex.x) &&
         ToWhole(point.y + static_cast<double>(origin.y), vertex.y);
}

template <class Point>
bool BuildOutline(std::span<const Point> points, ZPoint origin, auto&& addEdge, auto&& clear) {
  clear();
  if (points.empty()) return true;
  ZPoint previous;
  if (!ToVertex(points.back(), origin, previous)) return false;
  for (const Point& point : points) {
    ZPoint vertex;
    if (!ToVertex(point, origin, vertex)) {
      clear();
      return false;
    }
    addEdge(previous, vertex);
    previous = vertex;
  }
  return true;
}

// The edge's x on row, 16.16: the offset from top x grows exactly with the row, rounded toward
// top x; the sum wraps to 32 bits as the record's field does.
int32_t XOnRow(const ZPolygonEdge& edge, int32_t row) noexcept {
  const int64_t dx = int64_t{edge.bottomX} - edge.topX;
  const int64_t dy = int64_t{row} - edge.topY;
  const int64_t height = int64_t{edge.bottomY} - edge.topY;
  int64_t offset;
  if (dx >= -32768 && dx < 32768 && dy < (int64_t{1} << 31)) {
    offset = dx * dy * 65536 / height;
  } else {
    offset = static_cast<int64_t>(static_cast<__int128>(dx) * dy * 65536 / height);
  }
  return static_cast<int32_t>((static_cast<uint32_t>(edge.topX) << 16) +
                              static_cast<uint32_t>(static_cast<uint64_t>(offset)));
}

}  // namespace

void ZPolygonFill::AddEdge(ZPoint from, ZPoint to) {
  if (from.y == to.y) return;
  const bool down = from.y < to.y;
  const ZPoint& top = down ? from : to;
  const ZPoint& bottom = down ? to : from;
  edges_.push_back(ZPolygonEdge{static_cast<int32_t>(static_cast<uint32_t>(top.x) << 16), top.x,
                                top.y, bottom.x, bottom.y, down ? 1 : -1});
}

bool ZPolygonFill::SetOutline(std::span<const ZPoint> points, ZPoint origin) {
  return BuildOutline(
      points, origin, [this](ZPoint q, ZPoint p) { AddEdge(q, p); }, [this] { edges_.clear(); });
}

bool ZPolygonFill::SetOutline(std::span<const ZDoublePoint> points, ZPoint origin) {
  return BuildOutline(
      points, origin, [this](ZPoint q, ZPoint p) { AddEdge(q, p); }, [this] { edges_.clear(); });
}

int32_t ZPolygonFill::Begin() {
  if (scratch_.size() < edges_.size()) scratch_.resize(edges_.size());
  ZMergeSortWithScratch(edges_.data(), static_cast<int32_t>(edges_.size()), scratch_.data(),
                        [](const ZPolygonEdge& left, const ZPolygonEdge& right) {
                          if (right.topY != left.topY) return right.topY < left.topY;
                          if (right.currentX != left.currentX) return right.currentX < left.currentX;
                          if (right.bottomX != left.bottomX) return right.bottomX < left.bottomX;
                          return right.topX < left.topX;
                        });
  active_.clear();
  next_ = 0;
  int32_t y = edges_.front().topY;
  SkipToNextOutline(y);
  return y;
}

bool ZPolygonFill::SkipToNextOutline(int32_t& y) {
  if (next_ == edges_.size()) return false;
  y = edges_[next_].topY;
  while (next_ < edges_.size() && edges_[next_].topY == y) active_.push_back(edges_[next_++]);
  return true;
}

void ZPolygonFill::Advance(int32_t y) {
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i) {
    ZPolygonEdge edge = active_[i];
    if (y >= edge.bottomY) continue;
    edge.currentX = XOnRow(edge, y + 1);
    active_[kept++] = edge;
  }
  active_.resize(kept);
  while (next_ < edges_.size() && edges_[next_].topY == y + 1) active_.push_back(edges_[next_++]);
  SortActive();
}

void ZPolygonFill::SortActive() {
  if (scratch_.size() < active_.size()) scratch_.resize(active_.size());
  ZMergeSortWithScratch(active_.data(), static_cast<int32_t>(active_.size()), scratch_.data(),
                        [](const ZPolygonEdge& left, const ZPolygonEdge& right) {
                          return right.currentX < left.currentX;
                        });
}
