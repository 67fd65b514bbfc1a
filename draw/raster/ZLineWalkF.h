#pragma once
// The anti-aliased float line: the segment is clipped to the pixel centres of the clip
// rectangle, walked in steps of length 1 along itself (in x, or in y within 0.001 of vertical),
// and every point of the walk is spread over the 2 x 2 pixels around it with 8-bit bilinear
// weights. Neighbouring splats share pixels and blend into them again. op is a coverage step.

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/ZGeometry.h"
#include "draw/blend/ZBlendPixel.h"

namespace ZRaster {

// Clips the segment in place (p becomes the left end). False, for nothing to draw, also when a
// coordinate is not finite or when coordinates so large that the clip lost its precision left
// a point off the clip: the walk always stays within the clip rectangle.
bool ClipSegmentF(const ZRect& clip, ZDoublePoint& p, ZDoublePoint& q) noexcept;

// Both ends inside a clip of some extent: what the clip leaves as it is (but for their order).
inline bool InsideClipF(const ZRect& clip, ZDoublePoint p, ZDoublePoint q) noexcept {
  const auto inside = [&clip](ZDoublePoint a) {
    return a.x >= clip.x1 && a.x <= clip.x2 && a.y >= clip.y1 && a.y <= clip.y2;
  };
  return clip.x2 > clip.x1 && clip.y2 > clip.y1 && inside(p) && inside(q);
}

// ClipSegmentF inline for the common segment, both ends inside a clip of some extent, which the
// clip only puts in order; any other goes through ClipSegmentF.
inline bool ClipSegmentInlineF(const ZRect& clip, ZDoublePoint& p, ZDoublePoint& q) noexcept {
  if (!InsideClipF(clip, p, q)) {
    // Clipped in copies, so that p and q need not live in memory for the walk: loading a
    // point whole from the two halves just stored waits for both stores.
    ZDoublePoint a{p.x, p.y};
    ZDoublePoint b{q.x, q.y};
    const bool kept = ClipSegmentF(clip, a, b);
    p = ZDoublePoint{a.x, a.y};
    q = ZDoublePoint{b.x, b.y};
    return kept;
  }
  if (p.x > q.x) std::swap(p, q);
  return true;
}

// A segment under half a pixel long, rightward and far from vertical, has one walk point: its
// left end. Its step in x (at least twice dx) passes the other end at once, and it walks in x
// (the step is at least 0.002). The margins exceed every rounding of coordinates inside a
// 32-bit clip.
inline bool HasOneWalkPointF(double dx, double dy) noexcept {
  return dx >= 1e-5 && dx >= 0.002 * std::fabs(dy) && dx * dx + dy * dy <= 0.25;
}

// Calls visit(x, y) at every point of the walk over the clipped segment p (left end) to q.
// visit is taken by value, and the visits capture by value what they read: a copy no pixel
// store can reach stays in registers over the walk.
template <class Visit>
[[gnu::always_inline]] inline void WalkSegmentF(ZDoublePoint p, ZDoublePoint q, Visit visit) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  // What the walk below gives, without its square root and division.
  if (HasOneWalkPointF(dx, dy)) {
    visit(p.x, p.y);
    return;
  }
  const double length = std::sqrt(dx * dx + dy * dy);
  double sx = 1.0;
  double sy = 0.0;
  if (length != 0.0) {
    const double r = 1.0 / length;
    sx = dx * r;
    sy = dy * r;
  }
  constexpr double kEnd = static_cast<double>(1.2e-38f);
  if (std::fabs(sx) >= 0.001) {
    for (double x = p.x, y = p.y; !(x > q.x + kEnd); x += sx, y += sy) visit(x, y);
    return;
  }
  if (!(q.y >= p.y)) {
    std::swap(p, q);
    sx = -sx;
    sy = -sy;
  }
  for (double x = p.x, y = p.y; !(y > q.y + kEnd); x += sx, y += sy) visit(x, y);
}

// The bitmap's fields a run of splats reads, taken once: the pixel stores could otherwise make
// every splat read them again.
struct ZSplatTarget {
  explicit ZSplatTarget(ZBitmap& bitmap) noexcept
      : pixels(bitmap.Pixels()), width(bitmap.Width()), clip(bitmap.Clip()) {}
  uint32_t* pixels;
  int64_t width;
  ZRect clip;
};

