#pragma once
// The circle outline and the filled disc, both around a whole-pixel centre with a whole-pixel
// radius, in any pixel operation (ZShapeBlend<M>). Positions and products are 64-bit, so any
// radius is safe; the coverage arithmetic is single precision as the outline's look depends on it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/raster/ZDiscRows.h"
#include "draw/raster/ZShapeBlend.h"

// Visits every pixel of the anti-aliased one-pixel outline once, as visit(x, y, coverage), with
// coverages 0..255 (the caller skips 0). The two pixels straddling the exact distance in each
// column of the first octant share its fraction; the other octants mirror it; the four axis
// pixels come first, at full coverage. Radius 0 is the centre alone; a negative radius is empty.
// With a clip, only the octant's columns that have a pixel in its columns or rows are walked
// (each column's pixels depend on its column alone): the others would visit only pixels that
// the clip leaves out, and a huge circle through a small clip costs what the clip holds.
template <class Visit>
void ZWalkCircleOutline(ZPoint centre, int32_t radius, Visit&& visit,
                        const ZRect* clip = nullptr) {
  if (radius < 0) return;
  const int64_t cx = centre.x;
  const int64_t cy = centre.y;
  const int64_t r = radius;
  if (r == 0) {
    visit(cx, cy, 255u);
    return;
  }
  visit(cx, cy + r, 255u);
  visit(cx, cy - r, 255u);
  visit(cx + r, cy, 255u);
  visit(cx - r, cy, 255u);
  // The exact distance from the centre along the other axis at column v.
  auto distanceAt = [r](int64_t v) { return std::sqrt(static_cast<float>((r - v) * (r + v))); };
  // The row of column v's outer pixel; it never grows with v.
  auto rowAt = [&](int64_t v) { return static_cast<int64_t>(distanceAt(v) + 1.0f); };
  auto outerPixels = [&](int64_t v, int64_t u, uint32_t c,
                         int count) __attribute__((always_inline)) {
    visit(cx + v, cy + u, c);
    visit(cx + v, cy - u, c);
    visit(cx - v, cy + u, c);
    visit(cx - v, cy - u, c);
    if (count == 4) return;
    visit(cx + u, cy + v, c);
    visit(cx + u, cy - v, c);
    visit(cx - u, cy + v, c);
    visit(cx - u, cy - v, c);
  };
  // Column v's pixels; false for the last column, where the walk meets the diagonal.
  auto column = [&](int64_t v) __attribute__((always_inline)) {
    const float w = distanceAt(v);
    const int64_t u = static_cast<int64_t>(w + 1.0f);
    const float e = std::fabs(static_cast<float>(u) - w);
    const uint32_t outer = static_cast<uint32_t>(static_cast<int32_t>(255.0f - e * 255.0f)) & 255u;
    const uint32_t inner = 255u - outer;
    if (v + 1 >= u) {
      if (v < u) {
        outerPixels(v, u, outer, 8);
        // The transposed inner pixels lie on the diagonals: the same four pixels.
        if (outer != 255u) outerPixels(v, u - 1, inner, 4);
      } else if (v == u) {
        outerPixels(v, u, outer, 4);
      }
      // v > u: single-precision rounding ended the walk past the diagonal; those four pixels
      // are the last column's inner pixels, already written.
      return false;
    }
    outerPixels(v, u, outer, 8);
    if (outer != 255u) {
      visit(cx + v, cy + u - 1, inner);
      visit(cx + v, cy - u + 1, inner);
      visit(cx - v, cy + u - 1, inner);
      visit(cx - v, cy - u + 1, inner);
      visit(cx + u - 1, cy + v, inner);
      visit(cx + u - 1, cy - v, inner);
      visit(cx - u + 1, cy + v, inner);
      visit(cx - u + 1, cy - v, inner);
    }
    return true;
  };
  if (clip == nullptr) {
    for (int64_t v = 1; column(v); ++v) {
    }
    return;
  }
  // The last column is the first with v + 1 >= u (true at v = r).
  int64_t last = 1;
  for (int64_t high = r; last < high;) {
    const int64_t mid = last + (high - last) / 2;
    if (mid + 1 >= rowAt(mid))
      high = mid;
    else
      last = mid + 1;
  }
  // Columns v whose pixels at x = cx +- v or at y = cy +- v can lie in the clip, in order.
  std::array<std::pair<int64_t, int64_t>, 4> spans{{
      {int64_t{clip->x1} - cx, int64_t{clip->x2} - cx},
      {cx - clip->x2, cx - clip->x1},
      {int64_t{clip->y1} - cy, int64_t{clip->y2} - cy},
      {cy - clip->y2, cy - clip->y1},
  }};
  std::sort(spans.begin(), spans.end());
  int64_t next = 1;
  for (const auto& [first, end] : spans) {
    for (int64_t v = std::max(first, next); v <= std::min(end, last - 1); ++v) column(v);
    next = std::max(next, end + 1);
  }
  column(last);
}

