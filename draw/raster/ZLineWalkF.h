#pragma once
// The anti-aliased float line: the segment is clipped to the pixel centres of the clip
// rectangle, walked in steps of length 1 along itself (in x, or in y within 0.001 of vertical),
// and every point of the walk is spread over the 2 x 2 pixels around it with 8-bit bilinear
// weights. Neighbouring splats share pixels and blend into them again. op is a coverage step.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/ZGeometry.h"
#include "draw/blend/ZBlendPixel.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace ZRaster {

// Clips the segment in place (p becomes the left end). False, for nothing to draw, also when a
// coordinate is not finite or when coordinates so large that the clip lost its precision left
// a point off the clip: the walk always stays within the clip rectangle.
bool ClipSegmentF(const ZRect& clip, ZDoublePoint& p, ZDoublePoint& q) noexcept;

// Both ends inside a clip of some extent: what the clip leaves as it is (but for their order).
inline bool InsideClipF(const ZRect& clip, ZDoublePoint p, ZDoublePoint q) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  // x and y side by side: the corners converted and every bound compared in one step each.
  __m128i corners;
  static_assert(sizeof corners == sizeof clip);
  std::memcpy(&corners, &clip, sizeof corners);
  const __m128d low = _mm_cvtepi32_pd(corners);
  const __m128d high = _mm_cvtepi32_pd(_mm_unpackhi_epi64(corners, corners));
  const __m128d a = _mm_set_pd(p.y, p.x);
  const __m128d b = _mm_set_pd(q.y, q.x);
  const __m128d inside =
      _mm_and_pd(_mm_and_pd(_mm_cmple_pd(low, a), _mm_cmple_pd(a, high)),
                 _mm_and_pd(_mm_cmple_pd(low, b), _mm_cmple_pd(b, high)));
  return _mm_movemask_pd(_mm_and_pd(inside, _mm_cmplt_pd(low, high))) == 3;
#else
  const auto inside = [&clip](ZDoublePoint a) {
    return a.x >= clip.x1 && a.x <= clip.x2 && a.y >= clip.y1 && a.y <= clip.y2;
  };
  return clip.x2 > clip.x1 && clip.y2 > clip.y1 && inside(p) && inside(q);
#endif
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

// The walk over the clipped segment p (left end) to q when it has more than one point: its
// first point, its unit step, and the axis it counts along (x, or y within 0.001 of vertical),
// on which it grows at every step and passes end after the last point.
struct ZWalkStepsF {
  ZDoublePoint first;
  ZDoublePoint step;
  bool alongX;
  double end;
  double length;
};

inline ZWalkStepsF WalkStepsF(ZDoublePoint p, ZDoublePoint q) noexcept {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  double sx = 1.0;
  double sy = 0.0;
  if (length != 0.0) {
    const double r = 1.0 / length;
    sx = dx * r;
    sy = dy * r;
  }
  constexpr double kEnd = static_cast<double>(1.2e-38f);
  if (std::fabs(sx) >= 0.001) return {p, {sx, sy}, true, q.x + kEnd, length};
  if (!(q.y >= p.y)) return {q, {-sx, -sy}, false, p.y + kEnd, length};
  return {p, {sx, sy}, false, q.y + kEnd, length};
}

template <class Visit>
[[gnu::always_inline]] inline void WalkF(const ZWalkStepsF& walk, Visit visit) {
  double x = walk.first.x;
  double y = walk.first.y;
  if (walk.alongX) {
    for (; !(x > walk.end); x += walk.step.x, y += walk.step.y) visit(x, y);
  } else {
    for (; !(y > walk.end); x += walk.step.x, y += walk.step.y) visit(x, y);
  }
}

// Calls visit(x, y) at every point of the walk over the clipped segment p (left end) to q.
// visit is taken by value, and the visits capture by value what they read: a copy no pixel
// store can reach stays in registers over the walk.
template <class Visit>
[[gnu::always_inline]] inline void WalkSegmentF(ZDoublePoint p, ZDoublePoint q, Visit visit) {
  // What the walk below gives, without its square root and division.
  if (HasOneWalkPointF(q.x - p.x, q.y - p.y)) {
    visit(p.x, p.y);
    return;
  }
  WalkF(WalkStepsF(p, q), visit);
}

