#pragma once
// The loop of every pattern blit (see ZBitmap::PatBltMode).

#include <algorithm>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendRows.h"

template <class PixelOp>
void ZBitmap::PatBltMode(ZRect target, const ZBitmap& pattern, ZRect patternRect, ZPoint origin,
                         const PixelOp& op) {
  RequireColors("PatBlt");
  pattern.RequireColors("PatBlt");
  if (ClipRect(target)) return;
  // A tile reaching outside the pattern would read outside it: only its inside part is tiled.
  patternRect.x1 = std::max(patternRect.x1, 0);
  patternRect.y1 = std::max(patternRect.y1, 0);
  patternRect.x2 = std::min(patternRect.x2, pattern.width_ - 1);
  patternRect.y2 = std::min(patternRect.y2, pattern.height_ - 1);
  if (patternRect.IsEmpty()) return;
  const int64_t w = int64_t{patternRect.x2} - patternRect.x1 + 1;
  const int64_t h = int64_t{patternRect.y2} - patternRect.y1 + 1;
  // The phase of the first painted pixel; the remainder is taken once per axis.
  const auto phase = [](int64_t from, int64_t to, int64_t size) {
    const int64_t r = (to - from) % size;
    return static_cast<int32_t>(r < 0 ? r + size : r);
  };
  const int32_t sx0 = patternRect.x1 + phase(origin.x, target.x1, w);
  int32_t sy = patternRect.y1 + phase(origin.y, target.y1, h);
  const int32_t count = target.x2 - target.x1 + 1;
  for (int32_t y = target.y1; y <= target.y2; ++y, ++sy) {
    if (sy > patternRect.y2) sy = patternRect.y1;
    uint32_t* to = pixels_ + target.x1 + int64_t{y} * width_;
    const uint32_t* row = pattern.pixels_ + int64_t{sy} * pattern.width_;
    // Runs up to the tile's right edge, then from its left edge again.
    int32_t sx = sx0;
    for (int32_t done = 0; done < count;) {
      const int32_t run = std::min(count - done, patternRect.x2 - sx + 1);
      ZBlendRows(to + done, 0, row + sx, 0, run, 1, op);
      done += run;
      sx = patternRect.x1;
    }
  }
}
