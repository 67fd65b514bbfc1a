#include "draw/raster/ZPolygonColumns.h"

#include <algorithm>

#include "draw/blend/ZBlendRowsWide.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Four slots a test (SSE2 is part of every x86-64 processor).
struct ZBaselinePolygonEvents {
  static size_t Next(const int32_t* x, const int32_t* bottomY, size_t i, size_t length, int32_t y,
                     int32_t joinX) noexcept {
#if defined(__SSE2__)
    static_assert(kPolygonReadSlots >= 4, "one test covers four 32-bit slots");
    const __m128i row = _mm_set1_epi32(y);
    const __m128i right = _mm_set1_epi32(joinX);
    for (; i < length; i += 4) {
      const __m128i ended =
          _mm_cmpgt_epi32(row, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottomY + i)));
      const __m128i beyond =
          _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)), right);
      const int found = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(ended, beyond)));
      // Slots past length hold no edge of the row.
      if (found != 0) return std::min(i + static_cast<size_t>(__builtin_ctz(found)), length);
    }
    return length;
#else
    while (i < length && bottomY[i] >= y && x[i] <= joinX) ++i;
    return i;
#endif
  }

  static void Copy(const uint32_t* __restrict from, uint32_t* __restrict to, size_t capacity,
                   size_t count) noexcept {
    if (count >= 4) {
      detail::CopyPolygonVectors<4>(from, to, capacity, count);
      return;
    }
    for (size_t i = 0; i < count; ++i)
      for (size_t c = 0; c < kPolygonColumns; ++c) to[c * capacity + i] = from[c * capacity + i];
  }
};

}  // namespace

ZPolygonColumnLoops detail::BaselinePolygonLoops() noexcept {
  return {StepPolygonColumns<kBaselineLoops>,
          RebuildPolygonColumns<kBaselineLoops, ZBaselinePolygonEvents>,
          ScanInsidePolygonRuns<kBaselineLoops>, PolygonColumnOrdered<kBaselineLoops>};
}

const ZPolygonColumnLoops& ZWidestPolygonLoops() noexcept {
  static const ZPolygonColumnLoops loops =
      ZBlend::wide::Usable() ? detail::Avx2PolygonLoops() : detail::BaselinePolygonLoops();
  return loops;
}
