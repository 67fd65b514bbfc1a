#pragma once
// The scan-line fill of closed outlines: whole pixels at full coverage, the non-zero winding
// rule counted on the two half-rows of every row, x in 16.16 fixed point, exactly the rounded
// value of each edge's end points on every row (stepped in integers, never drifting). A drawer keeps one ZPolygonFill so that the edge list,
// the active list and the sort's scratch block keep their storage from call to call (and a large
// outline never puts its scratch on the stack).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZGeometry.h"

// One non-horizontal edge. currentX: x on the row being filled, 16.16; on entry topX << 16.
// direction: +1 when the outline runs down along the edge, -1 when it runs up.
struct ZPolygonEdge {
  int32_t currentX;
  int32_t topX;
  int32_t topY;
  int32_t bottomX;
  int32_t bottomY;
  int32_t direction;

  // The edge from -> to in the outline's direction; from.y != to.y.
  static ZPolygonEdge Between(ZPoint from, ZPoint to) noexcept {
    const bool down = from.y < to.y;
    const ZPoint& top = down ? from : to;
    const ZPoint& bottom = down ? to : from;
    return ZPolygonEdge{static_cast<int32_t>(static_cast<uint32_t>(top.x) << 16), top.x, top.y,
                        bottom.x, bottom.y, down ? 1 : -1};
  }

  bool operator==(const ZPolygonEdge&) const = default;
};

// An edge while the fill crosses it. x on each row is x on its top row plus dx x (row - top) x
// 65536 / height rounded toward top x, in 32-bit wrapping arithmetic, stepped exactly: the
// quotient splits into a whole step and a remainder carried from row to row, where a carry adds
// one. (For dx < 0 the whole step is one less and the remainder counts the other way, so that
// every edge carries upward.)
struct ZPolygonActiveEdge {
  int32_t currentX;
  uint32_t stepX;
  uint32_t remainder;
  uint32_t stepRemainder;
  // height - stepRemainder: the remainder from which the next row carries.
  uint32_t carryAt;
  int32_t bottomY;
  int32_t direction;
};

// Pixels [first, first + count) of a row of the fill, inside the clip.
struct ZPolygonRun {
  int32_t first;
  int32_t count;
};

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

  // Writes every pixel inside the outline and inside target's clip once, through blend.Span.
  template <class Blend>
  void Fill(ZBitmap& target, const Blend& blend);

 private:
  // Sorts the edges by top row, x, bottom x, top x (stable).
  void SortEdges();
  // One pass over row y's edges in x order: those carried from the row above (active_[1,
  // count]) merged with those joining on it (edges_[join, joinEnd)); the row's runs formed into
  // runs_ when Scan; each edge that goes on stepped to row y + 1 and put in order into stepped_
  // (stable: edges of equal x keep the order they had). Returns how many went on.
  template <bool Scan>
  size_t FillRow(int32_t y, const ZRect& clip, size_t count, size_t join, size_t joinEnd);

  std::vector<ZPolygonEdge> edges_;
  // The edges of the row being filled, and of the next one, after a first one that stays left
  // of them.
  std::vector<ZPolygonActiveEdge> active_;
  std::vector<ZPolygonActiveEdge> stepped_;
  // The runs of the row being filled, blended once the pass over its edges is done.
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
  if (active_.empty()) active_.resize(1);
  const size_t n = edges_.size();
  const int64_t width = target.Width();
  size_t next = 0;
  size_t count = 0;
  for (int32_t y = edges_.front().topY;; ++y) {
    // Below an empty row the fill goes on at the next outline's first row.
    if (count == 0) {
      if (next == n) return;
      y = edges_[next].topY;
    }
    if (y > clip.y2) return;
    size_t joinEnd = next;
    while (joinEnd < n && edges_[joinEnd].topY == y) ++joinEnd;
    if (y < clip.y1) {
      count = FillRow<false>(y, clip, count, next, joinEnd);
    } else {
      count = FillRow<true>(y, clip, count, next, joinEnd);
      uint32_t* row = target.Pixels() + y * width;
      // Read once: a pixel store could reach the list's fields.
      const ZPolygonRun* const runs = runs_.data();
      const size_t runCount = runCount_;
      for (size_t r = 0; r < runCount; ++r) blend.Span(row + runs[r].first, runs[r].count);
    }
    active_.swap(stepped_);
    next = joinEnd;
  }
}
