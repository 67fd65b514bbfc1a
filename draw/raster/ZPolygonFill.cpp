#include "draw/raster/ZPolygonFill.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ZMergeSort.h"
#include "draw/raster/ZPolygonColumns.h"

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
bool BuildOutline(std::span<const Point> points, ZPoint origin, detail::ZPolygonEdges& edges) {
  edges.clear();
  if (points.empty()) return true;
  ZPoint previous;
  if (!ToVertex(points.back(), origin, previous)) return false;
  // Room for an edge a vertex, left unset. Dense outlines (a curve's band) have many vertices
  // on one row: their edges are left out without a call each.
  edges.resize(points.size());
  ZPolygonEdge* next = edges.data();
  for (const Point& point : points) {
    ZPoint vertex;
    if (!ToVertex(point, origin, vertex)) {
      edges.clear();
      return false;
    }
    if (vertex.y != previous.y) *next++ = ZPolygonEdge::Between(previous, vertex);
    previous = vertex;
  }
  edges.resize(static_cast<size_t>(next - edges.data()));
  return true;
}

// Forms the runs of a row's count edges (in x order, a stop weight after the last) into runs and
// returns how many there are. Each run is formed as without a clip and then cut to columns
// [x1, x2], so that the clip never changes which pixels a run writes (a run narrower than a
// pixel keeps its pixel). A clip's columns lie below 2^31 - 1.
size_t ScanClippedPolygonRuns(const int32_t* x, const uint32_t* weight, size_t count, int32_t x1,
                              int32_t x2, ZPolygonRun* runs) noexcept {
  ZPolygonRun* next = runs;
  int32_t earliest = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < count; ++i) {
    const int32_t start = std::max(detail::PolygonPixelAtOrRight(x[i]), earliest);
    // A run that starts right of the clip ends the row: no later one starts further left.
    if (start > x2) break;
    i = detail::PolygonRunClose(weight, i);
    // A run no edge closes (an outline that is not closed) writes nothing.
    if (i == count) break;
    // A run always writes its first pixel, also between edges less than a pixel apart.
    const int32_t end = std::max(x[i] >> 16, start);
    earliest = end + 1;
    const int32_t first = std::max(start, x1);
    const int32_t last = std::min(end, x2);
    if (first <= last) *next++ = ZPolygonRun{first, last - first + 1};
  }
  return static_cast<size_t>(next - runs);
}

// The fewest edges of a row that the widest scan and order test take: a shorter row (a plain
// shape's) is walked sooner in line.
constexpr size_t kPolygonWideRowEdges = 16;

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
  // Through locals: an edge's or a count's store could otherwise reach the vectors' own fields.
  size_t* const ends = rowEnds_.data();
  ZPolygonEdge* const edges = edges_.data();
  ZPolygonEdge* const sorted = scratch_.data();
  for (size_t k = 0; k < n; ++k) ++ends[static_cast<size_t>(edges[k].topY - top) + 1];
  for (size_t r = 1; r <= rows; ++r) ends[r] += ends[r - 1];
  for (size_t k = 0; k < n; ++k)
    sorted[ends[static_cast<size_t>(edges[k].topY - top)]++] = edges[k];
  std::copy(sorted, sorted + n, edges);
  // ends[r] is now where row r ends. A row in outline order is mostly in x order already:
  // an insertion sort, unless it has to move too much, when the stable merge sort takes over
  // (the part already sorted is sorted stably, so the order of equal edges stays).
  for (size_t r = 0, first = 0; r < rows; first = ends[r++]) {
    ZPolygonEdge* row = edges + first;
    const size_t count = ends[r] - first;
    // An edge stopped short of its place has passed only edges that come after it.
    size_t moves = 4 * count + 16;
    for (size_t i = 1; i < count && moves > 0; ++i) {
      // Most edges are in place already: neither read out nor stored back.
      if (!rightFirst(row[i - 1], row[i])) continue;
      const ZPolygonEdge edge = row[i];
      size_t j = i;
      for (; j > 0 && moves > 0 && rightFirst(row[j - 1], edge); --j, --moves) row[j] = row[j - 1];
      row[j] = edge;
    }
    if (moves == 0) ZMergeSortWithScratch(row, static_cast<int32_t>(count), sorted, rightFirst);
  }
}

