#pragma once
// The vector loops over a polygon fill's active edges, which it keeps as columns of 32-bit fields
// (capacity slots a column): stepping the edges to the next row, forming the next row's columns
// where edges join or end, testing a row's order and forming a row's runs. The step, the rebuild
// and the order test are built for the baseline and in an AVX2 file from the same source
// (integer moves and arithmetic, so the same bits); the AVX2 scan is a form of its own that
// gives the baseline's runs. The widest the processor runs is picked once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "draw/blend/ZRowRun.h"
#include "draw/raster/ZPolygonEdge.h"

// The fields of the active edges, one column each, so that a row's edges step together. x on
// each row is x on its top row plus dx x (row - top) x 65536 / height rounded toward top x, in
// 32-bit wrapping arithmetic, stepped exactly: the quotient splits into a whole step and a
// remainder carried from row to row, where a carry adds one. (For dx < 0 the whole step is one
// less and the remainder counts the other way, so that every edge carries upward.) The weight
// is the edge's count on the row: its direction on its end rows, twice it between them.
enum ZPolygonColumn : size_t {
  kPolygonX,          // int32_t, 16.16
  kPolygonRemainder,  // uint32_t
  kPolygonCarryAt,    // uint32_t: height - step remainder, the remainder from which a row carries
  kPolygonStepRemainder,  // uint32_t
  kPolygonStepX,          // uint32_t
  kPolygonBottomY,        // int32_t
  kPolygonWeight,         // int32_t
  kPolygonColumns
};

// The slots past the last edge that a loop may read (or write, in the block it forms): part of
// the columns, never an edge of the row.
inline constexpr size_t kPolygonReadSlots = 8;

// The x past a row's last edge that ends the inside scan: its first pixel lies right of every
// column below it.
inline constexpr int32_t kPolygonScanStopX = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kPolygonScanStopColumn = (int64_t{kPolygonScanStopX} + 0xFFFF) >> 16;

// Writes an edge joining on its top row into slot at of the columns.
[[gnu::always_inline]] inline void PutPolygonEdge(uint32_t* columns, size_t capacity, size_t at,
                                                  const ZPolygonEdge& edge) noexcept {
  const int64_t dx = int64_t{edge.bottomX} - edge.topX;
  const auto height = static_cast<uint64_t>(int64_t{edge.bottomY} - edge.topY);
  // |dx| x 65536 is below 2^49; only its value modulo 2^32 reaches x.
  const uint64_t step = static_cast<uint64_t>(dx < 0 ? -dx : dx) * 65536;
  const auto whole = static_cast<uint32_t>(step / height);
  const auto rest = static_cast<uint32_t>(step % height);
  const auto h = static_cast<uint32_t>(height);
  const auto put = [&](ZPolygonColumn column, uint32_t value) {
    columns[column * capacity + at] = value;
  };
  put(kPolygonX, static_cast<uint32_t>(edge.currentX));
  // Going left, x = top - whole x k - floor(rest x k / h) = top - (whole + 1) x k +
  // floor((h - 1 + (h - rest) x k) / h).
  put(kPolygonRemainder, dx < 0 ? h - 1 : 0);
  put(kPolygonStepRemainder, dx < 0 ? h - rest : rest);
  put(kPolygonCarryAt, dx < 0 ? rest : h - rest);
  put(kPolygonStepX, dx < 0 ? 0u - whole - 1 : whole);
  put(kPolygonBottomY, static_cast<uint32_t>(edge.bottomY));
  put(kPolygonWeight, static_cast<uint32_t>(edge.direction));
}

struct ZPolygonColumnLoops {
  // Steps count edges of row y to the next row, every one, also an edge that ends on row y.
  // Returns how many end there.
  using Step = uint32_t (*)(size_t count, int32_t y, uint32_t* __restrict x,
                            uint32_t* __restrict remainder, const uint32_t* __restrict carryAt,
                            const uint32_t* __restrict stepRemainder,
                            const uint32_t* __restrict stepX, const int32_t* __restrict bottomY,
                            int32_t* __restrict weight) noexcept;
  // Forms in to the length edges of from that go on to row y (those not ended above it), in
  // their order, with the edges [join, joinEnd), which start on row y in x order, each put
  // before the first of them whose x lies right of its own. Returns how many there are; the
  // kPolygonReadSlots - 1 slots past them may be written too.
  using Rebuild = size_t (*)(const uint32_t* __restrict from, uint32_t* __restrict to,
                             size_t capacity, size_t length, int32_t y, const ZPolygonEdge* join,
                             const ZPolygonEdge* joinEnd) noexcept;

  // Forms into runs the runs of a row of a closed outline from its count > 0 edges, x in order,
  // weights summing to 0, with kPolygonScanStopX and weight 0 in slot count: each run from an
  // edge where the count leaves 0 to the next where it comes back, from the opening edge's first
  // pixel at or right of it (or past the run before) to the closing edge's pixel, at least one
  // pixel. The edges lie in columns left of kPolygonScanStopColumn and no run is cut: the first
  // run that starts right of x2 ends the row. scratch holds 2 x (count + kPolygonReadSlots)
  // values, runs room for kPolygonReadSlots - 1 runs past the row's. Returns how many there are.
  using Scan = size_t (*)(const int32_t* x, const uint32_t* weight, size_t count, int32_t x2,
                          ZBlend::ZRowRun* runs, int32_t* scratch) noexcept;

  // Whether the first count x are in order.
  using Ordered = bool (*)(const int32_t* x, size_t count) noexcept;

  Step step;
  Rebuild rebuild;
  Scan scan;
  Ordered ordered;
};

// The widest loops this processor runs.
const ZPolygonColumnLoops& ZWidestPolygonLoops() noexcept;

