#pragma once
// What every stretching loop shares: the clipping and mapping of a destination rectangle onto a
// source rectangle given in float source pixels (pixel centres at integers), and the conversions
// of sample positions to pixel indices.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/ZGeometry.h"

// trunc(v) as an int32, saturating at the ends of the range; NaN gives 0.
inline int32_t ZFloatToInt(float v) noexcept {
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v > -2147483648.0f) return static_cast<int32_t>(v);
  return v == v ? INT32_MIN : 0;
}

// Round to nearest, halves to even (the default rounding mode), saturating as ZFloatToInt. The
// samplers call it per pixel: the vector conversion rounds in that mode in one instruction.
inline int32_t ZRoundToInt(float v) noexcept {
#if defined(__SSE2__)
  if (v > -2147483520.0f && v < 2147483520.0f) return _mm_cvtss_si32(_mm_set_ss(v));
#endif
  return ZFloatToInt(std::nearbyint(v));
}

// (b x w + a x (255 - w)) >> 8 per byte; w = 0 gives a and w = 255 gives b exactly. Two bytes
// share a 32-bit word in 16-bit halves: each product is at most 255 x 255.
inline uint32_t ZMixBytes(uint32_t a, uint32_t b, uint32_t w) noexcept {
  if (w == 0) return a;
  if (w == 255) return b;
  const uint32_t v = 255 - w;
  const uint32_t even = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
  const uint32_t odd = ((((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * v) >> 8) &
                       0x00FF00FFu;
  return even | (odd << 8);
}

// ZMixBytes(a[i], b[i], w) for i in 0..count-1, into out.
inline void ZMixByteRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t count,
                         uint32_t w) noexcept {
  int32_t i = 0;
  if (w != 0 && w != 255) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(w));
    const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(255 - w));
    // Each 16-bit sum is at most 255 x 255.
    const auto mix = [&](__m128i x, __m128i y) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(y, wb), _mm_mullo_epi16(x, wa)), 8);
    };
    for (; i + 4 <= count; i += 4) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i low = mix(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
      const __m128i high = mix(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
  }
  for (; i < count; ++i) out[i] = ZMixBytes(a[i], b[i], w);
}

// Mixes of horizontal neighbours: out[i] = ZMixBytes(row[base[i]], row[base[i] + 1], w) where
// weights[i] holds the pair of ZMixWeights16(w). Every base[i] + 1 lies inside the row.
inline void ZMixNeighbours(uint32_t* out, const uint32_t* row, const int32_t* base,
                           const uint32_t* weights, int32_t count) noexcept {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The two neighbours' bytes interleaved (L.b R.b L.g R.g ...) in the low eight bytes, as
  // 16-bit lanes per pixel pair. Each neighbour is its own aligned load, which the sanitizers
  // check far faster than one unaligned load of both; always inlined, since a call per pixel
  // pair would cost more than the mix (builds at -O1).
  const auto pair = [&](int32_t k) __attribute__((always_inline)) {
    const uint32_t* left = row + base[k];
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(left[0])),
                             _mm_cvtsi32_si128(static_cast<int32_t>(left[1])));
  };
  for (; i + 2 <= count; i += 2) {
    const __m128i both = _mm_unpacklo_epi64(pair(i), pair(i + 1));
    const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi8(both, zero),
                                         _mm_set1_epi32(static_cast<int32_t>(weights[i])));
    const __m128i second = _mm_madd_epi16(_mm_unpackhi_epi8(both, zero),
                                          _mm_set1_epi32(static_cast<int32_t>(weights[i + 1])));
    const __m128i words =
        _mm_packs_epi32(_mm_srli_epi32(first, 8), _mm_srli_epi32(second, 8));
    // Two aligned stores, for the same reason as the loads.
    const __m128i mixed = _mm_packus_epi16(words, zero);
    out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(mixed));
    out[i + 1] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(mixed, 4)));
  }
#endif
  for (; i < count; ++i) {
    const uint32_t w = weights[i] >> 16 == 256 ? 255 : weights[i] >> 16;
    out[i] = ZMixBytes(row[base[i]], row[base[i] + 1], w);
  }
}

// The weights of ZMixBytes(a, b, w) as a pair of 16-bit lanes (a's low, b's high): 255 - w and w
// in between, 256 and 0 at w = 0, 0 and 256 at w = 255, which give its exact ends.
constexpr uint32_t ZMixWeights16(uint32_t w) noexcept {
  const uint32_t a = w == 0 ? 256 : 255 - w;
  const uint32_t b = w == 255 ? 256 : w;
  return a | (b << 16);
}

// round-to-nearest-even(255 x fraction) taken as a byte.
inline uint32_t ZWeightByte(float fraction) noexcept {
  return static_cast<uint8_t>(ZRoundToInt(255.0f * fraction));
}

// The base column (or row) of a bilinear sample at x in a run of count >= 1 pixels: trunc(x),
// 0 below the run, and count - 2 from the last pixel on, so that base and base + 1 are inside.
inline int32_t ZBilinearBase(float x, int32_t count) noexcept {
  const int32_t i = ZFloatToInt(x);
  if (i < 0) return 0;
  if (i >= count - 1) return count >= 2 ? count - 2 : 0;
  return i;
}