// Walk points this close to a chain's joint, in x and in y, are the joint itself, off by the
// walk's rounding.
inline constexpr double kJointF = 1e-6;

// The largest coordinate v whose rounded distance hi - v is at least kJointF: every smaller v
// passes too, as rounding is monotone. For hi of at least 2^-10, hi - v is exact near v, so v
// is hi - kJointF rounded down. For any other hi, -infinity: no middle run, all points go
// through the joint rules.
inline double LastShortOfJointF(double hi) noexcept {
  if (!(hi >= 0x1p-10)) return -HUGE_VAL;
  const double nearest = hi - kJointF;
  if (hi - nearest >= kJointF) return nearest;
  return std::bit_cast<double>(std::bit_cast<int64_t>(nearest) - 1);
}

template <bool kAlongX, class Edge, class Inner>
[[gnu::always_inline]] inline void WalkJointBandF(const ZWalkStepsF& walk, double lo, double hi,
                                                  Edge edge, Inner inner) {
  double x = walk.first.x;
  double y = walk.first.y;
  const auto along = [&x, &y] { return kAlongX ? x : y; };
  // The walk only grows along its axis, and so do the rounded distances from lo: the points
  // at least kJointF past lo and short of hi are the middle run, with no joint near. Its end
  // is one bound, so that each of its points costs one test.
  for (; !(along() > walk.end) && !(along() - lo >= kJointF); x += walk.step.x, y += walk.step.y)
    edge(x, y);
  const double last = std::min(walk.end, LastShortOfJointF(hi));
  for (; !(along() > last); x += walk.step.x, y += walk.step.y) inner(x, y);
  for (; !(along() > walk.end); x += walk.step.x, y += walk.step.y) edge(x, y);
}

// WalkF for a segment of a chain from the joint from to the joint to: the points that may be
// within kJointF of a joint go to edge, all others to inner.
template <class Edge, class Inner>
[[gnu::always_inline]] inline void WalkJointsApartF(const ZWalkStepsF& walk, ZDoublePoint from,
                                                    ZDoublePoint to, Edge edge, Inner inner) {
  if (walk.alongX) {
    WalkJointBandF<true>(walk, std::min(from.x, to.x), std::max(from.x, to.x), edge, inner);
  } else {
    WalkJointBandF<false>(walk, std::min(from.y, to.y), std::max(from.y, to.y), edge, inner);
  }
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

// AlphaBlend's coverage step with its colour's splat lanes worked out once, for a run of
// splats: where a walk is not inlined into a loop, each splat would broadcast them again.
// kOpaque: the colour's alpha is 255, else it is below.
template <bool kOpaque>
struct ZAlphaBlendSplatOpF : ZBlend::ZColorBlend<ZBlendModes::AlphaBlend> {
  explicit ZAlphaBlendSplatOpF(ZBlend::ZColorBlend<ZBlendModes::AlphaBlend> op) noexcept
      : ZColorBlend(op), lanes(op.color) {}

  // The splat of the 2 x 2 pixels top[0], top[1], bottom[0], bottom[1]; false, with nothing
  // done, where the processor has no vector body.
  bool Splat(uint32_t* top, uint32_t* bottom, uint32_t fx, uint32_t fy) const noexcept {
    return ZBlend::AlphaBlendSplatVector<kOpaque>(top, bottom, lanes, fx, fy);
  }

  ZBlend::ZSplatColor lanes;
};

// Runs run(op) with the coverage step op as a run of splats takes it, and returns what it
// returns. AlphaBlend has a body for opaque and one for translucent colours, each without the
// other's terms.
template <class Op, class Run>
[[gnu::always_inline]] inline decltype(auto) WithSplatOpF(const Op& op, Run&& run) {
  if constexpr (std::is_same_v<Op, ZBlend::ZColorBlend<ZBlendModes::AlphaBlend>>) {
    if ((op.color >> 24) == 255) return run(ZAlphaBlendSplatOpF<true>(op));
    return run(ZAlphaBlendSplatOpF<false>(op));
  } else {
    return run(op);
  }
}

// The coverage step op of a single pixel: a splat op without its lanes.
template <class Op>
const Op& PixelOpF(const Op& op) noexcept {
  return op;
}
template <bool kOpaque>
ZBlend::ZColorBlend<ZBlendModes::AlphaBlend> PixelOpF(
    const ZAlphaBlendSplatOpF<kOpaque>& op) noexcept {
  return op;
}

// The pixel (ix, iy) of a splat's top left corner and the fractions fx, fy (0..255) of (x, y)
// in it: both coordinates truncated, their remainders scaled by 255 and truncated to a byte.
struct ZSplatCellF {
  int32_t ix;
  int32_t iy;
  uint32_t fx;
  uint32_t fy;
};

[[gnu::always_inline]] inline ZSplatCellF SplatCellF(double x, double y) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  // x and y side by side: the same truncations and products, one instruction each.
  const __m128d v = _mm_set_pd(y, x);
  const __m128i whole = _mm_cvttpd_epi32(v);
  const __m128d rest = _mm_mul_pd(_mm_sub_pd(v, _mm_cvtepi32_pd(whole)), _mm_set1_pd(255.0));
  const auto cell = static_cast<uint64_t>(_mm_cvtsi128_si64(whole));
  const auto fraction = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_cvttpd_epi32(rest)));
  return {static_cast<int32_t>(cell), static_cast<int32_t>(cell >> 32),
          static_cast<uint32_t>(fraction) & 255u, static_cast<uint32_t>(fraction >> 32) & 255u};
