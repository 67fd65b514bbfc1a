#include "draw/raster/ZPolygonFill.h"

#include <algorithm>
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

// The floor of value, false when it leaves 32 bits: the truncation stepped down below zero, no
// library call for every vertex of a dense outline.
bool ToWhole(double value, int32_t& whole) noexcept {
  // Also false for NaN and the infinities.
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return false;
  const auto truncated = static_cast<int32_t>(value);
  whole = truncated > value ? truncated - 1 : truncated;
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

// An edge joining the fill on its top row, at x = top x.
ZPolygonActiveEdge ToActive(const ZPolygonEdge& edge) noexcept {
  const int64_t dx = int64_t{edge.bottomX} - edge.topX;
  const auto height = static_cast<uint64_t>(int64_t{edge.bottomY} - edge.topY);
  // |dx| x 65536 is below 2^49; only its value modulo 2^32 reaches x.
  const uint64_t step = static_cast<uint64_t>(dx < 0 ? -dx : dx) * 65536;
  const auto whole = static_cast<uint32_t>(step / height);
  return ZPolygonActiveEdge{edge.currentX,
                            dx < 0 ? 0u - whole : whole,
                            dx < 0 ? 0xFFFFFFFFu : 1u,
                            0,
                            static_cast<uint32_t>(step % height),
                            static_cast<uint32_t>(height),
                            edge.bottomY,
                            edge.direction,
                            edge.direction};
}

// Moves the edge on to row: x is top x plus dx x (row - top) x 65536 / height rounded toward
// top x.
void StepRow(ZPolygonActiveEdge& edge, int32_t row) noexcept {
  uint32_t x = static_cast<uint32_t>(edge.currentX) + edge.stepX;
  if (edge.remainder >= edge.height - edge.stepRemainder) {
    edge.remainder -= edge.height - edge.stepRemainder;
    x += edge.carryX;
  } else {
    edge.remainder += edge.stepRemainder;
  }
  edge.currentX = static_cast<int32_t>(x);
  edge.weight = row < edge.bottomY ? 2 * edge.direction : edge.direction;
}

}  // namespace

bool ZPolygonFill::SetOutline(std::span<const ZPoint> points, ZPoint origin) {
  return BuildOutline(
      points, origin, [this](ZPoint q, ZPoint p) { AddEdge(q, p); }, [this] { edges_.clear(); });
}

bool ZPolygonFill::SetOutline(std::span<const ZDoublePoint> points, ZPoint origin) {
  return BuildOutline(
      points, origin, [this](ZPoint q, ZPoint p) { AddEdge(q, p); }, [this] { edges_.clear(); });
}

void ZPolygonFill::SortEdges() {
  const auto rightFirst = [](const ZPolygonEdge& left, const ZPolygonEdge& right) {
    if (right.topY != left.topY) return right.topY < left.topY;
    if (right.currentX != left.currentX) return right.currentX < left.currentX;
    if (right.bottomX != left.bottomX) return right.bottomX < left.bottomX;
    return right.topX < left.topX;
  };
  const size_t n = edges_.size();
  if (n < 2) return;
  if (scratch_.size() < n) scratch_.resize(n);
  const auto [low, high] = std::minmax_element(
      edges_.begin(), edges_.end(),
      [](const ZPolygonEdge& a, const ZPolygonEdge& b) { return a.topY < b.topY; });
  const int64_t top = low->topY;
  const auto rows = static_cast<uint64_t>(int64_t{high->topY} - top + 1);
  if (rows > 2 * n + 64) {
    ZMergeSortWithScratch(edges_.data(), static_cast<int32_t>(n), scratch_.data(), rightFirst);
    return;
  }
  // Few rows for the edges (a graph's outline): counted into their top rows, in outline order,
  // then each row put in order by itself.
  rowEnds_.assign(rows + 1, 0);
  for (const ZPolygonEdge& e : edges_) ++rowEnds_[static_cast<size_t>(e.topY - top) + 1];
  for (size_t r = 1; r <= rows; ++r) rowEnds_[r] += rowEnds_[r - 1];
  for (const ZPolygonEdge& e : edges_) scratch_[rowEnds_[static_cast<size_t>(e.topY - top)]++] = e;
  std::copy(scratch_.begin(), scratch_.begin() + static_cast<ptrdiff_t>(n), edges_.begin());
  // rowEnds_[r] is now where row r ends. A row in outline order is mostly in x order already:
  // an insertion sort, unless it has to move too much, when the stable merge sort takes over
  // (the part already sorted is sorted stably, so the order of equal edges stays).
  for (size_t r = 0, first = 0; r < rows; first = rowEnds_[r++]) {
    ZPolygonEdge* row = edges_.data() + first;
    const size_t count = rowEnds_[r] - first;
    // An edge stopped short of its place has passed only edges that come after it.
    size_t moves = 4 * count + 16;
    for (size_t i = 1; i < count && moves > 0; ++i) {
      const ZPolygonEdge edge = row[i];
      size_t j = i;
      for (; j > 0 && moves > 0 && rightFirst(row[j - 1], edge); --j, --moves) row[j] = row[j - 1];
      row[j] = edge;
    }
    if (moves == 0)
      ZMergeSortWithScratch(row, static_cast<int32_t>(count), scratch_.data(), rightFirst);
  }
}

int32_t ZPolygonFill::Begin() {
  SortEdges();
  active_.clear();
  next_ = 0;
  int32_t y = edges_.front().topY;
  SkipToNextOutline(y);
  return y;
}

bool ZPolygonFill::SkipToNextOutline(int32_t& y) {
  if (next_ == edges_.size()) return false;
  y = edges_[next_].topY;
  while (next_ < edges_.size() && edges_[next_].topY == y)
    active_.push_back(ToActive(edges_[next_++]));
  return true;
}

void ZPolygonFill::Advance(int32_t y) {
  // Ended edges leave, the others step on; each kept edge is then put in place among those
  // before it. From row to row the order changes only where edges cross, so this insertion
  // sort is nearly free, and it is stable.
  ZPolygonActiveEdge* a = active_.data();
  const size_t count = active_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    if (y >= a[i].bottomY) continue;
    ZPolygonActiveEdge edge = a[i];
    StepRow(edge, y + 1);
    size_t j = kept++;
    for (; j > 0 && edge.currentX < a[j - 1].currentX; --j) a[j] = a[j - 1];
    a[j] = edge;
  }
  active_.resize(kept);
  // The joining edges are in x order already (the edge list is sorted by top row, then x): a
  // merge puts them in place, after kept edges of the same x as a stable sort would.
  const size_t joinFrom = next_;
  while (next_ < edges_.size() && edges_[next_].topY == y + 1) ++next_;
  if (next_ > joinFrom) MergeJoining(joinFrom, next_);
}

void ZPolygonFill::MergeJoining(size_t first, size_t last) {
  const size_t kept = active_.size();
  const size_t joining = last - first;
  active_.resize(kept + joining);
  ZPolygonActiveEdge* a = active_.data();
  const ZPolygonEdge* join = edges_.data() + first;
  // From the back: on equal x the joining edge goes last.
  size_t i = kept;
  size_t j = joining;
  size_t out = kept + joining;
  while (j > 0) {
    if (i > 0 && join[j - 1].currentX < a[i - 1].currentX) {
      a[--out] = a[--i];
    } else {
      a[--out] = ToActive(join[--j]);
    }
  }
}