// The 2 x 2 splat of (x, y): weights summing to 65535, coverage w >> 8, a pixel touched only
// when w >= 256 and it lies inside the clip.
template <class Op>
[[gnu::always_inline]] inline void Splat(const ZSplatTarget& target, double x, double y,
                                         const Op& op) {
  const ZRect& clip = target.clip;
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  const uint32_t fx = static_cast<uint32_t>(static_cast<int32_t>((x - ix) * 255)) & 255u;
  const uint32_t fy = static_cast<uint32_t>(static_cast<int32_t>((y - iy) * 255)) & 255u;
  const int64_t width = target.width;
  // Nearly every splat of a line lies whole inside the clip: one test for its four pixels.
  const bool inside = ix >= clip.x1 && ix < clip.x2 && iy >= clip.y1 && iy < clip.y2;
  if constexpr (std::is_same_v<Op, ZBlend::ZColorBlend<ZBlendModes::AlphaBlend>>) {
    if (inside &&
        ZBlend::AlphaBlendSplatVector(target.pixels + ix + iy * width,
                                      target.pixels + ix + (iy + 1) * width, op.color, fx, fy))
      return;
  }
  const uint32_t w11 = (fx + 1) * fy;
  const uint32_t w10 = (fx + 1) * (255 - fy);
  const uint32_t w01 = (256 - fx) * fy;
  const uint32_t w00 = (256 - fx) * (255 - fy);
  if (inside) {
    uint32_t* p = target.pixels + ix + iy * width;
    if (w11 >= 256) op(p[width + 1], w11 >> 8);
    if (w10 >= 256) op(p[1], w10 >> 8);
    if (w01 >= 256) op(p[width], w01 >> 8);
    if (w00 >= 256) op(p[0], w00 >> 8);
    return;
  }
  const auto touch = [&](int32_t px, int32_t py, uint32_t w) {
    if (w < 256 || px < clip.x1 || px > clip.x2 || py < clip.y1 || py > clip.y2) return;
    op(target.pixels[px + int64_t{py} * width], w >> 8);
  };
  touch(ix + 1, iy + 1, w11);
  touch(ix + 1, iy, w10);
  touch(ix, iy + 1, w01);
  touch(ix, iy, w00);
}

// One segment in place: clipped (the points change) and walked, a splat at every walk point.
template <class Op>
void LineF(ZBitmap& bitmap, ZDoublePoint& from, ZDoublePoint& to, const Op& op) {
  if (bitmap.Pixels() == nullptr || !ClipSegmentInlineF(bitmap.Clip(), from, to)) return;
  const ZSplatTarget target(bitmap);
  WalkSegmentF(from, to, [target, op](double x, double y) { Splat(target, x, y, op); });
}

// ChainSegmentF for a segment its short path cannot take.
template <class Op>
[[gnu::noinline]] bool ChainSegmentWalkF(ZBitmap& bitmap, ZDoublePoint from, ZDoublePoint to,
                                         bool fromSplatted, const Op& op) {
  // Built from the coordinates, not copied whole: a 16-byte copy of the two 8-byte halves just
  // stored for the call waits for both stores.
  ZDoublePoint p{from.x, from.y};
  ZDoublePoint q{to.x, to.y};
  if (bitmap.Pixels() == nullptr || !ClipSegmentInlineF(bitmap.Clip(), p, q)) return false;
  // Walk points this close to a joint are the joint itself, off by the walk's rounding.
  constexpr double kJoint = 1e-6;
  const auto at = [](ZDoublePoint j, double x, double y) {
    return std::fabs(j.x - x) < kJoint && std::fabs(j.y - y) < kJoint;
  };
  const ZSplatTarget target(bitmap);
  bool endSplatted = false;
  WalkSegmentF(p, q, [&endSplatted, at, target, op, from, to, fromSplatted](
                         double x, double y) __attribute__((always_inline)) {
    if (fromSplatted && at(from, x, y)) return;
    if (at(to, x, y)) {
      if (endSplatted) return;
      endSplatted = true;
    }
    Splat(target, x, y, op);
  });
  if (!endSplatted && (at(to, p.x, p.y) || at(to, q.x, q.y))) {
    Splat(target, to.x, to.y, op);
    endSplatted = true;
  }
  return endSplatted;
}

// A segment of a chain from the pen point from to to: the same walk, but the joint at from, when
// the chain has already splatted it, gets no second splat, and to gets exactly one (the walk
// reaches it only when the length is whole). True when to was splatted.
template <class Op>
[[gnu::always_inline]] inline bool ChainSegmentF(ZBitmap& bitmap, ZDoublePoint from,
                                                 ZDoublePoint to, bool fromSplatted,
                                                 const Op& op) {
  // The sub-pixel segments of a dense curve, inside the clip: their one walk point is the
  // joint at from, already splatted, so to's splat is all they draw. Taken here without the
  // walk's set-up, which costs more than the splat.
  if (fromSplatted && HasOneWalkPointF(to.x - from.x, to.y - from.y) &&
      InsideClipF(bitmap.Clip(), from, to) && bitmap.Pixels() != nullptr) {
    Splat(ZSplatTarget(bitmap), to.x, to.y, op);
    return true;
  }
  return ChainSegmentWalkF(bitmap, from, to, fromSplatted, op);
}

}  // namespace ZRaster
