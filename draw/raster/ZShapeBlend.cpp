#include "draw/raster/ZShapeBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ZOpaqueColorSpan(uint32_t* pixels, int32_t count, uint32_t color) noexcept {
  const uint32_t rgb = color & 0x00FFFFFFu;
  int32_t i = 0;
#if defined(__SSE2__)
  // Four pixels a step, so that a sanitized build checks each step once, not each pixel.
  const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(rgb));
  for (; i + 4 <= count; i += 4) {
    auto* step = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(step, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(step), alpha), colour));
  }
#endif
  for (; i < count; ++i) pixels[i] = (pixels[i] & 0xFF000000u) | rgb;
}
