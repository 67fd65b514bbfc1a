#pragma once
// The arc-limited transfer loop of every blend mode (see ZBitmap::StretchBltArcMode).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendRows.h"

// The arc angle of the direction (dx, dy) (y down) in (0, 2 pi]: straight down 2 pi, left
// pi / 2, up pi, right 3 pi / 2, growing clockwise on the screen; the centre itself 3 pi / 2.
inline double ZArcAngle(double dx, double dy) noexcept {
  const double phi = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
  const double turned = phi + 4.71238898038469;
  return turned <= 6.283185307179586 ? turned : phi - 1.5707963267948966;
}

namespace ZBlend::detail {

// An estimate of the arc angle of (dx, dy) within 2e-5 of ZArcAngle: a polynomial arc tangent
// (error at most 1.2e-5) in single precision, turned by `turn`: 3 pi / 2 above the centre and
// below it to the right, -pi / 2 below it to the left (the angle wraps straight down, which the
// caller never asks about).
inline double ArcEstimate(double dx, double dy, float turn) noexcept {
  const float x = static_cast<float>(dx);
  const float y = static_cast<float>(dy);
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float t = std::min(ax, ay) / std::max(ax, ay);
  const float t2 = t * t;
  float p = ((((0.0208351f * t2 - 0.0851330f) * t2 + 0.1801410f) * t2 - 0.3302995f) * t2 +
             0.9998660f) *
            t;
  if (ay > ax) p = 1.5707963f - p;
  if (x < 0) p = 3.1415927f - p;
  if (y < 0) p = -p;
  return static_cast<double>(p + turn);
}

// The window test of the pixels of one row segment along which the arc angle grows, k = 0 ..
// n - 1 at row index at(k) = first + k or first - k, each at dx0 + at(k) from the centre: verdict 1 inside lo..hi, 0
// outside. The angle grows along the segment, so where the estimate is farther than the margin
// (five times its error) from an end of the window, every pixel before or after it is decided
// too; only the pixels between those certain ones, next to the window's ends, take ZArcAngle.
template <class At>
inline void MarkArcSegment(int32_t n, At at, double dx0, double dy, float turn, double lo,
                           double hi, uint8_t* verdict, int32_t (&hints)[2]) {
  if (n <= 0) return;
  constexpr double kMargin = 1e-4;
  const auto estimate = [&](int32_t k) { return ArcEstimate(dx0 + at(k), dy, turn); };
  const auto exact = [&](int32_t k) {
    const double angle = ZArcAngle(dx0 + at(k), dy);
    verdict[at(k)] = lo <= angle && angle <= hi;
  };
  // A k of [-1, n) where holds(k) and not holds(k + 1), holds(-1) and not holds(n) taken:
  // galloping from the hint (the last row's answer, which moves little from row to row), then
  // bisecting. The answer becomes the next hint.
  const auto lastHolding = [&](auto holds, int32_t& hint) {
    int64_t in = std::clamp(hint, -1, n - 1);
    int64_t out = n;
    if (in >= 0 && !holds(static_cast<int32_t>(in))) {
      out = in;
      in = -1;
      for (int64_t step = 1; out - step >= 0; step *= 2) {
        if (holds(static_cast<int32_t>(out - step))) {
          in = out - step;
          break;
        }
        out -= step;
      }
    } else {
      for (int64_t step = 1; in + step < n; step *= 2) {
        if (!holds(static_cast<int32_t>(in + step))) {
          out = in + step;
          break;
        }
        in += step;
      }
    }
    while (out - in > 1) {
      const int64_t mid = in + (out - in) / 2;
      (holds(static_cast<int32_t>(mid)) ? in : out) = mid;
    }
    hint = static_cast<int32_t>(in);
    return hint;
  };
  // Up to belowLo the angle is certainly below lo; up to withinHi certainly not above hi.
  const int32_t belowLo =
      lastHolding([&](int32_t k) { return estimate(k) < lo - kMargin; }, hints[0]);
  const int32_t withinHi =
      lastHolding([&](int32_t k) { return estimate(k) <= hi - kMargin; }, hints[1]);
  int32_t k = belowLo + 1;
  for (; k < n && !(estimate(k) >= lo + kMargin); ++k) exact(k);
  if (k <= withinHi) {
    const int32_t a = at(k), b = at(withinHi);
    std::fill(verdict + std::min(a, b), verdict + std::max(a, b) + 1, uint8_t{1});
    k = withinHi + 1;
  }
  for (k = std::max(k, withinHi + 1); k < n && !(estimate(k) > hi + kMargin); ++k) exact(k);
}

}  // namespace ZBlend::detail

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
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  int32_t* const column = ZScratchRow(scratch.index, count);
  uint8_t* const verdict = ZScratchRow(scratch.flags, count);
  uint32_t* const samples = ZScratchRow(scratch.rows[0], count);
  bool unitStep = true;
  for (int32_t i = 0; i < count; ++i) {
    column[i] = ZFloatToInt(map.x.Position(int64_t{dst.x1} + i));
    unitStep = unitStep && column[i] == column[0] + i;
  }
  const double dx = dst.x1 - cx;
  constexpr float kThreeHalvesPi = 4.7123890f;
  constexpr float kHalfPi = 1.5707963f;
  // Where the last row's window ends fell, per segment (above, below left, below right).
  int32_t hints[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  for (int32_t y = dst.y1; y <= dst.y2; ++y) {
    const uint32_t* from = src.pixels_ + int64_t{ZFloatToInt(map.y.Position(y))} * src.width_;
    const double dy = y - cy;
    std::fill(verdict, verdict + count, uint8_t{0});
    const auto forward = [](int32_t k) { return k; };
    if (dy < 0) {
      ZBlend::detail::MarkArcSegment(count, forward, dx, dy, kThreeHalvesPi, lo, hi, verdict,
                                     hints[0]);
    } else if (dy > 0) {
      // Below the centre the angle falls from left to right on both sides of the centre
      // column, which is straight down (2 pi).
      const int32_t left = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(-dx)), 0, count);
      const int32_t right = std::clamp<int64_t>(static_cast<int64_t>(std::floor(-dx)) + 1, 0, count);
      ZBlend::detail::MarkArcSegment(
          left, [left](int32_t k) { return left - 1 - k; }, dx, dy, -kHalfPi, lo, hi, verdict,
          hints[1]);
      ZBlend::detail::MarkArcSegment(
          count - right, [count](int32_t k) { return count - 1 - k; }, dx, dy, kThreeHalvesPi,
          lo, hi, verdict, hints[2]);
      for (int32_t i = left; i < right; ++i) {
        const double angle = ZArcAngle(dx + i, dy);
        verdict[i] = lo <= angle && angle <= hi;
      }
    } else {
      for (int32_t i = 0; i < count; ++i) {
        const double angle = ZArcAngle(dx + i, dy);
        verdict[i] = lo <= angle && angle <= hi;
      }
    }
    // The pixels inside come in runs; each run's samples are blended together.
    uint32_t* to = pixels_ + dst.x1 + int64_t{y} * width_;
    // Verdicts are 0 or 1, so the runs' ends are found by a byte search.
    const auto next = [&](int32_t from, uint8_t value) {
      const void* at = std::memchr(verdict + from, value, static_cast<size_t>(count - from));
      return at == nullptr ? count
                           : static_cast<int32_t>(static_cast<const uint8_t*>(at) - verdict);
    };
    for (int32_t i = next(0, 1); i < count;) {
      const int32_t last = next(i, 0);
      // Source columns one by one are read in place; any other mapping is gathered.
      const uint32_t* run = from + column[0] + i;
      if (!unitStep) {
        for (int32_t j = i; j < last; ++j) samples[j] = from[column[j]];
        run = samples + i;
      }
      ZBlendRows(to + i, 0, run, 0, last - i, 1, op);
      i = next(last, 1);
    }
  }
}
