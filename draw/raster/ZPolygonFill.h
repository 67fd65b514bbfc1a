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

  bool operator==(const ZPolygonEdge&) const = default;
};

// An edge while the fill crosses it. x on each row is stepped exactly, in 32-bit wrapping
// arithmetic as the record's field: |dx| x 65536 / height splits into a whole step and a
// remainder carried from row to row; a carry moves x by one more unit toward the bottom.
struct ZPolygonActiveEdge {
  int32_t currentX;
  uint32_t stepX;
  uint32_t carryX;
  uint32_t remainder;
  uint32_t stepRemainder;
  uint32_t height;
  int32_t bottomY;
  int32_t direction;
  // The edge's count on the current row: direction on its end rows, twice it between them.
  int32_t weight;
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
    if (from.y == to.y) return;
    const bool down = from.y < to.y;
    const ZPoint& top = down ? from : to;
    const ZPoint& bottom = down ? to : from;
    edges_.push_back(ZPolygonEdge{static_cast<int32_t>(static_cast<uint32_t>(top.x) << 16),
                                  top.x, top.y, bottom.x, bottom.y, down ? 1 : -1});
  }

  // The edge list; in outline order until Fill sorts it.
  std::span<const ZPolygonEdge> Edges() const noexcept { return edges_; }

  // Writes every pixel inside the outline and inside target's clip once, through blend.Span.
  template <class Blend>
  void Fill(ZBitmap& target, const Blend& blend);

 private:
  // Sorts the edges by top row, x, bottom x, top x (stable) and starts the active list on the
  // first row.
  int32_t Begin();
  void SortEdges();
  // Moves the active list on to the next outline's first row when it ran empty; false when
  // no edge is left.
  bool SkipToNextOutline(int32_t& y);
  // Edges on row y + 1: ended ones leave, x recomputed, new ones join, ordered by x (stable:
  // edges of equal x keep the order they had).
  void Advance(int32_t y);
  // Merges edges_[first, last), sorted by x, into the sorted active list.
  void MergeJoining(size_t first, size_t last);

  std::vector<ZPolygonEdge> edges_;
  std::vector<ZPolygonActiveEdge> active_;
  std::vector<ZPolygonEdge> scratch_;
  // Where each top row's edges end, for outlines of few rows.
  std::vector<size_t> rowEnds_;
  size_t next_ = 0;
};

template <class Blend>
void ZPolygonFill::Fill(ZBitmap& target, const Blend& shared) {
  // A copy of its own: the pixel stores could otherwise reach the caller's operation, and its
  // weights would be read again for every run.
  const Blend blend = shared;
  const ZRect clip = target.Clip();
  if (edges_.empty() || clip.x2 < clip.x1 || clip.y2 < clip.y1) return;
  const int64_t width = target.Width();
  for (int32_t y = Begin(); y <= clip.y2;) {
    if (active_.empty()) {
      if (!SkipToNextOutline(y)) return;
      continue;
    }
    if (y >= clip.y1) {
      uint32_t* row = target.Pixels() + y * width;
      // The runs are formed as without a clip and then cut to it, so that the clip never
      // changes which pixels a run writes (a run narrower than a pixel keeps its pixel).
      int64_t earliest = std::numeric_limits<int64_t>::min();
      const size_t count = active_.size();
      for (size_t k = 0; k < count;) {
        const int64_t start = std::max((int64_t{active_[k].currentX} + 0xFFFF) >> 16, earliest);
        if (start > clip.x2) break;
        int64_t sum = active_[k].weight;
        size_t l = k + 1;
        for (; l < count; ++l) {
          sum += active_[l].weight;
          if (sum == 0) break;
        }
        // A run no edge closes (an outline that is not closed) ends the row.
        if (l == count) break;
        // A run always writes its first pixel, also between edges less than a pixel apart.
        const int64_t end = std::max(int64_t{active_[l].currentX >> 16}, start);
        earliest = end + 1;
        const int64_t first = std::max(start, int64_t{clip.x1});
        const int64_t last = std::min(end, int64_t{clip.x2});
        if (first <= last) blend.Span(row + first, static_cast<int32_t>(last - first + 1));
        k = l + 1;
      }
    }
    Advance(y);
    ++y;
  }
}