// The bilinear mix of the 2 x 2 block at top (rows width apart) with the ZMixWeights16 pairs of
// the horizontal and vertical weights: ZMixBytes across both rows, then down.
inline uint32_t ZMixBlock(const uint32_t* top, int32_t width, uint32_t across16,
                          uint32_t down16) noexcept {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Each row's two neighbours, channel by channel as 16-bit (left, right) pairs.
  const auto pairs = [&](const uint32_t* p) {
    const __m128i both = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(both, _mm_srli_si128(both, 4)), zero);
  };
  const __m128i wx = _mm_set1_epi32(static_cast<int32_t>(across16));
  const __m128i mixed =
      _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(pairs(top), wx), 8),
                      _mm_srli_epi32(_mm_madd_epi16(pairs(top + width), wx), 8));
  // (top, bottom) pairs of each channel, mixed by the vertical weights.
  const __m128i rows = _mm_unpacklo_epi16(mixed, _mm_srli_si128(mixed, 8));
  const __m128i wy = _mm_set1_epi32(static_cast<int32_t>(down16));
  const __m128i out = _mm_srli_epi32(_mm_madd_epi16(rows, wy), 8);
  return static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(out, zero), zero)));
#else
  const auto unpack = [](uint32_t w16) { return (w16 >> 16) == 256 ? 255u : w16 >> 16; };
  const uint32_t fx = unpack(across16);
  return ZMixBytes(ZMixBytes(top[0], top[1], fx), ZMixBytes(top[width], top[width + 1], fx),
                   unpack(down16));
#endif
}

// ZBitmap::GetPixelBilinear, bit for bit, of a bitmap of at least 2 x 2 pixels at a position
// inside it, 0 <= x <= width - 1 and 0 <= y <= height - 1: the conversions need no range checks.
inline uint32_t ZBilinearSample(const uint32_t* pixels, int32_t width, int32_t height, float x,
                                float y) noexcept {
  const int32_t bx = std::min(static_cast<int32_t>(x), width - 2);
  const int32_t by = std::min(static_cast<int32_t>(y), height - 2);
  const uint32_t fx = ZWeightByte(x - static_cast<float>(bx));
  const uint32_t fy = ZWeightByte(y - static_cast<float>(by));
  return ZMixBlock(pixels + bx + int64_t{by} * width, width, ZMixWeights16(fx),
                   ZMixWeights16(fy));
}

// One axis of a stretch. Target pixels first..last (inside the clip) are drawn; pixel d samples
// the source at (d - origin) x step + start, worked out afresh from its offset, never
// accumulated. The origin and start come from the rectangles as passed, so clipping only
// limits which pixels are visited and never moves the picture.
struct ZStretchAxis {
  int32_t first = 0;
  int32_t last = -1;
  int64_t origin = 0;
  float start = 0;
  float step = 0;
  // The last source pixel: positions beyond it by single-precision rounding are taken on it.
  float limit = 0;

  float Position(int64_t d) const noexcept {
    const float u = static_cast<float>(d - origin) * step + start;
    return u < limit ? u : limit;
  }
};

// Maps target pixels d1..d2 onto source positions s1..s2 (first and last pixels onto each other)
// of a source of `size` pixels on that axis: a start before the source moves the first pixel to
// where the source begins, dropping the fraction; an end beyond it ends the span at the last
// pixel whose position lies on the source; the clip cuts what is left. Every position of the
// span lies in [0, size - 1]. False when nothing is left to draw (also for a NaN bound).
bool ZMapStretchAxis(int32_t d1, int32_t d2, float s1, float s2, int32_t clip1, int32_t clip2,
                     int32_t size, ZStretchAxis& axis) noexcept;

// The bilinear base columns and the ZMixNeighbours weights of target pixels first.. first +
// count - 1 on a source row of size pixels (at least 2).
inline void ZSetBilinearColumns(const ZStretchAxis& axis, int32_t first, int32_t count,
                                int32_t size, int32_t* base, uint32_t* weight) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    const float u = axis.Position(int64_t{first} + i);
    base[i] = ZBilinearBase(u, size);
    weight[i] = ZMixWeights16(ZWeightByte(u - static_cast<float>(base[i])));
  }
}

// Both axes of a stretch and the clipped target rectangle.
struct ZStretchMap {
  ZRect dst;
  ZStretchAxis x;
  ZStretchAxis y;
};

// Maps dst (inclusive) onto the source rectangle of a source of size `source`, axis by axis as
// ZMapStretchAxis. False when nothing is left to draw, also for an empty target or a reversed
// source rectangle.
bool ZMapStretch(const ZRect& dst, ZSize source, const ZRect& clip, float sx1, float sy1,
                 float sx2, float sy2, ZStretchMap& map) noexcept;

// Calls visit(x, y, u, v) for every pixel of the mapped rectangle, row by row, with its source
// position (u, v).
template <class Visit>
void ZForEachStretchPixel(const ZStretchMap& map, Visit&& visit) {
  for (int32_t y = map.dst.y1; y <= map.dst.y2; ++y) {
    const float v = map.y.Position(y);
    for (int32_t x = map.dst.x1; x <= map.dst.x2; ++x) visit(x, y, map.x.Position(x), v);
  }
}

// Working rows of the stretch loops, one set per thread and kept from call to call, so that a
// loop allocates only when a row grows past any before it. The loops do not nest.
struct ZStretchScratch {
  std::vector<int32_t> index;
  std::vector<uint8_t> flags;
  std::vector<uint32_t> weight;
  std::vector<uint32_t> rows[3];
  std::vector<float> across[2];

  static ZStretchScratch& ForThisThread() {
    thread_local ZStretchScratch scratch;
    return scratch;
  }
};

// v's storage with at least count elements.
template <class T>
T* ZScratchRow(std::vector<T>& v, int64_t count) {
  if (v.size() < static_cast<size_t>(count)) v.resize(static_cast<size_t>(count));
  return v.data();
}