#else
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  return {ix, iy, static_cast<uint32_t>(static_cast<int32_t>((x - ix) * 255)) & 255u,
          static_cast<uint32_t>(static_cast<int32_t>((y - iy) * 255)) & 255u};
#endif
}

// The 2 x 2 splat of a cell whose four pixels lie inside the clip: weights summing to 65535,
// coverage w >> 8, a pixel touched only when w >= 256.
template <class Op>
[[gnu::always_inline]] inline void SplatInsideF(const ZSplatTarget& target, ZSplatCellF cell,
                                                const Op& op) {
  // Both rows from one offset: the row below's base does not change over a walk, so each splat
  // needs no address of its own for it.
  const int64_t at = cell.ix + cell.iy * target.width;
  uint32_t* top = target.pixels + at;
  uint32_t* bottom = target.pixels + target.width + at;
  const uint32_t fx = cell.fx;
  const uint32_t fy = cell.fy;
  if constexpr (requires { op.Splat(top, bottom, fx, fy); }) {
    if (op.Splat(top, bottom, fx, fy)) return;
  }
  const uint32_t w11 = (fx + 1) * fy;
  const uint32_t w10 = (fx + 1) * (255 - fy);
  const uint32_t w01 = (256 - fx) * fy;
  const uint32_t w00 = (256 - fx) * (255 - fy);
  if (w11 >= 256) op(bottom[1], w11 >> 8);
  if (w10 >= 256) op(top[1], w10 >> 8);
  if (w01 >= 256) op(bottom[0], w01 >> 8);
  if (w00 >= 256) op(top[0], w00 >> 8);
}

// The 2 x 2 splat of a cell across the clip's edge: a pixel outside the clip is left alone. Out
// of line, so that the registers it needs are not saved for every splat inside.
template <class Op>
[[gnu::noinline]] void SplatAcrossClipF(ZSplatTarget target, ZSplatCellF cell, Op op) {
  const ZRect& clip = target.clip;
  const int32_t ix = cell.ix;
  const int32_t iy = cell.iy;
  const uint32_t fx = cell.fx;
  const uint32_t fy = cell.fy;
  const auto touch = [&](int32_t px, int32_t py, uint32_t w) {
    if (w < 256 || !clip.Contains(px, py)) return;
    op(target.pixels[px + int64_t{py} * target.width], w >> 8);
  };
  touch(ix + 1, iy + 1, (fx + 1) * fy);
  touch(ix + 1, iy, (fx + 1) * (255 - fy));
  touch(ix, iy + 1, (256 - fx) * fy);
  touch(ix, iy, (256 - fx) * (255 - fy));
}

