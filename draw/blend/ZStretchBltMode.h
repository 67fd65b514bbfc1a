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

// The band of a repeated axis: source pixels first..first + count - 1 of the band from b1 to b2
// cut to a source of size pixels; count <= 0 when none is left.
struct ZBand {
  int32_t first;
  int64_t count;
};

inline ZBand CutBand(int32_t b1, int32_t b2, int32_t size) noexcept {
  const int32_t first = std::max(b1, 0);
  return {first, int64_t{std::min(b2, size - 1)} - first + 1};
}

// (d - origin) mod count for d >= origin.
inline int32_t BandPhase(int64_t d, int64_t origin, int64_t count) noexcept {
  return static_cast<int32_t>((d - origin) % count);
}

}  // namespace ZBlend::detail

template <class PixelOp>
void ZBitmap::StretchBltHMode(ZRect& dst, const ZBitmap& src, float sx1, int32_t sy1, float sx2,
                              int32_t sy2, const PixelOp& op) {
  RequireColors("StretchBltH");
  src.RequireColors("StretchBltH");
  if (dst.x2 < dst.x1 || dst.y2 < dst.y1 || sy2 < sy1) return;
  const ZBlend::detail::ZBand band = ZBlend::detail::CutBand(sy1, sy2, src.height_);
  ZStretchAxis x;
  if (band.count <= 0 ||
      !ZMapStretchAxis(dst.x1, dst.x2, sx1, sx2, clip_.x1, clip_.x2, src.width_, x))
    return;
  const int32_t phaseOrigin = dst.y1;
  const int32_t top = std::max(dst.y1, clip_.y1);
  const int32_t bottom = std::min(dst.y2, clip_.y2);
  if (bottom < top) return;
  dst = ZRect{x.first, top, x.last, bottom};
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
  for (int32_t y = top; y <= bottom; ++y) {
    const int32_t row = band.first + ZBlend::detail::BandPhase(y, phaseOrigin, band.count);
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
  if (dst.x2 < dst.x1 || dst.y2 < dst.y1 || sx2 < sx1) return;
  const ZBlend::detail::ZBand band = ZBlend::detail::CutBand(sx1, sx2, src.width_);
  ZStretchAxis y;
  if (band.count <= 0 ||
      !ZMapStretchAxis(dst.y1, dst.y2, sy1, sy2, clip_.y1, clip_.y2, src.height_, y))
    return;
  const int32_t phaseOrigin = dst.x1;
  const int32_t left = std::max(dst.x1, clip_.x1);
  const int32_t right = std::min(dst.x2, clip_.x2);
  if (right < left) return;
  dst = ZRect{left, y.first, right, y.last};
  const auto width = static_cast<int32_t>(band.count);
  uint32_t* const samples = ZScratchRow(ZStretchScratch::ForThisThread().rows[0], width);
  const int32_t phase = ZBlend::detail::BandPhase(left, phaseOrigin, band.count);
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
      const uint32_t* from = src.pixels_ + band.first + int64_t{base} * src.width_;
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
