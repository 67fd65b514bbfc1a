#pragma once
// The rounded rectangle's two walks, its one-pixel outline and its filled shape, each written
// once over a pixel rule (ZShapeBlend<M>): rule(pixel, coverage) at a partial coverage,
// rule.Full(pixel) and rule.Span(pixels, count) at full coverage. Both take the corners in order
// and paint only inside the target's clip; a position at coverage 0 lies outside the shape and
// is skipped in every mode. Positions and products are 64-bit, so any rectangle is safe.
//
// The coverage arithmetic is single precision, as the corners' look depends on it. Above the
// radius where single precision no longer tells the arc's pixel rows apart (4096 for the
// outline), the outline takes the pixel row from an integer square root and the fill keeps its
// half widths within the radius, so both stay inside the rectangle.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "draw/ZBitmap.h"

namespace ZRaster {

// One step of the outline's corner arc: at offset k along an edge from the corner centre, j is
// the first whole pixel beyond the arc across the edge and c (0..254) the arc's coverage of
// pixel j, 255 times the fraction of the arc's offset beyond j - 1.
struct ZArcStep {
  int64_t j;
  uint32_t c;
};

inline int64_t ZIntegerSqrt(int64_t q) noexcept {
  auto s = static_cast<int64_t>(std::sqrt(static_cast<double>(q)));
  while (s * s > q) --s;
  while ((s + 1) * (s + 1) <= q) ++s;
  return s;
}

inline ZArcStep ZRoundArcStep(int64_t r, int64_t k) noexcept {
  const int64_t q = (r + k) * (r - k);
  const float y = std::sqrt(static_cast<float>(q));
  const auto j = static_cast<int64_t>(1.0f + y);
  const int64_t exact = ZIntegerSqrt(q) + 1;
  if (j == exact) {
    const float e = std::fabs(static_cast<float>(j) - y);
    return {j, static_cast<uint32_t>(static_cast<int32_t>(255.0f - e * 255.0f)) & 255u};
  }
  // Single precision rounded 1 + y up to the next row: the exact row, its fraction in double.
  const double e = static_cast<double>(exact) - std::sqrt(static_cast<double>(q));
  const auto c = static_cast<int32_t>(255.0 - e * 255.0);
  return {exact, static_cast<uint32_t>(std::clamp(c, 0, 254))};
}

inline ZRect ZOrderedCorners(const ZRect& rect) noexcept {
  return {std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2), std::max(rect.x1, rect.x2),
          std::max(rect.y1, rect.y2)};
}

// The radius both walks use: at most half the rectangle's width and height, rounded down.
inline int64_t ZRoundRadius(const ZRect& rect, int32_t radius) noexcept {
  return std::min(
      {int64_t{radius}, (int64_t{rect.x2} - rect.x1) / 2, (int64_t{rect.y2} - rect.y1) / 2});
}

// The pixel access both walks share: positions tested against the clip one by one, and runs
// clipped as ranges.
template <class Rule>
class ZRoundPainter {
 public:
  ZRoundPainter(ZBitmap& target, const Rule& rule) noexcept
      : pixels_(target.Pixels()), width_(target.Width()), clip_(target.Clip()), rule_(rule) {}

  bool Empty() const noexcept { return pixels_ == nullptr || clip_.IsEmpty(); }
  bool RowInside(int64_t y) const noexcept { return y >= clip_.y1 && y <= clip_.y2; }
  bool ColumnInside(int64_t x) const noexcept { return x >= clip_.x1 && x <= clip_.x2; }
  const ZRect& Clip() const noexcept { return clip_; }

  // Pixel (x, y) at coverage, on a row already known to lie inside the clip.
  void PartOnRow(int64_t x, int64_t y, uint32_t coverage) const noexcept {
    if (coverage != 0 && ColumnInside(x)) rule_(At(x, y), coverage);
  }
  void Part(int64_t x, int64_t y, uint32_t coverage) const noexcept {
    if (RowInside(y)) PartOnRow(x, y, coverage);
  }
  void Full(int64_t x, int64_t y) const noexcept {
    if (RowInside(y) && ColumnInside(x)) rule_.Full(At(x, y));
  }
  // Columns first..last of row y at full coverage.
  void Row(int64_t first, int64_t last, int64_t y) const noexcept {
    if (!RowInside(y)) return;
    first = std::max<int64_t>(first, clip_.x1);
    last = std::min<int64_t>(last, clip_.x2);
    if (first <= last) rule_.Span(&At(first, y), static_cast<int32_t>(last - first + 1));
  }
  // Rows first..last of column x at full coverage.
  void Column(int64_t x, int64_t first, int64_t last) const noexcept {
    if (!ColumnInside(x)) return;
    first = std::max<int64_t>(first, clip_.y1);
    last = std::min<int64_t>(last, clip_.y2);
    for (int64_t y = first; y <= last; ++y) rule_.Full(At(x, y));
  }
  // Rows first..last, columns left..right at full coverage, row by row.
  void Band(int64_t first, int64_t last, int64_t left, int64_t right) const noexcept {
    first = std::max<int64_t>(first, clip_.y1);
    last = std::min<int64_t>(last, clip_.y2);
    for (int64_t y = first; y <= last; ++y) Row(left, right, y);
  }