// The four pixels of the cell inside the clip: its corner from (x1, y1) up to, not including,
// (x2, y2).
[[gnu::always_inline]] inline bool CellInsideClipF(const ZRect& clip, ZSplatCellF cell) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  // x and y side by side: both lower and both upper bounds in one compare each.
  __m128i bounds;
  static_assert(sizeof bounds == sizeof clip);
  std::memcpy(&bounds, &clip, sizeof bounds);
  const __m128i at = _mm_cvtsi64_si128(static_cast<int64_t>(
      uint64_t{static_cast<uint32_t>(cell.ix)} | uint64_t{static_cast<uint32_t>(cell.iy)} << 32));
  const __m128i below = _mm_cmpgt_epi32(bounds, at);
  const __m128i above = _mm_cmpgt_epi32(_mm_unpackhi_epi64(bounds, bounds), at);
  return (_mm_movemask_epi8(_mm_andnot_si128(below, above)) & 0xFF) == 0xFF;
#else
  return cell.ix >= clip.x1 && cell.ix < clip.x2 && cell.iy >= clip.y1 && cell.iy < clip.y2;
#endif
}

// The 2 x 2 splat of (x, y): SplatInsideF, but a pixel outside the clip is left alone.
template <class Op>
[[gnu::always_inline]] inline void Splat(const ZSplatTarget& target, double x, double y,
                                         const Op& op) {
  const ZSplatCellF cell = SplatCellF(x, y);
  // Nearly every splat of a line lies whole inside the clip: one test for its four pixels.
  if (CellInsideClipF(target.clip, cell)) {
    SplatInsideF(target, cell, op);
    return;
  }
  SplatAcrossClipF(target, cell, PixelOpF(op));
}

// True when a walk over a segment within the box x1..x2, y1..y2 adds its unit step few enough
// times, at small enough coordinates, that it cannot drift off its box (see WalkSplatsInsideF).
// Every step of it rounds monotonically, so a box inside another fits when the other does.
inline bool WalkFitsF(double x1, double x2, double y1, double y2) noexcept {
  const double steps = 1000.0 * ((x2 - x1) + (y2 - y1)) + 2.0;
  const double size = std::max({std::fabs(x1), std::fabs(x2), std::fabs(y1), std::fabs(y2)});
  return steps * (size + 1.0) < 0x1p36;
}

// True when every splat of the walk over the clipped segment p (left end) to q lies whole
// within left..right, top..bottom (a clip's first and last pixels). The walk adds its unit
// step n times (n at most 1000 (|dx| + |dy|) + 2); each sum rounds by at most M 2^-52 for
// coordinates below M, and across the walk's axis the drift grows by at most 1000 times that
// (the walk's slope): under n M 2^-42, a 64th of a pixel while n (M + 1) stays below 2^36. The
// walk then stays within a quarter pixel of the box of p and q, and its splats' pixels inside
// the clip. fits says that it is known to.
inline bool WalkSplatsWithinF(ZDoublePoint p, ZDoublePoint q, double left, double right,
                              double top, double bottom, bool fits) noexcept {
  constexpr double kMargin = 0.25;
  const double low = std::min(p.y, q.y);
  const double high = std::max(p.y, q.y);
  return (fits || WalkFitsF(p.x, q.x, low, high)) && p.x - kMargin >= left &&
         q.x + kMargin <= right && low - kMargin >= top && high + kMargin <= bottom;
}

inline bool WalkSplatsInsideF(const ZRect& clip, ZDoublePoint p, ZDoublePoint q) noexcept {
  return WalkSplatsWithinF(p, q, clip.x1, clip.x2 - 1.0, clip.y1, clip.y2 - 1.0, false);
}

// A run's splat target with its clip's bounds for WalkSplatsInsideF worked out once, and whether
// every segment inside the clip fits its walk (the clip's own box fits).
struct ZSplatRunTargetF : ZSplatTarget {
  explicit ZSplatRunTargetF(ZBitmap& bitmap) noexcept
      : ZSplatTarget(bitmap),
        left(clip.x1),
        right(clip.x2 - 1.0),
        top(clip.y1),
        bottom(clip.y2 - 1.0),
        fits(WalkFitsF(clip.x1, clip.x2, clip.y1, clip.y2)) {}
  double left;
  double right;
  double top;
  double bottom;
  bool fits;
};