// The outline into target's clip rectangle, each pixel tested by itself.
template <class Blend>
void ZDrawCircleOutline(ZBitmap& target, ZPoint centre, int32_t radius, const Blend& blend) {
  const ZRect clip = target.Clip();
  const int64_t r = radius;
  if (clip.x2 < centre.x - r || centre.x + r < clip.x1 || clip.y2 < centre.y - r ||
      centre.y + r < clip.y1)
    return;
  if (centre.x - r < clip.x1 || clip.x2 < centre.x + r || centre.y - r < clip.y1 ||
      clip.y2 < centre.y + r) {
    ZWalkCircleOutline(
        centre, radius,
        [&](int64_t x, int64_t y, uint32_t coverage) {
          ZPlotShapePixel(target, clip, x, y, coverage, blend);
        },
        &clip);
    return;
  }
  // A circle whole inside the clip (nearly every one) needs no test per pixel. The operation
  // is a copy of its own: the pixel stores could otherwise reach the caller's.
  const Blend op = blend;
  uint32_t* const pixels = target.Pixels();
  const int64_t width = target.Width();
  const auto put = [op, pixels, width](int64_t x, int64_t y,
                                       uint32_t coverage) __attribute__((always_inline)) {
    if (coverage != 0) op(pixels[x + y * width], coverage);
  };
  ZWalkCircleOutline(centre, radius, put);
}

// The disc with an anti-aliased rim, row by row from the top, each pixel once. The top and
// bottom rows of the disc take their rim coverage at every pixel, the other rows at their two
// ends; that is decided on the whole disc, so the clip never changes a pixel's coverage. rows,
// when given, keeps the disc's rows for the next disc of the same radius.
template <class Blend>
void ZDrawFilledCircle(ZBitmap& target, ZPoint centre, int32_t radius, const Blend& shared,
                       ZDiscRows* rows = nullptr) {
  if (radius <= 0) return;
  // A copy of its own, which the pixel stores cannot reach.
  const Blend blend = shared;
  const ZRect clip = target.Clip();
  const int64_t cx = centre.x;
  const int64_t cy = centre.y;
  const int64_t r = radius;
  if (cx - r > clip.x2 || cx + r < clip.x1 || cy - r > clip.y2 || cy + r < clip.y1) return;
  const bool kept = rows != nullptr && rows->Prepare(radius);
  const int64_t top = std::max(-r, clip.y1 - cy);
  const int64_t bottom = std::min(r, clip.y2 - cy);
  const int64_t width = target.Width();
  auto put = [&](uint32_t* row, int64_t j, uint32_t coverage) {
    if (coverage != 0) blend(row[cx + j], coverage);
  };
  for (int64_t i = top; i <= bottom; ++i) {
    const int64_t h = kept ? rows->HalfWidth(i) : ZDiscHalfWidth(r, i);
    if (h < 0) continue;
    const int64_t left = std::max(-h, clip.x1 - cx);
    const int64_t right = std::min(h, clip.x2 - cx);
    if (left > right) continue;
    uint32_t* row = target.Pixels() + (cy + i) * width;
    if (i == -r || i == r) {
      for (int64_t j = left; j <= right; ++j)
        put(row, j, kept ? rows->CapCoverage(j) : ZDiscRimCoverage(r, j, i));
      continue;
    }
    // Left to right: the left end, the span, the right end.
    const bool leftEnd = left == -h;
    const bool rightEnd = right == h;
    const int64_t first = leftEnd ? left + 1 : left;
    const int64_t last = rightEnd ? right - 1 : right;
    const auto end = [&](int64_t j) {
      put(row, j, kept ? rows->EndCoverage(i) : ZDiscRimCoverage(r, j, i));
    };
    if (leftEnd) end(left);
    if (first <= last) blend.Span(row + cx + first, static_cast<int32_t>(last - first + 1));
    if (rightEnd) end(right);
  }
}