void ZPolygonFill::ReserveActive() {
  const size_t n = edges_.size();
  // A spare slot for the ordering past the edges, and the slots a search from the last edge
  // reads. Left unset (a drawer made for one paint would clear them at every fill): a row reads
  // only its own edges and the slots Rebuild sets past them.
  const size_t slots = n + kPolygonReadSlots;
  if (activeCapacity_ < slots) {
    active_ = std::make_unique_for_overwrite<uint32_t[]>(kPolygonColumns * slots);
    rebuilt_ = std::make_unique_for_overwrite<uint32_t[]>(kPolygonColumns * slots);
    scanScratch_ = std::make_unique_for_overwrite<int32_t[]>(2 * slots);
    activeCapacity_ = slots;
  }
  // A run takes two edges; a scan may write the slots past a row's runs.
  if (runs_.size() < n / 2 + kPolygonReadSlots) runs_.resize(n / 2 + kPolygonReadSlots);
}

void ZPolygonFill::CopyActive(const uint32_t* from, size_t begin, size_t end, uint32_t* to,
                              size_t at) const noexcept {
  if (begin == end) return;
  for (size_t c = 0; c < kPolygonColumns; ++c, from += activeCapacity_, to += activeCapacity_)
    std::memmove(to + at, from + begin, (end - begin) * sizeof(uint32_t));
}

size_t ZPolygonFill::PrepareRow(int32_t y, size_t length, size_t live, size_t join,
                                size_t joinEnd) {
  if (live == length && join == joinEnd) {
    if (!Ordered(active_.get(), length)) SortActive(length);
    return length;
  }
  size_t count = Rebuild(y, length, join, joinEnd);
  if (Ordered(rebuilt_.get(), count)) {
    std::swap(active_, rebuilt_);
    return count;
  }
  // Edges crossed on the way from the row above: the carried ones are put in order before the
  // joining ones are placed among them.
  count = Rebuild(y, length, join, join);
  std::swap(active_, rebuilt_);
  SortActive(count);
  return JoinRow(count, join, joinEnd);
}

size_t ZPolygonFill::Rebuild(int32_t y, size_t length, size_t join, size_t joinEnd) noexcept {
  // The search reads whole vectors: the slots past the row's edges hold no edge, but a value.
  std::fill_n(ActiveColumn(kPolygonX) + length, kPolygonReadSlots, 0u);
  std::fill_n(ActiveColumn(kPolygonBottomY) + length, kPolygonReadSlots, 0u);
  return ZWidestPolygonLoops().rebuild(active_.get(), rebuilt_.get(), activeCapacity_, length, y,
                                       edges_.data() + join, edges_.data() + joinEnd);
}

bool ZPolygonFill::Ordered(const uint32_t* columns, size_t count) const noexcept {
  const auto* x = reinterpret_cast<const int32_t*>(columns + kPolygonX * activeCapacity_);
  if (count < kPolygonWideRowEdges)
    return detail::PolygonColumnOrdered<detail::kBaselineLoops>(x, count);
  return ZWidestPolygonLoops().ordered(x, count);
}

void ZPolygonFill::SortActive(size_t count) noexcept {
  uint32_t* columns = active_.get();
  const auto* x = reinterpret_cast<const int32_t*>(ActiveColumn(kPolygonX));
  const size_t spare = activeCapacity_ - 1;
  // Stable: an edge moves left only past edges of larger x.
  for (size_t i = 1; i < count; ++i) {
    if (x[i] >= x[i - 1]) continue;
    const int32_t moved = x[i];
    CopyActive(columns, i, i + 1, columns, spare);
    size_t at = i;
    while (at > 0 && moved < x[at - 1]) --at;
    CopyActive(columns, at, i, columns, at + 1);
    CopyActive(columns, spare, spare + 1, columns, at);
  }
}