// WalkSplatsInsideF for a segment p (left end) to q that lies inside the clip: the same answer,
// as its walk fits wherever the clip's box does.
inline bool WalkSplatsInsideF(const ZSplatRunTargetF& target, ZDoublePoint p,
                              ZDoublePoint q) noexcept {
  return WalkSplatsWithinF(p, q, target.left, target.right, target.top, target.bottom,
                           target.fits);
}

// One segment in place: clipped (the points change) and walked, a splat at every walk point.
template <class Op>
void LineF(ZBitmap& bitmap, ZDoublePoint& from, ZDoublePoint& to, const Op& op) {
  if (bitmap.Pixels() == nullptr || !ClipSegmentInlineF(bitmap.Clip(), from, to)) return;
  const ZSplatTarget target(bitmap);
  WithSplatOpF(op, [&](const auto& splatOp) {
    WalkSegmentF(from, to,
                 [target, splatOp](double x, double y) { Splat(target, x, y, splatOp); });
  });
}

// The joint rules of a chain segment's walk from the joint from to the joint to: no splat within
// kJointF of from when the chain has splatted it already, one at most at to, which gets a splat
// of its own when the walk missed it and the clip kept it (Finish).
template <class Op>
struct ZChainJointsF {
  static bool At(ZDoublePoint j, double x, double y) noexcept {
    return std::fabs(j.x - x) < kJointF && std::fabs(j.y - y) < kJointF;
  }

  // kInside: the splat of (x, y) lies whole inside the clip.
  template <bool kInside = false>
  [[gnu::always_inline]] void Visit(double x, double y) {
    if (fromSplatted && At(from, x, y)) return;
    if (At(to, x, y)) {
      if (endSplatted) return;
      endSplatted = true;
    }
    SplatAt<kInside>(x, y);
  }

  // After the walk over the clipped segment p (left end) to q: true when to was splatted. With
  // kUnclipped, to is p or q. kInside: every splat within kJointF of p or q lies whole inside
  // the clip.
  template <bool kUnclipped, bool kInside = false>
  [[gnu::always_inline]] bool Finish(ZDoublePoint p, ZDoublePoint q) {
    if (!endSplatted && (kUnclipped || At(to, p.x, p.y) || At(to, q.x, q.y))) {
      SplatAt<kInside>(to.x, to.y);
      endSplatted = true;
    }
    return endSplatted;
  }

  template <bool kInside>
  [[gnu::always_inline]] void SplatAt(double x, double y) {
    if constexpr (kInside) {
      SplatInsideF(target, SplatCellF(x, y), op);
    } else {
      Splat(target, x, y, op);
    }
  }

  ZSplatTarget target;
  // The caller's, not a copy: a splat op may hold its colour's lanes, which each walk would
  // copy again.
  const Op& op;
  ZDoublePoint from;
  ZDoublePoint to;
  bool fromSplatted;
  bool endSplatted = false;
};

// Walks shorter than this splat every point through the joint rules: telling their points apart
// costs more than it saves.
inline constexpr double kLongWalkF = 4.0;

// Whether the walk of a segment dx, dy long is at least kLongWalkF long: the same squares as the
// walk's length has (its ends only swap), and a square root is under kLongWalkF exactly when its
// argument is under the square.
[[gnu::always_inline]] inline bool IsLongWalkF(double dx, double dy) noexcept {
  return !(dx * dx + dy * dy < kLongWalkF * kLongWalkF);
}

// What a chain segment's walk knows of its segment beforehand: nothing (it is clipped first),
// or that the clip leaves it whole and its walk is under kLongWalkF, or at least that long.
enum class ZChainSpanF { kAny, kShortInside, kLongInside };

// WalkSplatsInsideF for a chain segment's walk over p (left end) to q: from a run's bounds where
// the segment lies inside the clip.
template <ZChainSpanF kSpan, class Target>
[[gnu::always_inline]] inline bool ChainSplatsInsideF(const Target& target, ZDoublePoint p,
                                                      ZDoublePoint q) noexcept {
  if constexpr (kSpan == ZChainSpanF::kLongInside && std::is_same_v<Target, ZSplatRunTargetF>) {
    return WalkSplatsInsideF(target, p, q);
  } else {
    return WalkSplatsInsideF(target.clip, p, q);
  }
}

