#pragma once
// The stretched transfer loops of every blend mode, and the two that stretch along one axis and
// repeat a band along the other (see ZBitmap::StretchBltMode, StretchBltHMode, StretchBltVMode).

#include <algorithm>

#include "draw/ZBitmap.h"
#include "draw/ZBitmapStretchRows.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendRows.h"

template <class PixelOp>
void ZBitmap::StretchBltMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                             float sy2, int32_t sampling, const PixelOp& op) {
  RequireColors("StretchBlt");
  src.RequireColors("StretchBlt");
  ZStretchMap map;
  if (!ZMapStretch(dst, src.Size(), clip_, sx1, sy1, sx2, sy2, map)) return;
  dst = map.dst;
  const bool nearest = sampling == 0 || src.width_ < 2 || src.height_ < 2;
  if (!nearest && sampling != 1 && sampling != 2) return;
  StretchRows(map, src, nearest ? 0 : sampling, op);
}

namespace ZBlend::detail {

// The geometry of StretchBltH, and of StretchBltV with the axes exchanged: the scaled axis, the
// band of whole source rows (first and count, cut to the source) repeated from the unclipped
// start of the other axis, and that axis's visited range first..last.
struct PatternMap {
  ZStretchAxis scaled;
  int32_t bandFirst = 0;
  int64_t bandCount = 0;
  int32_t phaseOrigin = 0;
  int32_t first = 0;
  int32_t last = -1;

  // (d - phaseOrigin) mod bandCount for d >= phaseOrigin.
  int32_t Phase(int64_t d) const noexcept {
    return static_cast<int32_t>((d - phaseOrigin) % bandCount);
  }
};

// Target a1..a2 on the scaled axis (clip c1..c2, source size n) onto s1..s2; target b1..b2 on
// the repeated axis (clip e1..e2) repeating band r1..r2 of a source m pixels long. False when
// nothing is drawn: an empty target, a reversed range, a band wholly outside the source.
inline bool MapPattern(int32_t a1, int32_t a2, float s1, float s2, int32_t c1, int32_t c2,
                       int32_t n, int32_t b1, int32_t b2, int32_t r1, int32_t r2, int32_t e1,
                       int32_t e2, int32_t m, PatternMap& map) noexcept {
  if (a2 < a1 || b2 < b1 || r2 < r1) return false;
  map.bandFirst = std::max(r1, 0);
  map.bandCount = int64_t{std::min(r2, m - 1)} - map.bandFirst + 1;
  map.phaseOrigin = b1;
  map.first = std::max(b1, e1);
  map.last = std::min(b2, e2);
  return map.bandCount > 0 && map.first <= map.last &&
         ZMapStretchAxis(a1, a2, s1, s2, c1, c2, n, map.scaled);
}

}  // namespace ZBlend::detail

template <class PixelOp>
void ZBitmap::StretchBltHMode(ZRect& dst, const ZBitmap& src, float sx1, int32_t sy1, float sx2,
                              int32_t sy2, const PixelOp& op) {
  RequireColors("StretchBltH");
  src.RequireColors("StretchBltH");
  ZBlend::detail::PatternMap map;
  if (!ZBlend::detail::MapPattern(dst.x1, dst.x2, sx1, sx2, clip_.x1, clip_.x2, src.width_,
                                  dst.y1, dst.y2, sy1, sy2, clip_.y1, clip_.y2, src.height_,
                                  map))
    return;
  const ZStretchAxis& x = map.scaled;
  dst = ZRect{x.first, map.first, x.last, map.last};
  const int32_t count = x.last - x.first + 1;
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  int32_t* const column = ZScratchRow(scratch.index, count);
  uint32_t* const weight = ZScratchRow(scratch.weight, count);
  uint32_t* const samples = ZScratchRow(scratch.rows[0], count);
  // The band row is a whole index, so a bilinear sample mixes only horizontal neighbours.
  const bool bilinear = src.width_ >= 2 && src.height_ >= 2;
  if (bilinear) {
    ZSetBilinearColumns(x, x.first, count, src.width_, column, weight);
  } else {
    for (int32_t i = 0; i < count; ++i)
      column[i] = std::clamp(ZRoundToInt(x.Position(int64_t{x.first} + i)), 0, src.width_ - 1);
  }
  int32_t sampled = -1;
  for (int32_t y = map.first; y <= map.last; ++y) {
    const int32_t row = map.bandFirst + map.Phase(y);
    if (row != sampled) {
      const uint32_t* from = src.pixels_ + int64_t{row} * src.width_;
      if (bilinear) {
        ZMixNeighbours(samples, from, column, weight, count);
      } else {
        for (int32_t i = 0; i < count; ++i) samples[i] = from[column[i]];
      }
      sampled = row;
    }
    ZBlendRows(pixels_ + x.first + int64_t{y} * width_, 0, samples, 0, count, 1, op);
  }
}

template <class PixelOp>
void ZBitmap::StretchBltVMode(ZRect& dst, const ZBitmap& src, int32_t sx1, float sy1, int32_t sx2,
                              float sy2, const PixelOp& op) {
  RequireColors("StretchBltV");
  src.RequireColors("StretchBltV");
  ZBlend::detail::PatternMap map;
  if (!ZBlend::detail::MapPattern(dst.y1, dst.y2, sy1, sy2, clip_.y1, clip_.y2, src.height_,
                                  dst.x1, dst.x2, sx1, sx2, clip_.x1, clip_.x2, src.width_,
                                  map))
    return;
  const ZStretchAxis& y = map.scaled;
  const int32_t left = map.first;
  const int32_t right = map.last;
  dst = ZRect{left, y.first, right, y.last};
  const auto width = static_cast<int32_t>(map.bandCount);
  uint32_t* const samples = ZScratchRow(ZStretchScratch::ForThisThread().rows[0], width);
  const int32_t phase = map.Phase(left);
  const int32_t count = right - left + 1;
  // The band column is a whole index, so a bilinear sample mixes only vertical neighbours.
  const bool bilinear = src.width_ >= 2 && src.height_ >= 2;
  int32_t sampledRow = -1;
  uint32_t sampledWeight = 0;
  for (int32_t row = y.first; row <= y.last; ++row) {
    const float v = y.Position(row);
    const int32_t base = bilinear ? ZBilinearBase(v, src.height_)
                                  : std::clamp(ZRoundToInt(v), 0, src.height_ - 1);
    const uint32_t fy = bilinear ? ZWeightByte(v - static_cast<float>(base)) : 0;
    if (base != sampledRow || fy != sampledWeight) {
      const uint32_t* from = src.pixels_ + map.bandFirst + int64_t{base} * src.width_;
      if (bilinear) {
        ZMixByteRows(samples, from, from + src.width_, width, fy);
      } else {
        std::copy(from, from + width, samples);
      }
      sampledRow = base;
      sampledWeight = fy;
    }
    // The band repeats across the row from its phase at the first visited column.
    uint32_t* to = pixels_ + left + int64_t{row} * width_;
    int32_t from = phase;
    for (int32_t done = 0; done < count;) {
      const int32_t run = std::min(count - done, width - from);
      ZBlendRows(to + done, 0, samples + from, 0, run, 1, op);
      done += run;
      from = 0;
    }
  }
}
