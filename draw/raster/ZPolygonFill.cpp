#include "draw/raster/ZPolygonFill.h"

#include <algorithm>
#include <limits>

#include "core/ZMergeSort.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The floors of point + origin, formed in double, false when one leaves 32 bits (also for NaN
// and the infinities): the truncation stepped down below zero, no library call for every vertex
// of a dense outline.
#if defined(__SSE2__)
static_assert(sizeof(ZDoublePoint) == 2 * sizeof(double), "x and y are loaded as one pair");

bool ToVertex(const ZDoublePoint& point, ZPoint origin, ZPoint& vertex) noexcept {
  const __m128d v = _mm_add_pd(_mm_loadu_pd(&point.x), _mm_cvtepi32_pd(_mm_set_epi32(
                                                           0, 0, origin.y, origin.x)));
  const __m128d inside = _mm_and_pd(_mm_cmpge_pd(v, _mm_set1_pd(-2147483648.0)),
                                    _mm_cmplt_pd(v, _mm_set1_pd(2147483648.0)));
  if (_mm_movemask_pd(inside) != 3) return false;
  const __m128i truncated = _mm_cvttpd_epi32(v);
  // All ones (-1) in the low half of each coordinate's lane where the truncation lies above.
  const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), v);
  const __m128i whole = _mm_add_epi32(
      truncated, _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0)));
  vertex = ZPoint{_mm_cvtsi128_si32(whole), _mm_cvtsi128_si32(_mm_srli_si128(whole, 4))};
  return true;
}
#else
bool ToWhole(double value, int32_t& whole) noexcept {
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return false;
  const auto truncated = static_cast<int32_t>(value);
  whole = truncated > value ? truncated - 1 : truncated;
  return true;
}

bool ToVertex(const ZDoublePoint& point, ZPoint origin, ZPoint& vertex) noexcept {
  return ToWhole(point.x + static_cast<double>(origin.x), vertex.x) &&
         ToWhole(point.y + static_cast<double>(origin.y), vertex.y);
}
#endif

// Replaces edges by the outline's; each vertex is formed once. Left empty on failure.
template <class Point>
bool BuildOutline(std::span<const Point> points, ZPoint origin, std::vector<ZPolygonEdge>& edges) {
  edges.clear();
  if (points.empty()) return true;
  ZPoint previous;
  if (!ToVertex(points.back(), origin, previous)) return false;
  // Dense outlines (a curve's band) have many vertices on one row: their edges are left out
  // without a call each.
  edges.reserve(points.size());
  for (const Point& point : points) {
    ZPoint vertex;
    if (!ToVertex(point, origin, vertex)) {
      edges.clear();
      return false;
    }
    if (vertex.y != previous.y) edges.push_back(ZPolygonEdge::Between(previous, vertex));
    previous = vertex;
  }
  return true;
}

// An edge joining the fill on its top row, at x = top x.
ZPolygonActiveEdge ToActiveEdge(const ZPolygonEdge& edge) noexcept {
  const int64_t dx = int64_t{edge.bottomX} - edge.topX;
  const auto height = static_cast<uint64_t>(int64_t{edge.bottomY} - edge.topY);
  // |dx| x 65536 is below 2^49; only its value modulo 2^32 reaches x.
  const uint64_t step = static_cast<uint64_t>(dx < 0 ? -dx : dx) * 65536;
  const auto whole = static_cast<uint32_t>(step / height);
  const auto rest = static_cast<uint32_t>(step % height);
  const auto h = static_cast<uint32_t>(height);
  // Going left, x = top - whole x k - floor(rest x k / h) = top - (whole + 1) x k +
  // floor((h - 1 + (h - rest) x k) / h).
  if (dx < 0) return ZPolygonActiveEdge{edge.currentX, 0u - whole - 1, h - 1, h - rest, rest,
                                        edge.bottomY, edge.direction};
  return ZPolygonActiveEdge{edge.currentX, whole, 0, rest, h - rest, edge.bottomY, edge.direction};
}

// The runs of one row, formed from its edges in x order as without a clip and then cut to it, so
// that the clip never changes which pixels a run writes (a run narrower than a pixel keeps its
// pixel). Pixel positions of a 16.16 x lie within +-2^15 + 1, a clip's below 2^31 - 1.
class ZPolygonRowRuns {
 public:
  ZPolygonRowRuns(const ZRect& clip, ZPolygonRun* runs) noexcept
      : x1_(clip.x1), x2_(clip.x2), next_(runs) {}

  // The next edge at x with its count on the row.
  [[gnu::always_inline]] void Add(int32_t x, int32_t weight) noexcept {
    if (sum_ == 0) {
      start_ = std::max(static_cast<int32_t>((int64_t{x} + 0xFFFF) >> 16), earliest_);
      // A run that starts right of the clip ends the row: no later one starts further left.
      if (start_ > x2_) {
        earliest_ = std::numeric_limits<int32_t>::max();
        return;
      }
      sum_ = weight;
      return;
    }
    sum_ += weight;
    if (sum_ != 0) return;
    // A run always writes its first pixel, also between edges less than a pixel apart.
    const int32_t end = std::max(x >> 16, start_);
    earliest_ = end + 1;
    const int32_t first = std::max(start_, x1_);
    const int32_t last = std::min(end, x2_);
    if (first <= last) *next_++ = ZPolygonRun{first, last - first + 1};
  }

