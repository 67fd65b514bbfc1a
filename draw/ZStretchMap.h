#pragma once
// What every stretching loop shares: the clipping and mapping of a destination rectangle onto a
// source rectangle given in float source pixels (pixel centres at integers), and the conversions
// of sample positions to pixel indices.

#include <cmath>
#include <cstdint>

#include "draw/ZGeometry.h"

// trunc(v) as an int32, saturating at the ends of the range; NaN gives 0.
inline int32_t ZFloatToInt(float v) noexcept {
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v > -2147483648.0f) return static_cast<int32_t>(v);
  return v == v ? INT32_MIN : 0;
}

// Round to nearest, halves to even (the default rounding mode), as ZFloatToInt.
inline int32_t ZRoundToInt(float v) noexcept { return ZFloatToInt(std::nearbyint(v)); }

// The base column (or row) of a bilinear sample at x in a run of count >= 1 pixels: trunc(x),
// 0 below the run, and count - 2 from the last pixel on, so that base and base + 1 are inside.
inline int32_t ZBilinearBase(float x, int32_t count) noexcept {
  const int32_t i = ZFloatToInt(x);
  if (i < 0) return 0;
  if (i >= count - 1) return count >= 2 ? count - 2 : 0;
  return i;
}

// The clipped destination with the source position of its first pixel and the steps per pixel.
struct ZStretchMap {
  ZRect dst;
  float sx1 = 0;
  float sy1 = 0;
  float stepX = 0;
  float stepY = 0;
};

// Maps dst (inclusive) onto the source rectangle of a source of size `source`: cuts what lies
// outside clip, moves a start left of or above the source to where the source begins and an
// end beyond it to its last pixel. Returns false when nothing is left to draw.
bool ZMapStretch(const ZRect& dst, ZSize source, const ZRect& clip, float sx1, float sy1,
                 float sx2, float sy2, ZStretchMap& map) noexcept;

// Calls visit(x, y, u, v) for every pixel of the mapped rectangle, row by row, with its source
// position (u, v).
template <class Visit>
void ZForEachStretchPixel(const ZStretchMap& map, Visit&& visit) {
  for (int32_t y = map.dst.y1; y <= map.dst.y2; ++y) {
    const float v = static_cast<float>(y - map.dst.y1) * map.stepY + map.sy1;
    for (int32_t x = map.dst.x1; x <= map.dst.x2; ++x)
      visit(x, y, static_cast<float>(x - map.dst.x1) * map.stepX + map.sx1, v);
  }
}
