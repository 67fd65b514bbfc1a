// The AVX2 bodies of the polygon column loops: eight slots a vector step. Compiled with -mavx2;
// reached only through ZWidestPolygonLoops, which asks the processor first.

#include <immintrin.h>

#include <algorithm>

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

}  // namespace

ZPolygonColumnLoops detail::Avx2PolygonLoops() noexcept {
  return {StepPolygonColumns<kAvx2Loops>, RebuildPolygonColumns<kAvx2Loops, ZAvx2PolygonEvents>};
}