  const ZPolygonRun* End() const noexcept { return next_; }

 private:
  int32_t x1_;
  int32_t x2_;
  ZPolygonRun* next_;
  int32_t earliest_ = std::numeric_limits<int32_t>::min();
  int32_t start_ = 0;
  // The count of the open run; 0 between runs. A run no edge closes (an outline that is not
  // closed) writes nothing.
  int64_t sum_ = 0;
};

// One row's pass over its edges in x order: each edge's part in the row's runs (when Scan), then
// the edge stepped to the next row and put in order among those already there. From row to row
// the order changes only where edges cross, so this insertion is nearly free.
template <bool Scan>
class ZPolygonRowPass {
 public:
  ZPolygonRowPass(int32_t y, const ZRect& clip, ZPolygonActiveEdge* to, ZPolygonRun* runs) noexcept
      : runs_(clip, runs), y_(y), to_(to), end_(to) {}

  // An edge with its count on this row.
  [[gnu::always_inline]] void Take(const ZPolygonActiveEdge& edge, int32_t weight) noexcept {
    if constexpr (Scan) runs_.Add(edge.currentX, weight);
    if (y_ >= edge.bottomY) return;
    ZPolygonActiveEdge stepped = edge;
    uint32_t x = static_cast<uint32_t>(edge.currentX) + edge.stepX;
    if (edge.remainder >= edge.carryAt) {
      stepped.remainder = edge.remainder - edge.carryAt;
      ++x;
    } else {
      stepped.remainder = edge.remainder + edge.stepRemainder;
    }
    stepped.currentX = static_cast<int32_t>(x);
    ZPolygonActiveEdge* at = end_++;
    for (; stepped.currentX < at[-1].currentX; --at) *at = at[-1];
    *at = stepped;
  }

  // An edge carried from the row above: its count is its direction on its end rows, twice it
  // between them.
  [[gnu::always_inline]] void TakeCarried(const ZPolygonActiveEdge& edge) noexcept {
    Take(edge, y_ < edge.bottomY ? 2 * edge.direction : edge.direction);
  }

  // An edge on its top row.
  void TakeJoining(const ZPolygonEdge& edge) noexcept {
    Take(ToActiveEdge(edge), edge.direction);
  }

  size_t Kept() const noexcept { return static_cast<size_t>(end_ - to_); }
  const ZPolygonRun* RunsEnd() const noexcept { return runs_.End(); }

 private:
  ZPolygonRowRuns runs_;
  int32_t y_;
  ZPolygonActiveEdge* to_;
  ZPolygonActiveEdge* end_;
};

}  // namespace

bool ZPolygonFill::SetOutline(std::span<const ZPoint> points, ZPoint origin) {
  return BuildOutline(points, origin, edges_);
}

bool ZPolygonFill::SetOutline(std::span<const ZDoublePoint> points, ZPoint origin) {
  return BuildOutline(points, origin, edges_);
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

template <bool Scan>
size_t ZPolygonFill::FillRow(int32_t y, const ZRect& clip, size_t count, size_t join,
                             size_t joinEnd) {
  const size_t most = count + (joinEnd - join);
  // Each list starts with an edge left of every x, where the insertion stops.
  if (stepped_.size() < most + 1) stepped_.resize(most + 1);
  stepped_[0].currentX = std::numeric_limits<int32_t>::min();
  if (Scan && runs_.size() < most) runs_.resize(most);
  ZPolygonRowPass<Scan> pass(y, clip, stepped_.data() + 1, runs_.data());
  // The joining edges are in x order already (the edge list is sorted by top row, then x); on
  // equal x they come after the carried ones. No 16.16 top x is the largest int32_t.
  const auto joinX = [&] {
    return join < joinEnd ? edges_[join].currentX : std::numeric_limits<int32_t>::max();
  };
  int32_t nextJoinX = joinX();
  const ZPolygonActiveEdge* from = active_.data() + 1;
  for (const ZPolygonActiveEdge* end = from + count; from != end; ++from) {
    while (nextJoinX < from->currentX) {
      pass.TakeJoining(edges_[join++]);
      nextJoinX = joinX();
    }
    pass.TakeCarried(*from);
  }
  while (join < joinEnd) pass.TakeJoining(edges_[join++]);
  if (Scan) runCount_ = static_cast<size_t>(pass.RunsEnd() - runs_.data());
  return pass.Kept();
}

template size_t ZPolygonFill::FillRow<false>(int32_t, const ZRect&, size_t, size_t, size_t);
template size_t ZPolygonFill::FillRow<true>(int32_t, const ZRect&, size_t, size_t, size_t);