namespace detail {

inline constexpr int kBaselineLoops = 0;
inline constexpr int kAvx2Loops = 8;

// The bodies of both builds; Level keeps their instantiations apart.
template <int Level>
uint32_t StepPolygonColumns(size_t count, int32_t y, uint32_t* __restrict x,
                            uint32_t* __restrict remainder, const uint32_t* __restrict carryAt,
                            const uint32_t* __restrict stepRemainder,
                            const uint32_t* __restrict stepX, const int32_t* __restrict bottomY,
                            int32_t* __restrict weight) noexcept {
  // 32 bits, as the edge sort's counts.
  uint32_t ended = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = remainder[i];
    const uint32_t carry = r >= carryAt[i] ? 1u : 0u;
    x[i] += stepX[i] + carry;
    remainder[i] = r + stepRemainder[i] - ((0u - carry) & (carryAt[i] + stepRemainder[i]));
    const int32_t direction = (weight[i] >> 31) | 1;
    weight[i] = direction + (y < bottomY[i] - 1 ? direction : 0);
    ended += bottomY[i] <= y ? 1u : 0u;
  }
  return ended;
}

template <int Level>
[[gnu::always_inline]] inline bool PolygonColumnOrdered(const int32_t* x, size_t count) noexcept {
  uint32_t unordered = 0;
  for (size_t i = 1; i < count; ++i) unordered |= x[i] < x[i - 1] ? 1u : 0u;
  return unordered == 0;
}

// Copies count >= kStep slots of every column from one block to another: one vector of kStep
// slots of every column a step, the last one once more.
template <size_t kStep>
[[gnu::always_inline]] inline void CopyPolygonVectors(const uint32_t* __restrict from,
                                                      uint32_t* __restrict to, size_t capacity,
                                                      size_t count) noexcept {
  const auto copy = [&](size_t i) {
    for (size_t c = 0; c < kPolygonColumns; ++c)
      std::memcpy(to + c * capacity + i, from + c * capacity + i, kStep * sizeof(uint32_t));
  };
  for (size_t i = 0; i + kStep < count; i += kStep) copy(i);
  copy(count - kStep);
}

// Events::Next(x, bottomY, i, length, y, joinX): the first slot from i on, up to length, whose
// edge ended above row y or lies right of joinX; each level's file tests as many slots a step as
// its vectors hold (at most kPolygonReadSlots past length). Events::Copy(from, to, capacity,
// count): count slots of every column from one block to another, as short as the runs between
// events mostly are; it may write up to kPolygonReadSlots - 1 slots past them.
template <int Level, class Events>
size_t RebuildPolygonColumns(const uint32_t* __restrict from, uint32_t* __restrict to,
                             size_t capacity, size_t length, int32_t y, const ZPolygonEdge* join,
                             const ZPolygonEdge* joinEnd) noexcept {
  const auto* x = reinterpret_cast<const int32_t*>(from + kPolygonX * capacity);
  const auto* bottomY = reinterpret_cast<const int32_t*>(from + kPolygonBottomY * capacity);
  // No 16.16 top x is the largest int32_t.
  const auto joinX = [&] {
    return join < joinEnd ? join->currentX : std::numeric_limits<int32_t>::max();
  };
  int32_t nextJoinX = joinX();
  size_t at = 0;
  // The edges between one that ended and one that joins are copied as blocks.
  for (size_t i = 0; i < length;) {
    const size_t end = Events::Next(x, bottomY, i, length, y, nextJoinX);
    Events::Copy(from + i, to + at, capacity, end - i);
    at += end - i;
    if (end == length) break;
    if (bottomY[end] < y) {
      i = end + 1;
      continue;
    }
    PutPolygonEdge(to, capacity, at++, *join++);
    nextJoinX = joinX();
    i = end;
  }
  for (; join < joinEnd; ++join) PutPolygonEdge(to, capacity, at++, *join);
  return at;
}

// The first pixel at or right of a 16.16 x. Pixel positions of a 16.16 x lie within +-2^15 + 1.
[[gnu::always_inline]] inline int32_t PolygonPixelAtOrRight(int32_t x) noexcept {
  return static_cast<int32_t>((int64_t{x} + 0xFFFF) >> 16);
}

// The walk from a run's opening edge i to its closing one, where the count over the edges from i
// on first comes back to 0. Most runs close at the next edge: it is added before the walk.
[[gnu::always_inline]] inline size_t PolygonRunClose(const uint32_t* weight, size_t i) noexcept {
  uint32_t sum = weight[i] + weight[i + 1];
  ++i;
  while (sum != 0) sum += weight[++i];
  return i;
}

// The scan edge by edge: the stop ends the row as a run right of the clip does, without a test
// of its own.
template <int Level>
[[gnu::always_inline]] inline size_t ScanInsidePolygonRuns(const int32_t* x,
                                                          const uint32_t* weight, size_t,
                                                          int32_t x2, ZBlend::ZRowRun* runs,
                                                          int32_t*) noexcept {
  ZBlend::ZRowRun* next = runs;
  int32_t start = PolygonPixelAtOrRight(x[0]);
  size_t i = 0;
  while (start <= x2) {
    i = PolygonRunClose(weight, i);
    const int32_t earliest = std::max(x[i] >> 16, start) + 1;
    *next++ = ZBlend::ZRowRun{start, earliest - start};
    ++i;
    start = std::max(PolygonPixelAtOrRight(x[i]), earliest);
  }
  return static_cast<size_t>(next - runs);
}

ZPolygonColumnLoops BaselinePolygonLoops() noexcept;
ZPolygonColumnLoops Avx2PolygonLoops() noexcept;

}  // namespace detail
