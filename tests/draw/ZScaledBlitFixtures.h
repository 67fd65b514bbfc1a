#pragma once
// Bitmaps for the tests of the scaled image operations.

#include <cstdint>
#include <random>

#include "draw/ZBitmap.h"
#include "tests/draw/ZBlendTestPixels.h"
#include "tests/draw/ZPixelAt.h"

namespace blittest {

constexpr uint32_t kBackground = 0x5A336699u;

inline ZBitmap Filled(ZSize size, uint32_t color = kBackground) {
  ZBitmap b(size);
  b.Fill(color);
  return b;
}

// Opaque pixels that name their place: red = x, green = y.
inline uint32_t Named(int32_t x, int32_t y) { return blendtest::Px(255, uint32_t(x), uint32_t(y), 7); }

inline ZBitmap Numbered(ZSize size) {
  ZBitmap b(size);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) drawtest::At(b, x, y) = Named(x, y);
  return b;
}

inline ZBitmap RandomBitmap(ZSize size, std::mt19937& rng) {
  ZBitmap b(size);
  for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i) b.Pixels()[i] = rng();
  return b;
}

// The bitmap turned about its main diagonal: pixel (x, y) becomes (y, x).
inline ZBitmap Transposed(const ZBitmap& b) {
  ZBitmap t(ZSize{b.Height(), b.Width()});
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) drawtest::At(t, y, x) = drawtest::At(b, x, y);
  return t;
}

inline ZRect Transposed(const ZRect& r) { return {r.y1, r.x1, r.y2, r.x2}; }

}  // namespace blittest
