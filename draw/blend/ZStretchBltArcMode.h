#pragma once
// The arc-limited transfer loop of every blend mode (see ZBitmap::StretchBltArcMode).

#include <algorithm>
#include <cmath>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"

// The arc angle of the direction (dx, dy) (y down) in (0, 2 pi]: straight down 2 pi, left
// pi / 2, up pi, right 3 pi / 2, growing clockwise on the screen; the centre itself 3 pi / 2.
inline double ZArcAngle(double dx, double dy) noexcept {
  const double phi = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
  const double turned = phi + 4.71238898038469;
  return turned <= 6.283185307179586 ? turned : phi - 1.5707963267948966;
}

template <class PixelOp>
void ZBitmap::StretchBltArcMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                                float sy2, double start, double end, const PixelOp& op) {
  RequireColors("StretchBltArc");
  src.RequireColors("StretchBltArc");
  const double cx = (static_cast<double>(dst.x1) + dst.x2) * 0.5;
  const double cy = (static_cast<double>(dst.y1) + dst.y2) * 0.5;
  ZStretchMap map;
  if (!ZMapStretch(dst, src.Size(), clip_, sx1, sy1, sx2, sy2, map)) return;
  dst = map.dst;
  const double lo = std::min(start, end);
  const double hi = std::max(start, end);
  const int32_t count = dst.x2 - dst.x1 + 1;
  int32_t* const column = ZScratchRow(ZStretchScratch::ForThisThread().index, count);
  for (int32_t i = 0; i < count; ++i) column[i] = ZFloatToInt(map.x.Position(int64_t{dst.x1} + i));
  for (int32_t y = dst.y1; y <= dst.y2; ++y) {
    const uint32_t* from = src.pixels_ + int64_t{ZFloatToInt(map.y.Position(y))} * src.width_;
    uint32_t* to = pixels_ + dst.x1 + int64_t{y} * width_;
    const double dy = y - cy;
    for (int32_t i = 0; i < count; ++i) {
      const double angle = ZArcAngle(dst.x1 + i - cx, dy);
      if (lo <= angle && angle <= hi) op(to[i], from[column[i]]);
    }
  }
}