 private:
  uint32_t& At(int64_t x, int64_t y) const noexcept { return pixels_[x + y * width_]; }

  uint32_t* pixels_;
  int64_t width_;
  ZRect clip_;
  const Rule& rule_;
};

// The one-pixel border of rect at full coverage: row y1, row y2, then columns x1 and x2 between
// them; a row or column shared by both sides is painted once.
template <class Rule>
void ZPlainRectangleOutline(const ZRoundPainter<Rule>& paint, const ZRect& rect) noexcept {
  paint.Row(rect.x1, rect.x2, rect.y1);
  if (rect.y2 > rect.y1) paint.Row(rect.x1, rect.x2, rect.y2);
  if (int64_t{rect.y2} - rect.y1 < 2) return;
  paint.Column(rect.x1, int64_t{rect.y1} + 1, int64_t{rect.y2} - 1);
  if (rect.x2 > rect.x1) paint.Column(rect.x2, int64_t{rect.y1} + 1, int64_t{rect.y2} - 1);
}

// The outline of rect (corners in order) with corners of radius: the four straight edges, the
// four pixels that close them, then the corner arcs step by step, eight main pixels at the
// step's coverage and eight neighbours, one pixel nearer the corner centre, at its complement.
template <class Rule>
void ZRoundRectangleOutline(ZBitmap& target, const ZRect& rect, int32_t radius,
                            const Rule& rule) noexcept {
  const ZRoundPainter<Rule> paint(target, rule);
  if (paint.Empty()) return;
  const int64_t r = ZRoundRadius(rect, radius);
  if (r < 1) {
    ZPlainRectangleOutline(paint, rect);
    return;
  }
  const int64_t x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  const int64_t xl = x1 + r, xr = x2 - r, yt = y1 + r, yb = y2 - r;
  paint.Row(xl, xr - 1, y1);
  paint.Row(xl, xr - 1, y2);
  paint.Column(x1, yt, yb - 1);
  paint.Column(x2, yt, yb - 1);
  paint.Full(xr, y2);
  paint.Full(xr, y1);
  paint.Full(x2, yb);
  paint.Full(x1, yb);

  // Main pixels 1..4 lie toward the horizontal edges, 5..8 toward the vertical ones.
  auto mainPixels = [&](int64_t k, int64_t j, uint32_t c, bool all) {
    paint.Part(xr + k, yb + j, c);
    paint.Part(xr + k, yt - j, c);
    paint.Part(xl - k, yb + j, c);
    paint.Part(xl - k, yt - j, c);
    if (!all) return;
    paint.Part(xr + j, yb + k, c);
    paint.Part(xr + j, yt - k, c);
    paint.Part(xl - j, yb + k, c);
    paint.Part(xl - j, yt - k, c);
  };
  auto neighbours = [&](int64_t k, int64_t j, uint32_t c, bool all) {
    mainPixels(k, j - 1, c, false);
    if (!all) return;
    paint.Part(xr + j - 1, yb + k, c);
    paint.Part(xr + j - 1, yt - k, c);
    paint.Part(xl - j + 1, yb + k, c);
    paint.Part(xl - j + 1, yt - k, c);
  };
  // A step can show only where its offset k puts main pixels 1..4 on a column of the clip
  // (xr + k, xl - k) or 5..8 on a row of it (yb + k, yt - k). Runs of steps that cannot are
  // skipped: j depends on k alone and k + 1 - j grows with k, so whether the walk closed inside a
  // run shows at the run's last step. A huge corner outside the clip then costs nothing.
  const ZRect& clip = paint.Clip();
  const int64_t ranges[4][2] = {{clip.x1 - xr, clip.x2 - xr},
                                {xl - clip.x2, xl - clip.x1},
                                {clip.y1 - yb, clip.y2 - yb},
                                {yt - clip.y2, yt - clip.y1}};
  auto nextShowing = [&](int64_t k) {
    int64_t next = INT64_MAX;
    for (const auto& [low, high] : ranges)
      if (high >= k) next = std::min(next, std::max(low, k));
    return next;
  };
  int64_t k = 1;
  ZArcStep step;
  for (;; ++k) {
    const int64_t next = nextShowing(k);
    if (next == INT64_MAX) return;
    if (next > k) {
      // The walk closes by k = r at the latest.
      if (next > r || next - 1 + 1 >= ZRoundArcStep(r, next - 1).j) return;
      k = next;
    }
    step = ZRoundArcStep(r, k);
    if (k + 1 >= step.j) break;
    mainPixels(k, step.j, step.c, true);
    if (step.c != 255) neighbours(k, step.j, 255 - step.c, true);
  }
  if (k < step.j) {
    // j = k + 1: neighbours 5..8 would fall on neighbours 1..4.
    mainPixels(k, step.j, step.c, true);
    if (step.c != 255) neighbours(k, step.j, 255 - step.c, false);
  } else {
    // j = k, on the corner's diagonal: main pixels 5..8 would fall on 1..4.
    mainPixels(k, step.j, step.c, false);
  }
}