// The walk of a chain segment over its clipped p (left end) to q, on the joints' target, run
// being the target it came from. A short walk inside the clip takes the joint rules at every
// point: the same splats, only slower.
template <ZChainSpanF kSpan, class Op, class Target>
[[gnu::always_inline]] inline bool WalkChainSegmentF(ZChainJointsF<Op>& joints, const Target& run,
                                                     ZDoublePoint p, ZDoublePoint q) {
  const auto edge = [&joints](double x, double y)
                        __attribute__((always_inline)) { joints.Visit(x, y); };
  const ZSplatTarget& target = joints.target;
  const Op& op = joints.op;
  // A long walk has more than one point.
  if (kSpan != ZChainSpanF::kLongInside && HasOneWalkPointF(q.x - p.x, q.y - p.y)) {
    edge(p.x, p.y);
  } else if (const ZWalkStepsF walk = WalkStepsF(p, q);
             kSpan == ZChainSpanF::kShortInside ||
             (kSpan == ZChainSpanF::kAny && walk.length < kLongWalkF)) {
    WalkF(walk, edge);
  } else if (ChainSplatsInsideF<kSpan>(run, p, q)) {
    // to's splat too lies whole inside: to is within kJointF of p or q, a quarter pixel inside.
    WalkJointsApartF(
        walk, joints.from, joints.to,
        [&joints](double x, double y)
            __attribute__((always_inline)) { joints.template Visit<true>(x, y); },
        [target, op](double x, double y) __attribute__((always_inline)) {
          SplatInsideF(target, SplatCellF(x, y), op);
        });
    return joints.template Finish<kSpan != ZChainSpanF::kAny, true>(p, q);
  } else {
    WalkJointsApartF(walk, joints.from, joints.to, edge,
                     [target, op](double x, double y)
                         __attribute__((always_inline)) { Splat(target, x, y, op); });
  }
  return joints.template Finish<kSpan != ZChainSpanF::kAny>(p, q);
}

// ChainSegmentF's walk. Segments the clip leaves whole are only put in order; the short ones'
// walk has none of the long walks' loops, so that it saves few registers.
template <ZChainSpanF kSpan, class Op, class Target>
[[gnu::always_inline]] inline bool ChainWalkBodyF(const Target& target, ZDoublePoint from,
                                                  ZDoublePoint to, bool fromSplatted,
                                                  const Op& op) {
  // Built from the coordinates, not copied whole: a 16-byte copy of the two 8-byte halves just
  // stored for the call waits for both stores.
  ZDoublePoint p{from.x, from.y};
  ZDoublePoint q{to.x, to.y};
  if constexpr (kSpan != ZChainSpanF::kAny) {
    if (p.x > q.x) std::swap(p, q);
  } else if (target.pixels == nullptr || !ClipSegmentInlineF(target.clip, p, q)) {
    return false;
  }
  ZChainJointsF<Op> joints{target, op, from, to, fromSplatted};
  return WalkChainSegmentF<kSpan>(joints, target, p, q);
}

// ChainWalkBodyF out of line.
template <ZChainSpanF kSpan, class Op, class Target>
[[gnu::noinline]] bool ChainWalkF(const Target& target, ZDoublePoint from, ZDoublePoint to,
                                  bool fromSplatted, const Op& op) {
  return ChainWalkBodyF<kSpan>(target, from, to, fromSplatted, op);
}

#if defined(__SSE2__) && defined(__x86_64__) && !defined(__AVX__)
// ChainWalkF in the three-operand encoding: the same operations, lane for lane, without the
// register copies that the two-operand forms need for every value read twice. Only where the
// processor has it (ZBlend::wide::Usable).
template <ZChainSpanF kSpan, class Op, class Target>
[[gnu::target("avx2"), gnu::noinline]] bool WideChainWalkF(const Target& target,
                                                           ZDoublePoint from, ZDoublePoint to,
                                                           bool fromSplatted, const Op& op) {
  return ChainWalkBodyF<kSpan>(target, from, to, fromSplatted, op);
}
#endif

