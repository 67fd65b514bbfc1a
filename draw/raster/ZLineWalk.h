#pragma once
// The integer line walk: one pixel thick, anti-aliased with one neighbour per step. The segment
// is clipped to the bitmap's clip rectangle and walked along its longer axis with an integer
// error; each step shares 255 units of coverage between the pixel nearest the line and its
// neighbour across it, and both clipped ends get 255. No pixel is written twice, and a segment
// and its reverse write the same. op is a coverage step (ZCoverageOp).

#include <cstdint>
#include <cstdlib>

#include "core/ZLineClip.h"
#include "draw/ZBitmap.h"

namespace ZRaster {

// skip, when given, is a pixel left unwritten: the joint a chain has already drawn.
template <class Op>
void LineWalk(ZBitmap& bitmap, ZPoint from, ZPoint to, const Op& op,
              const ZPoint* skip = nullptr) {
  const ZRect clip = bitmap.Clip();
  uint32_t* pixels = bitmap.Pixels();
  ZClipPoint a{from.x, from.y};
  ZClipPoint b{to.x, to.y};
  if (pixels == nullptr || !ClipLineToRect({clip.x1, clip.y1, clip.x2, clip.y2}, a, b)) return;
  const int64_t width = bitmap.Width();
  const auto plot = [&](int32_t x, int32_t y, uint32_t coverage) {
    if (!clip.Contains(x, y)) return;
    if (skip != nullptr && x == skip->x && y == skip->y) return;
    op(pixels[x + y * width], coverage);
  };
  const int32_t dx = b.x - a.x;
  const int32_t dy = b.y - a.y;
  const bool xMajor = std::abs(dx) > std::abs(dy);
  const int32_t majorDelta = xMajor ? dx : dy;
  const int32_t minorDelta = xMajor ? dy : dx;
  const int64_t major = std::abs(majorDelta);
  const int64_t minor = std::abs(minorDelta);
  const int32_t majorStep = majorDelta < 0 ? -1 : 1;
  const int32_t s = minorDelta < 0 ? -1 : 1;
  const auto at = [&](int32_t u, int32_t v, uint32_t coverage) {
    if (xMajor) {
      plot(u, v, coverage);
    } else {
      plot(v, u, coverage);
    }
  };
  int32_t u = xMajor ? a.x : a.y;
  int32_t v = xMajor ? a.y : a.x;
  const int32_t end = xMajor ? b.x : b.y;
  for (int64_t e = -major; u != end; u += majorStep) {
    // The distance of the pixel's centre from the line in 256ths, positive on the side s points to.
    const auto B = static_cast<int32_t>(256 * (e + major) / (2 * major));
    at(u, v, static_cast<uint32_t>(255 - std::abs(B)));
    if (B > 0) at(u, v + s, static_cast<uint32_t>(B));
    if (B < 0) at(u, v - s, static_cast<uint32_t>(-B));
    e += 2 * minor;
    if (e >= 0) {
      v += s;
      e -= 2 * major;
    }
  }
  plot(b.x, b.y, 255);
}

}  // namespace ZRaster