// Half width of the fill's corner row k rows from its corner centre row, at most r.
inline int64_t ZRoundHalfWidth(int64_t r, int64_t k) noexcept {
  const float a = std::fabs(static_cast<float>(k)) - 0.5f;
  const float h = std::sqrt(static_cast<float>(r * r) - a * a) + 0.99f;
  return std::min(static_cast<int64_t>(h), r);
}

// Coverage of a fill pixel at squared distance q from its corner centre: 255 up to distance r,
// falling to 0 at r + 1, rounded half to even.
inline uint32_t ZRoundEdgeCoverage(int64_t r, int64_t q) noexcept {
  const float v = std::min(static_cast<float>(r) - std::sqrt(static_cast<float>(q)) + 1.0f, 1.0f);
  if (v < 0.0f) return 0;
  return static_cast<uint32_t>(std::nearbyint(v * 255.0f));
}

// The filled shape of rect (corners in order) with corners of radius: three bands at full
// coverage (top, bottom, middle), then the first corner row, the upper corner rows from the top,
// the lower corner rows from the top and the last corner row. Each position once.
template <class Rule>
void ZFillRoundRectangle(ZBitmap& target, const ZRect& rect, int32_t radius,
                         const Rule& rule) noexcept {
  const ZRoundPainter<Rule> paint(target, rule);
  if (paint.Empty()) return;
  const int64_t x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  const int64_t r = ZRoundRadius(rect, radius);
  if (r < 1) {
    paint.Band(y1, y2, x1, x2);
    return;
  }
  const int64_t xl = x1 + r, xr = x2 - r, yt = y1 + r, yb = y2 - r;
  paint.Band(y1, yt - 1, xl, xr - 1);
  paint.Band(yb, y2, xl, xr - 1);
  paint.Band(yt, yb - 1, x1, x2);

  // The first and last rows: every pixel left of xl and from xr on is an edge pixel.
  auto endRow = [&](int64_t y) {
    if (!paint.RowInside(y)) return;
    const int64_t n = ZRoundHalfWidth(r, r);
    for (int64_t k = -n; k <= -1; ++k)
      paint.PartOnRow(xl + k, y, ZRoundEdgeCoverage(r, k * k + r * r));
    for (int64_t k = 0; k <= n; ++k)
      paint.PartOnRow(xr + k, y, ZRoundEdgeCoverage(r, k * k + r * r));
  };
  // A corner row: its two end pixels at their coverage, the runs inside them at full coverage.
  auto cornerRow = [&](int64_t k, int64_t y) {
    const int64_t t = ZRoundHalfWidth(r, k);
    const uint32_t c = ZRoundEdgeCoverage(r, k * k + t * t);
    paint.PartOnRow(xl - t, y, c);
    paint.Row(xl - t + 1, xl - 1, y);
    paint.Row(xr, xr + t - 1, y);
    paint.PartOnRow(xr + t, y, c);
  };
  const ZRect& clip = paint.Clip();
  endRow(y1);
  // Upper rows yt - k for k = r - 1 down to 1, only those inside the clip.
  for (int64_t k = std::min(r - 1, yt - clip.y1), last = std::max<int64_t>(1, yt - clip.y2);
       k >= last; --k)
    cornerRow(k, yt - k);
  // Lower rows yb + k for k = 0 .. r - 1.
  for (int64_t k = std::max<int64_t>(0, clip.y1 - yb), last = std::min(r - 1, clip.y2 - yb);
       k <= last; ++k)
    cornerRow(k, yb + k);
  endRow(y2);
}

}  // namespace ZRaster
