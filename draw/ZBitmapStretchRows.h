#pragma once
// The stretch loop shared by ZBitmap::StretchBltMode and the stretches built on it.

#include <algorithm>
#include <utility>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendRows.h"

template <class Put>
void ZBitmap::StretchRows(const ZStretchMap& map, const ZBitmap& src, int32_t mode,
                          const Put& put) {
  uint32_t* const pixels = pixels_;
  const int64_t stride = width_;
  const auto run = [&](auto sample) {
    ZForEachStretchPixel(map, [&](int32_t x, int32_t y, float u, float v) {
      put(pixels[x + y * stride], sample(u, v));
    });
  };
  if (mode == 0 || src.width_ <= 1 || src.height_ <= 1) {
    NearestRows(map, src, put);
  } else if (mode == 1) {
    BilinearRows(map, src, put);
  } else if (mode == 2) {
    run([&](float u, float v) {
      uint32_t sample;
      src.GetPixelCubic(sample, u, v);
      return sample;
    });
  }
}

// The source pixel nearest to every pixel's position (halves to even): each row of the map
// reads the same source columns.
template <class Put>
void ZBitmap::NearestRows(const ZStretchMap& map, const ZBitmap& src, const Put& put) {
  const int32_t count = map.dst.x2 - map.dst.x1 + 1;
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  int32_t* const column = ZScratchRow(scratch.index, count);
  uint32_t* const samples = ZScratchRow(scratch.rows[0], count);
  for (int32_t i = 0; i < count; ++i)
    column[i] = std::clamp(ZRoundToInt(map.x.Position(map.dst.x1 + i)), 0, src.width_ - 1);
  for (int32_t y = map.dst.y1; y <= map.dst.y2; ++y) {
    const int32_t row = std::clamp(ZRoundToInt(map.y.Position(y)), 0, src.height_ - 1);
    const uint32_t* from = src.pixels_ + int64_t{row} * src.width_;
    for (int32_t i = 0; i < count; ++i) samples[i] = from[column[i]];
    ZBlendRows(pixels_ + map.dst.x1 + int64_t{y} * width_, 0, samples, 0, count, 1, put);
  }
}

// GetPixelBilinear at every pixel of map, bit for bit, with the work shared: every row of the
// map has the same source columns and weights, and each source row's horizontal mix is made
// once and kept while destination rows still use it. src is at least 2 x 2.
template <class Put>
void ZBitmap::BilinearRows(const ZStretchMap& map, const ZBitmap& src, const Put& put) {
  const int32_t count = map.dst.x2 - map.dst.x1 + 1;
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  int32_t* const base = ZScratchRow(scratch.index, count);
  uint32_t* const weight = ZScratchRow(scratch.weight, count);
  ZSetBilinearColumns(map.x, map.dst.x1, count, src.width_, base, weight);
  // The horizontal mixes of two source rows, and which rows they are; then their vertical mix.
  uint32_t* mixed[2] = {ZScratchRow(scratch.rows[0], count), ZScratchRow(scratch.rows[1], count)};
  uint32_t* const samples = ZScratchRow(scratch.rows[2], count);
  int32_t mixedRow[2] = {-1, -1};
  for (int32_t y = map.dst.y1; y <= map.dst.y2; ++y) {
    const float v = map.y.Position(y);
    const int32_t by = ZBilinearBase(v, src.height_);
    const uint32_t fy = ZWeightByte(v - static_cast<float>(by));
    if (mixedRow[0] != by && mixedRow[1] == by) {
      std::swap(mixed[0], mixed[1]);
      std::swap(mixedRow[0], mixedRow[1]);
    }
    for (int32_t k = 0; k < 2; ++k)
      if (mixedRow[k] != by + k) {
        ZMixNeighbours(mixed[k], src.pixels_ + int64_t{by + k} * src.width_, base, weight, count);
        mixedRow[k] = by + k;
      }
    ZMixByteRows(samples, mixed[0], mixed[1], count, fy);
    ZBlendRows(pixels_ + map.dst.x1 + int64_t{y} * width_, 0, samples, 0, count, 1, put);
  }
}
