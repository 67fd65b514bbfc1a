#pragma once
// The arc-limited transfer loop of every blend mode (see ZBitmap::StretchBltArcMode).

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr int32_t kArcOutside = 0;
constexpr int32_t kArcInside = 1;
constexpr int32_t kArcUndecided = 2;

// Sorts pixels first..first + count - 1 of a row, at dy from the centre and the first at dx,
// into inside and outside the window lo..hi of arc angles where a quick estimate of the angle
// decides it for certain, and leaves the rest undecided for ZArcAngle. The estimate (a
// polynomial arc tangent in single precision) lies within 2e-5 of the angle; it decides only
// farther than 1e-4 from both ends of the window and from straight down, where the angle wraps.
// Returns whether any pixel is left undecided.
inline bool SortArcRow(double dx, double dy, int32_t count, double lo, double hi,
                       int32_t* verdict) noexcept {
  int32_t i = 0;
  bool undecided = false;
#if defined(__SSE2__)
  constexpr float kMargin = 1e-4f;
  const __m128 sureLo = _mm_set1_ps(static_cast<float>(lo + 1e-4));
  const __m128 sureHi = _mm_set1_ps(static_cast<float>(hi - 1e-4));
  const __m128 outLo = _mm_set1_ps(static_cast<float>(lo - 1e-4));
  const __m128 outHi = _mm_set1_ps(static_cast<float>(hi + 1e-4));
  const __m128 halfPi = _mm_set1_ps(1.5707963f);
  const __m128 pi = _mm_set1_ps(3.1415927f);
  const __m128 signBit = _mm_set1_ps(-0.0f);
  const __m128 y = _mm_set1_ps(static_cast<float>(dy));
  const __m128 ay = _mm_andnot_ps(signBit, y);
  const __m128 below = _mm_cmpgt_ps(y, _mm_setzero_ps());
  __m128 x = _mm_add_ps(_mm_set1_ps(static_cast<float>(dx)), _mm_setr_ps(0, 1, 2, 3));
  for (; i + 4 <= count; i += 4, x = _mm_add_ps(x, _mm_set1_ps(4))) {
    const __m128 ax = _mm_andnot_ps(signBit, x);
    // atan(t) for t = min / max in [0, 1]; the centre gives NaN, which decides nothing.
    const __m128 t = _mm_div_ps(_mm_min_ps(ax, ay), _mm_max_ps(ax, ay));
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 p = _mm_set1_ps(0.0208351f);
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(-0.0851330f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(0.1801410f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(-0.3302995f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(0.9998660f));
    p = _mm_mul_ps(p, t);
    // Into the quadrant: phi = atan2(dy, dx) in [-pi, pi].
    const __m128 steep = _mm_cmpgt_ps(ay, ax);
    p = _mm_or_ps(_mm_and_ps(steep, _mm_sub_ps(halfPi, p)), _mm_andnot_ps(steep, p));
    const __m128 left = _mm_cmplt_ps(x, _mm_setzero_ps());
    p = _mm_or_ps(_mm_and_ps(left, _mm_sub_ps(pi, p)), _mm_andnot_ps(left, p));
    const __m128 phi = _mm_or_ps(p, _mm_andnot_ps(below, _mm_and_ps(y, signBit)));
    // theta = phi + 3 pi / 2 up to straight down (phi = pi / 2), phi - pi / 2 beyond.
    const __m128 wraps = _mm_cmpgt_ps(phi, halfPi);
    const __m128 theta = _mm_add_ps(
        phi, _mm_or_ps(_mm_and_ps(wraps, _mm_set1_ps(-1.5707963f)),
                       _mm_andnot_ps(wraps, _mm_set1_ps(4.7123890f))));
    const __m128 nearDown = _mm_cmplt_ps(
        _mm_andnot_ps(signBit, _mm_sub_ps(phi, halfPi)), _mm_set1_ps(2 * kMargin));
    const __m128 in = _mm_andnot_ps(
        nearDown, _mm_and_ps(_mm_cmpge_ps(theta, sureLo), _mm_cmple_ps(theta, sureHi)));
    const __m128 out = _mm_andnot_ps(
        nearDown, _mm_or_ps(_mm_cmplt_ps(theta, outLo), _mm_cmpgt_ps(theta, outHi)));
    // Undecided 2, plus -1 where inside and -2 where outside (the masks are all ones).
    const __m128i code =
        _mm_add_epi32(_mm_set1_epi32(kArcUndecided),
                      _mm_add_epi32(_mm_castps_si128(in), _mm_slli_epi32(_mm_castps_si128(out), 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(verdict + i), code);
    undecided |= _mm_movemask_ps(_mm_or_ps(in, out)) != 15;
  }
#endif
  (void)dx, (void)dy, (void)lo, (void)hi;
  for (; i < count; ++i) {
    verdict[i] = kArcUndecided;
    undecided = true;
  }
  return undecided;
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
  int32_t* const verdict = reinterpret_cast<int32_t*>(ZScratchRow(scratch.weight, count));
  uint32_t* const samples = ZScratchRow(scratch.rows[0], count);
  for (int32_t i = 0; i < count; ++i)
    column[i] = ZFloatToInt(map.x.Position(int64_t{dst.x1} + i));
  const double dx = dst.x1 - cx;
  for (int32_t y = dst.y1; y <= dst.y2; ++y) {
    const uint32_t* from = src.pixels_ + int64_t{ZFloatToInt(map.y.Position(y))} * src.width_;
    const double dy = y - cy;
    if (ZBlend::detail::SortArcRow(dx, dy, count, lo, hi, verdict)) {
      for (int32_t i = 0; i < count; ++i)
        if (verdict[i] == ZBlend::detail::kArcUndecided) {
          const double angle = ZArcAngle(dx + i, dy);
          verdict[i] = lo <= angle && angle <= hi;
        }
    }
    // The pixels inside come in runs; each run's samples are blended together.
    uint32_t* to = pixels_ + dst.x1 + int64_t{y} * width_;
    for (int32_t i = 0; i < count;) {
      if (!verdict[i]) {
        ++i;
        continue;
      }
      int32_t last = i;
      for (; last < count && verdict[last]; ++last) samples[last] = from[column[last]];
      ZBlendRows(to + i, 0, samples + i, 0, last - i, 1, op);
      i = last;
    }
  }
}
