#pragma once
// The rotated transfer loop of every blend mode (see ZBitmap::RotatedBltMode).

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"

template <class PixelOp>
void ZBitmap::RotatedBltMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                             float sy2, float angle, const PixelOp& op) {
  RequireColors("RotatedBlt");
  src.RequireColors("RotatedBlt");
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  const ZRect passed = dst;
  // A target one pixel wide or high has no extent to spread the source over.
  if (int64_t{passed.x2} - passed.x1 <= 0 || int64_t{passed.y2} - passed.y1 <= 0) return;
  if (ClipRect(dst)) return;
  // The inside test runs on the source rectangle cut to the source bitmap, so no position that
  // passes it lies outside the bitmap. It allows the rounding of the single-precision mapping,
  // which would otherwise lose the last row and column of an unturned copy; a position that
  // passes only by that slack is taken on the edge.
  const float left = std::max(sx1, 0.0f);
  const float right = std::min(sx2, static_cast<float>(src.width_ - 1));
  const float top = std::max(sy1, 0.0f);
  const float bottom = std::min(sy2, static_cast<float>(src.height_ - 1));
  if (!(left <= right && top <= bottom)) return;
  const float magnitude =
      std::max({std::fabs(sx1), std::fabs(sx2), std::fabs(sy1), std::fabs(sy2)});
  const float slack = (1.0f + magnitude) * (16.0f * FLT_EPSILON);
  const float cx = (sx2 + sx1) * 0.5f;
  const float cy = (sy2 + sy1) * 0.5f;
  const float kx = 1.0f / static_cast<float>(int64_t{passed.x2} - passed.x1);
  const float ky = 1.0f / static_cast<float>(int64_t{passed.y2} - passed.y1);
  const float wx = sx2 - sx1;
  const float wy = sy2 - sy1;
  const float ox = sx1 - cx;
  const float oy = sy1 - cy;
  // Each column's terms of the mapping, evaluated as the per-pixel formula would.
  const int32_t count = dst.x2 - dst.x1 + 1;
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  float* const across = ZScratchRow(scratch.across[0], count);
  float* const down = ZScratchRow(scratch.across[1], count);
  for (int32_t i = 0; i < count; ++i) {
    const float u = static_cast<float>(int64_t{dst.x1} + i - passed.x1) * wx * kx + ox;
    across[i] = u * c + cx;
    down[i] = u * s + cy;
  }
  for (int32_t y = dst.y1; y <= dst.y2; ++y) {
    const float v = static_cast<float>(int64_t{y} - passed.y1) * wy * ky + oy;
    const float vs = v * s;
    const float vc = v * c;
    uint32_t* row = pixels_ + dst.x1 + int64_t{y} * width_;
    for (int32_t i = 0; i < count; ++i) {
      const float px = across[i] - vs;
      if (!(px >= left - slack && px <= right + slack)) continue;
      const float py = vc + down[i];
      if (!(py >= top - slack && py <= bottom + slack)) continue;
      uint32_t sample;
      src.GetPixelBilinear(sample, std::clamp(px, left, right), std::clamp(py, top, bottom));
      op(row[i], sample);
    }
  }
}
