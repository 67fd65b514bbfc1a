// The AVX2 bodies of the polygon column loops: eight slots a vector step. Compiled with -mavx2;
// reached only through ZWidestPolygonLoops, which asks the processor first.

#include <immintrin.h>

#include <algorithm>
#include <array>

#include "draw/raster/ZPolygonColumns.h"

namespace {

struct ZAvx2PolygonEvents {
  static size_t Next(const int32_t* x, const int32_t* bottomY, size_t i, size_t length, int32_t y,
                     int32_t joinX) noexcept {
    static_assert(kPolygonReadSlots >= 8, "one test covers eight 32-bit slots");
    const __m256i row = _mm256_set1_epi32(y);
    const __m256i right = _mm256_set1_epi32(joinX);
    for (; i < length; i += 8) {
      const __m256i ended = _mm256_cmpgt_epi32(
          row, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottomY + i)));
      const __m256i beyond =
          _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), right);
      const int found = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(ended, beyond)));
      // Slots past length hold no edge of the row.
      if (found != 0) return std::min(i + static_cast<size_t>(__builtin_ctz(found)), length);
    }
    return length;
  }

  static void Copy(const uint32_t* __restrict from, uint32_t* __restrict to, size_t capacity,
                   size_t count) noexcept {
    if (count >= 8) {
      detail::CopyPolygonVectors<8>(from, to, capacity, count);
      return;
    }
    if (count == 0) return;
    // Fewer than eight: only those are read (a masked load leaves the others 0); the store's
    // other slots lie where the next slots are formed or past them.
    const __m256i due = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count)),
                                           _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (size_t c = 0; c < kPolygonColumns; ++c)
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(to + c * capacity),
          _mm256_maskload_epi32(reinterpret_cast<const int*>(from + c * capacity), due));
  }
};

static_assert(sizeof(ZBlend::ZRowRun) == 2 * sizeof(int32_t), "a run is stored as two lanes");

// For each set of lanes an 8-bit mask picks, their indices in order, a byte each.
constexpr std::array<uint64_t, 256> kPackedLanes = [] {
  std::array<uint64_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (uint32_t lane = 0; lane < 8; ++lane)
      if ((mask >> lane & 1u) != 0) table[mask] |= uint64_t{lane} << (8 * at++);
  }
  return table;
}();

// Stores the lanes of v that mask picks, in order, at to (all eight slots are written). Returns
// how many there are.
[[gnu::always_inline]] inline size_t StorePacked(__m256i v, uint32_t mask, int32_t* to) noexcept {
  const __m256i lanes =
      _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(kPackedLanes[mask])));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(v, lanes));
  return static_cast<size_t>(__builtin_popcount(mask));
}

__m256i Broadcast(__m256i v, int lane) noexcept {
  return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(lane));
}

uint32_t LaneMask(__m256i v) noexcept {
  return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(v)));
}

// The runs in two passes. The first keeps the x of the edges where the count leaves 0 and of
// those where it comes back, from the counts after every edge (the sums over eight lanes at a
// time). The second forms eight runs at a time: with a_j the opening's first pixel and b_j the
// closing's pixel + 1, run j ends before e_j = max(b_j, a_j + 1, e_{j-1} + 1) and starts at
// max(a_j, e_{j-1}), and e_j - j is the running maximum of max(b_j, a_j + 1) - j.
size_t ScanInsideRuns(const int32_t* x, const uint32_t* weight, size_t count, int32_t x2,
                      ZBlend::ZRowRun* runs, int32_t* scratch) noexcept {
  int32_t* const opening = scratch;
  int32_t* const closing = scratch + count + kPolygonReadSlots;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  size_t opened = 0;
  size_t closed = 0;
  __m256i before = zero;
  const auto edges = [&](__m256i w, __m256i at, uint32_t due) {
    __m256i sum = _mm256_add_epi32(w, _mm256_slli_si256(w, 4));
    sum = _mm256_add_epi32(sum, _mm256_slli_si256(sum, 8));
    sum = _mm256_add_epi32(sum, _mm256_blend_epi32(zero, Broadcast(sum, 3), 0xF0));
    sum = _mm256_add_epi32(sum, before);
    before = Broadcast(sum, 7);
    opened += StorePacked(at, LaneMask(_mm256_cmpeq_epi32(_mm256_sub_epi32(sum, w), zero)) & due,
                          opening + opened);
    closed += StorePacked(at, LaneMask(_mm256_cmpeq_epi32(sum, zero)) & due, closing + closed);
  };
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    edges(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i)),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), 0xFFu);
  }
  if (i < count) {
    // Past the last edge only those are read (a masked load leaves the others 0).
    const __m256i due =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count - i)), lane);
    edges(_mm256_maskload_epi32(reinterpret_cast<const int*>(weight + i), due),
          _mm256_maskload_epi32(x + i, due), LaneMask(due));
  }
  // The lanes past the row's runs read what the scratch held: only lanes after them take their
  // sums and maxima, and a run they form is never counted.
  const __m256i lowest = _mm256_set1_epi32(std::numeric_limits<int32_t>::min());
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i last = _mm256_set1_epi32(x2);
  __m256i runMax = lowest;
  __m256i endBefore = lowest;
  for (size_t j = 0; j < closed; j += 8) {
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(opening + j));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(closing + j));
    const __m256i first = _mm256_sub_epi32(
        _mm256_srai_epi32(o, 16),
        _mm256_cmpgt_epi32(_mm256_and_si256(o, _mm256_set1_epi32(0xFFFF)), zero));
    const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(j)), lane);
    __m256i m = _mm256_sub_epi32(
        _mm256_max_epi32(_mm256_add_epi32(_mm256_srai_epi32(c, 16), one),
                         _mm256_add_epi32(first, one)),
        index);
    m = _mm256_max_epi32(m, _mm256_blend_epi32(_mm256_slli_si256(m, 4), lowest, 0x11));
    m = _mm256_max_epi32(m, _mm256_blend_epi32(_mm256_slli_si256(m, 8), lowest, 0x33));
    m = _mm256_max_epi32(m, _mm256_blend_epi32(lowest, Broadcast(m, 3), 0xF0));
    m = _mm256_max_epi32(m, runMax);
    runMax = Broadcast(m, 7);
    const __m256i end = _mm256_add_epi32(m, index);
    const __m256i previous = _mm256_blend_epi32(
        _mm256_permutevar8x32_epi32(end, _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6)), endBefore,
        0x01);
    endBefore = Broadcast(end, 7);
    const __m256i start = _mm256_max_epi32(first, previous);
    const __m256i length = _mm256_sub_epi32(end, start);
    const __m256i low = _mm256_unpacklo_epi32(start, length);
    const __m256i high = _mm256_unpackhi_epi32(start, length);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(runs + j),
                        _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(runs + j + 4),
                        _mm256_permute2x128_si256(low, high, 0x31));
    const uint32_t beyond = LaneMask(_mm256_cmpgt_epi32(start, last));
    if (beyond != 0) return std::min(j + static_cast<size_t>(__builtin_ctz(beyond)), closed);
  }
  return closed;
}

}  // namespace

ZPolygonColumnLoops detail::Avx2PolygonLoops() noexcept {
  return {StepPolygonColumns<kAvx2Loops>, RebuildPolygonColumns<kAvx2Loops, ZAvx2PolygonEvents>,
          ScanInsideRuns, PolygonColumnOrdered<kAvx2Loops>};
}
