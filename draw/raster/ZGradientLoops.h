#pragma once
// The two-colour linear gradient's arithmetic, and its fill along x in memory order.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendPixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZRaster {

// The colour at t = 0..255: from at 0, to at 255, between them each byte
// (to x t + from x (255 - t)) >> 8.
inline uint32_t GradientColor(uint32_t from, uint32_t to, int64_t t) noexcept {
  if (t == 0) return from;
  if (t == 255) return to;
  const auto weight = static_cast<uint32_t>(t);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t f = (from >> shift) & 255u;
    const uint32_t s = (to >> shift) & 255u;
    out |= ((s * weight + f * (255 - weight)) >> 8) << shift;
  }
  return out;
}

// t of line `line` of a gradient over the lines first..last: 255 (line - first) / D, with D the
// extent when it is at least 2, else 1.
inline int64_t GradientStep(int64_t line, int64_t first, int64_t last) noexcept {
  const int64_t span = last - first >= 2 ? last - first : 1;
  return 255 * (line - first) / span;
}

// AlphaBlend of a row of colours at full coverage, one per column, given as the mixing rule's
// weights in 16-bit lanes (B, G, R, alpha per column): weights[4i..4i+3] multiply the
// destination, terms[4i..4i+3] are the colour's channels times their weight. The alpha lane is
// weighted 256 with term 0, so it keeps its byte. Returns how many pixels it did (a multiple of
// 4), as the blend core's row forms: the bytes of the colour operation, bit for bit.
struct ZColumnWeights {
  static void Of(uint32_t color, uint16_t* weights, uint16_t* terms) noexcept {
    const uint32_t a = color >> 24;
    const auto wd = static_cast<uint16_t>(255 - a + (a == 0 ? 1 : 0));
    const uint32_t ws = a + (a == 255 ? 1 : 0);
    for (int c = 0; c < 3; ++c) {
      weights[c] = wd;
      terms[c] = static_cast<uint16_t>(((color >> (8 * c)) & 255u) * ws);
    }
    weights[3] = 256;
    terms[3] = 0;
  }

  static int32_t Row(uint32_t* dst, const uint16_t* weights, const uint16_t* terms,
                     int32_t count) noexcept {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto mix = [](__m128i p, const uint16_t* w, const uint16_t* t) {
      const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
      const __m128i term = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, weight), term), 8);
    };
    for (; i + 4 <= count; i += 4) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      const __m128i low = mix(_mm_unpacklo_epi8(d, zero), weights + 4 * i, terms + 4 * i);
      const __m128i high = mix(_mm_unpackhi_epi8(d, zero), weights + 4 * i + 8, terms + 4 * i + 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    }
#else
    (void)dst, (void)weights, (void)terms, (void)count;
#endif
    return i;
  }
};

// The gradient along x over rect (corners in order) in mode M: the pixels of one full-coverage
// FillRectangle per column, written row by row. As there, Copy and AlphaBlend of an opaque
// column colour write the colour's four bytes; every other column takes the colour operation at
// full coverage (the source form at opacity 255, whose effective alpha is the colour's own).
template <ZBlendMode M>
void FillColumnGradient(ZBitmap& bitmap, ZRect rect, uint32_t from, uint32_t to) {
  uint32_t* pixels = bitmap.Pixels();
  const int64_t first = rect.x1;
  const int64_t last = rect.x2;
  if (pixels == nullptr || bitmap.IsPaletteMode() || bitmap.ClipRect(rect)) return;
  constexpr int32_t kChunk = 256;
  uint32_t colors[kChunk];
  int32_t whole[kChunk];  // columns written as the colour's four bytes
  constexpr bool kWeights = M == ZBlendModes::AlphaBlend;
  uint16_t weights[kWeights ? 4 * kChunk : 1];
  uint16_t terms[kWeights ? 4 * kChunk : 1];
  const ZBlend::ZSourceBlend<M == ZBlendModes::Copy ? ZBlendModes::AlphaBlend : M> blend{255};
  bool changed = false;
  for (int64_t x0 = rect.x1; x0 <= rect.x2; x0 += kChunk) {
    const auto count = static_cast<int32_t>(std::min<int64_t>(kChunk, rect.x2 - x0 + 1));
    int32_t wholeCount = 0;
    for (int32_t i = 0; i < count; ++i) {
      colors[i] = GradientColor(from, to, GradientStep(x0 + i, first, last));
      if constexpr (kWeights) ZColumnWeights::Of(colors[i], weights + 4 * i, terms + 4 * i);
      if (M == ZBlendModes::AlphaBlend && (colors[i] >> 24) == 255) whole[wholeCount++] = i;
    }
    changed = changed || M == ZBlendModes::Copy || wholeCount > 0;
    for (int64_t y = rect.y1; y <= rect.y2; ++y) {
      uint32_t* row = pixels + x0 + y * bitmap.Width();
      if constexpr (M == ZBlendModes::Copy) {
        std::memcpy(row, colors, sizeof(uint32_t) * static_cast<size_t>(count));
      } else {
        int32_t done = 0;
        if constexpr (kWeights) {
          done = ZColumnWeights::Row(row, weights, terms, count);
        } else if constexpr (requires { blend.Row(row, colors, count); }) {
          blend.Row(row, colors, count);
          done = count;
        }
        for (int32_t i = done; i < count; ++i) blend(row[i], colors[i]);
        for (int32_t i = 0; i < wholeCount; ++i) row[whole[i]] = colors[whole[i]];
      }
    }
  }
  if (changed) bitmap.SetChanged();
}

}  // namespace ZRaster