// ChainWalkF of a segment inside the clip whose walk is at least kLongWalkF long. Most of a
// curve's work is in these walks' splats; AlphaBlend's splat bodies take the wide encoding
// where the processor has it.
template <class Op, class Target>
[[gnu::always_inline]] inline bool LongChainWalkF(const Target& target, ZDoublePoint from,
                                                  ZDoublePoint to, bool fromSplatted,
                                                  const Op& op) {
#if defined(__SSE2__) && defined(__x86_64__) && !defined(__AVX__)
  if constexpr (requires(const Op& o, uint32_t* pixel) { o.Splat(pixel, pixel, 0u, 0u); }) {
    if (ZBlend::wide::Usable())
      return WideChainWalkF<ZChainSpanF::kLongInside>(target, from, to, fromSplatted, op);
  }
#endif
  return ChainWalkF<ZChainSpanF::kLongInside>(target, from, to, fromSplatted, op);
}

// The segment of a chain that ChainSegmentF takes most often, from a joint it has splatted
// already (so the target has pixels): under half a pixel, inside the clip, with to's splat
// inside it too. Drawn as ChainSegmentF draws it, to's splat, and true; false, with nothing
// drawn, for any other. fromInside says that from is known to lie inside the clip; when it does
// not, from is tested once it matters, and the answer kept. Never calls out, so that a loop over
// it keeps its values in registers.
template <class Op>
[[gnu::always_inline]] inline bool SubPixelChainStepF(const ZSplatTarget& target, ZDoublePoint from,
                                                      ZDoublePoint to, bool& fromInside,
                                                      const Op& op) {
  if (!HasOneWalkPointF(to.x - from.x, to.y - from.y)) return false;
  if (!fromInside && !(fromInside = InsideClipF(target.clip, from, from))) return false;
  if (!InsideClipF(target.clip, to, to)) return false;
  const ZSplatCellF cell = SplatCellF(to.x, to.y);
  if (!CellInsideClipF(target.clip, cell)) return false;
  SplatInsideF(target, cell, op);
  return true;
}

// A segment of a chain from the pen point from to to: the same walk, but the joint at from, when
// the chain has already splatted it, gets no second splat, and to gets exactly one (the walk
// reaches it only when the length is whole). True when to was splatted. The target is taken
// once for a run of segments; only the long walks inside the clip read a run target's bounds.
template <class Op, class Target>
  requires std::is_base_of_v<ZSplatTarget, Target>
[[gnu::always_inline]] inline bool ChainSegmentF(const Target& run, ZDoublePoint from,
                                                 ZDoublePoint to, bool fromSplatted,
                                                 const Op& op) {
  const ZSplatTarget& target = run;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  if (!InsideClipF(target.clip, from, to) || target.pixels == nullptr) {
    return ChainWalkF<ZChainSpanF::kAny>(target, from, to, fromSplatted, op);
  }
  if (IsLongWalkF(dx, dy)) return LongChainWalkF(run, from, to, fromSplatted, op);
  // The sub-pixel segments of a dense curve: their one walk point is the joint at from,
  // already splatted, so to's splat is all they draw. Taken here without the walk's set-up,
  // which costs more than the splat.
  if (fromSplatted && HasOneWalkPointF(dx, dy)) {
    Splat(target, to.x, to.y, op);
    return true;
  }
  return ChainWalkF<ZChainSpanF::kShortInside>(target, from, to, fromSplatted, op);
}

template <class Op>
[[gnu::always_inline]] inline bool ChainSegmentF(ZBitmap& bitmap, ZDoublePoint from,
                                                 ZDoublePoint to, bool fromSplatted,
                                                 const Op& op) {
  // Inlined, so that the points reach the walk in registers, not through the captures.
  return WithSplatOpF(op, [&](const auto& splatOp) __attribute__((always_inline)) {
    return ChainSegmentF(ZSplatTarget(bitmap), from, to, fromSplatted, splatOp);
  });
}

}  // namespace ZRaster
