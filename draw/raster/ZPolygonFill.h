#pragma once
// The scan-line fill of closed outlines: whole pixels at full coverage, the non-zero winding
// rule counted on the two half-rows of every row, x in 16.16 fixed point, exactly the rounded
// value of each edge's end points on every row (stepped in integers, never drifting). A drawer
// keeps one ZPolygonFill so that the edge list, the active list and the sort's scratch block keep
// their storage from call to call (and a large outline never puts its scratch on the stack).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZGeometry.h"
#include "draw/blend/ZRowRun.h"
#include "draw/raster/ZPolygonColumns.h"
#include "draw/raster/ZPolygonEdge.h"

// Pixels [first, first + count) of a row of the fill, inside the clip.
using ZPolygonRun = ZBlend::ZRowRun;

namespace detail {
// Leaves the records a vector's resize adds unset: an outline is written into its edge list by
// index, each record before it is read, with no fill first and no capacity test an edge.
template <class T>
struct ZUnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = ZUnsetAllocator<U>;
  };
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using ZPolygonEdges = std::vector<ZPolygonEdge, ZUnsetAllocator<ZPolygonEdge>>;
}  // namespace detail

class ZPolygonFill {
 public:
  // Each Set replaces the edge list by the closed outline through points moved by origin (last
  // point back to the first; horizontal edges left out), records in outline order starting with
  // the closing edge. False, with an empty list, when a vertex cannot be formed: an integer sum
  // outside 32 bits, or a double coordinate that is not finite or whose floor leaves 32 bits.
  // Double vertices are the floor of point + origin, formed in double.
  bool SetOutline(std::span<const ZPoint> points, ZPoint origin);
  bool SetOutline(std::span<const ZDoublePoint> points, ZPoint origin);

  // Builds an edge list edge by edge, for outlines of several contours: from -> to in the
  // outline's direction; a horizontal edge is left out.
  void ClearEdges() noexcept { edges_.clear(); }
  void AddEdge(ZPoint from, ZPoint to) {
    if (from.y != to.y) edges_.push_back(ZPolygonEdge::Between(from, to));
  }

  // The edge list; in outline order until Fill sorts it.
  std::span<const ZPolygonEdge> Edges() const noexcept { return edges_; }

  // Writes every pixel inside the outline and inside target's clip once, through blend.Span, or
  // blend.Spans where it has that (a row's runs in one call, left to right).
  template <class Blend>
  void Fill(ZBitmap& target, const Blend& blend);

 private:
  // Sorts the edges by top row, x, bottom x, top x (stable).
  void SortEdges();
  // Room for every edge of the list in the active columns (with spare slots) and for its runs.
  void ReserveActive();
  // Makes the active columns row y's edges in x order: drops the length - live edges that ended
  // on the row above and puts edges_[join, joinEnd), which start on row y, after those of equal
  // x, in their own order; the others keep theirs. Returns the new length.
  size_t PrepareRow(int32_t y, size_t length, size_t live, size_t join, size_t joinEnd);
  // Forms in rebuilt_ the active edges that go on to row y with the joining ones placed among
  // them as if the active ones were in order. Returns how many there are.
  size_t Rebuild(int32_t y, size_t length, size_t join, size_t joinEnd) noexcept;
  // Whether the first count x of the columns are in order.
  bool Ordered(const uint32_t* columns, size_t count) const noexcept;
  // Puts the count active edges in x order, stably.
  void SortActive(size_t count) noexcept;
  // Puts edges_[join, joinEnd) among the count active edges (in x order). Returns the new count.
  size_t JoinRow(size_t count, size_t join, size_t joinEnd) noexcept;
  // Forms the row's runs from its count active edges (in x order) into runs_; sets the weight
  // slot past the last edge, and on the inside scan its x slot.
  void ScanRow(const ZRect& clip, size_t count) noexcept;
  // ScanRow's packed scan of a row of count edges inside the clip, out of line: the walk of a
  // row of few edges keeps the registers that a call would take.
  [[gnu::noinline]] void ScanPackedRow(size_t count, int32_t x2) noexcept;
  // Moves the length active edges rows rows down as that many StepRow calls would (x and
  // remainder from the edges' end points, exactly; an edge that ends on the way is left for the
  // next row's preparation to drop) and puts them in x order, stably.
  void SkipRows(size_t length, uint32_t rows) noexcept;
  // Steps the length active edges of row y to row y + 1. Returns how many go on: those that end
  // on row y stay in the columns until the next row is prepared.
  size_t StepRow(int32_t y, size_t length) noexcept;
  // Copies the fields of slots [begin, end) of one block to slots from at on in another (or the
  // same) block.
  void CopyActive(const uint32_t* from, size_t begin, size_t end, uint32_t* to,
                  size_t at) const noexcept;
  uint32_t* ActiveColumn(ZPolygonColumn column) const noexcept {
    return active_.get() + column * activeCapacity_;
  }

  detail::ZPolygonEdges edges_;
  // The active edges, and the block the next row's are formed in when edges join or end; each
  // kPolygonColumns columns of activeCapacity_ slots.
  std::unique_ptr<uint32_t[]> active_;
  std::unique_ptr<uint32_t[]> rebuilt_;
  // The scan's room for a row's opening and closing x.
  std::unique_ptr<int32_t[]> scanScratch_;
  size_t activeCapacity_ = 0;
  // The runs of the row being filled.
  std::vector<ZPolygonRun> runs_;
  size_t runCount_ = 0;
  std::vector<ZPolygonEdge> scratch_;
  // Where each top row's edges end, for outlines of few rows.
  std::vector<size_t> rowEnds_;
};

template <class Blend>
void ZPolygonFill::Fill(ZBitmap& target, const Blend& shared) {
  // A copy of its own: the pixel stores could otherwise reach the caller's operation, and its
  // weights would be read again for every run.
  const Blend blend = shared;
  const ZRect clip = target.Clip();
  if (edges_.empty() || clip.x2 < clip.x1 || clip.y2 < clip.y1) return;
  SortEdges();
  ReserveActive();
  const size_t n = edges_.size();
  const int64_t width = target.Width();
  size_t next = 0;
  // Slots in the active columns, and the edges among them that go on to the row.
  size_t length = 0;
  size_t live = 0;
  for (int32_t y = edges_.front().topY;; ++y) {
    // Below an empty row the fill goes on at the next outline's first row.
    if (live == 0) {
      if (next == n) return;
      y = edges_[next].topY;
    }
    if (y > clip.y2) return;
    size_t joinEnd = next;
    while (joinEnd < n && edges_[joinEnd].topY == y) ++joinEnd;
    length = PrepareRow(y, length, live, next, joinEnd);
    next = joinEnd;
    if (y < clip.y1) {
      // The rows above the clip are crossed at once, up to the row before the next that shows
      // or takes an edge: the work stays bounded by the edges and the visible rows.
      const int32_t until = next < n ? std::min(clip.y1, edges_[next].topY) : clip.y1;
      if (until - 1 > y) {
        SkipRows(length, static_cast<uint32_t>(int64_t{until} - 1 - y));
        y = until - 1;
      }
    } else {
      ScanRow(clip, length);
      uint32_t* row = target.Pixels() + y * width;
      // Read once: a pixel store could reach the list's fields.
      const ZPolygonRun* const runs = runs_.data();
      const size_t runCount = runCount_;
      if constexpr (requires { blend.Spans(row, runs, runCount); }) {
        blend.Spans(row, runs, runCount);
      } else {
        for (size_t r = 0; r < runCount; ++r) blend.Span(row + runs[r].first, runs[r].count);
      }
    }
    live = StepRow(y, length);
  }
}