size_t ZPolygonFill::JoinRow(size_t count, size_t join, size_t joinEnd) noexcept {
  uint32_t* columns = active_.get();
  const auto* x = reinterpret_cast<const int32_t*>(ActiveColumn(kPolygonX));
  // From the right: an edge carried from the row above moves right by the joining edges left of
  // it.
  size_t carried = count;
  for (size_t j = joinEnd; j-- > join;) {
    const size_t before = j - join;
    size_t first = carried;
    while (first > 0 && x[first - 1] > edges_[j].currentX) --first;
    CopyActive(columns, first, carried, columns, first + before + 1);
    carried = first;
    PutPolygonEdge(columns, activeCapacity_, carried + before, edges_[j]);
  }
  return count + (joinEnd - join);
}

void ZPolygonFill::ScanRow(const ZRect& clip, size_t count) noexcept {
  auto* x = reinterpret_cast<int32_t*>(ActiveColumn(kPolygonX));
  uint32_t* weight = ActiveColumn(kPolygonWeight);
  // The count over all of a closed outline's edges on a row is 0, so its runs close by its last
  // edge; a weight past the last edge brings any outline's count back to 0 there, so that a
  // run's walk needs no end test. Counts wrap in 32 bits, exact while |count| <= 2 x edges < 2^32.
  uint32_t total = 0;
  for (size_t i = 0; i < count; ++i) total += weight[i];
  weight[count] = 0u - total;
  // Read once: a run's store could reach the clip.
  const int32_t x1 = clip.x1;
  const int32_t x2 = clip.x2;
  // The edges are in x order: where the first and the last lie inside the clip's columns, so
  // does every run of a closed outline.
  const bool inside = total == 0 && count > 0 && detail::PolygonPixelAtOrRight(x[0]) >= x1 &&
                      (x[count - 1] >> 16) <= x2 && x2 < kPolygonScanStopColumn;
  if (inside) {
    x[count] = kPolygonScanStopX;
    if (count >= kPolygonWideRowEdges) {
      ScanPackedRow(count, x2);
      return;
    }
    runCount_ = detail::ScanInsidePolygonRuns<detail::kBaselineLoops>(x, weight, count, x2,
                                                                      runs_.data(), nullptr);
  } else {
    runCount_ = ScanClippedPolygonRuns(x, weight, count, x1, x2, runs_.data());
  }
}

void ZPolygonFill::ScanPackedRow(size_t count, int32_t x2) noexcept {
  const auto* x = reinterpret_cast<const int32_t*>(ActiveColumn(kPolygonX));
  runCount_ = ZWidestPolygonLoops().scan(x, ActiveColumn(kPolygonWeight), count, x2, runs_.data(),
                                         scanScratch_.get());
}

void ZPolygonFill::SkipRows(size_t length, uint32_t rows) noexcept {
  uint32_t* x = ActiveColumn(kPolygonX);
  uint32_t* remainder = ActiveColumn(kPolygonRemainder);
  const uint32_t* carryAt = ActiveColumn(kPolygonCarryAt);
  const uint32_t* stepRemainder = ActiveColumn(kPolygonStepRemainder);
  const uint32_t* stepX = ActiveColumn(kPolygonStepX);
  for (size_t i = 0; i < length; ++i) {
    // A step adds the step remainder to the remainder and carries one at the height, and the
    // remainder stays below the height: k steps carry (remainder + k x step remainder) / height.
    // Below 2^64: the step remainder is at most the height, which is below 2^32, as k is.
    const uint64_t height = uint64_t{carryAt[i]} + stepRemainder[i];
    const uint64_t total = remainder[i] + uint64_t{stepRemainder[i]} * rows;
    x[i] += stepX[i] * rows + static_cast<uint32_t>(total / height);
    remainder[i] = static_cast<uint32_t>(total % height);
  }
  if (!Ordered(active_.get(), length)) SortActive(length);
}

size_t ZPolygonFill::StepRow(int32_t y, size_t length) noexcept {
  return length - ZWidestPolygonLoops().step(
                      length, y, ActiveColumn(kPolygonX), ActiveColumn(kPolygonRemainder),
                      ActiveColumn(kPolygonCarryAt), ActiveColumn(kPolygonStepRemainder),
                      ActiveColumn(kPolygonStepX),
                      reinterpret_cast<const int32_t*>(ActiveColumn(kPolygonBottomY)),
                      reinterpret_cast<int32_t*>(ActiveColumn(kPolygonWeight)));
}
