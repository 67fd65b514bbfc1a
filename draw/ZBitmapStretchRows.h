#pragma once
// The stretch loop shared by ZBitmap::StretchFrom and ZBitmap::StretchBlendBitmap.

#include <algorithm>
#include <utility>
#include <vector>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"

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
    const uint32_t* from = src.pixels_;
    run([&](float u, float v) {
      const int64_t x = std::clamp(ZRoundToInt(u), 0, src.width_ - 1);
      const int64_t y = std::clamp(ZRoundToInt(v), 0, src.height_ - 1);
      return from[x + y * src.width_];
    });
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

// GetPixelBilinear at every pixel of map, bit for bit, with the work shared: every row of the
// map has the same source columns and weights, and each source row's horizontal mix is made
// once and kept while destination rows still use it. src is at least 2 x 2.
template <class Put>
void ZBitmap::BilinearRows(const ZStretchMap& map, const ZBitmap& src, const Put& put) {
  const int32_t count = map.dst.x2 - map.dst.x1 + 1;
  std::vector<int32_t> base(static_cast<size_t>(count));
  std::vector<uint32_t> weight(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const float u = static_cast<float>(i) * map.stepX + map.sx1;
    base[i] = ZBilinearBase(u, src.width_);
    weight[i] = ZMixWeights16(ZWeightByte(u - static_cast<float>(base[i])));
  }
  // The horizontal mixes of two source rows, and which rows they are; then their vertical mix.
  std::vector<uint32_t> mixed[2] = {std::vector<uint32_t>(static_cast<size_t>(count)),
                                    std::vector<uint32_t>(static_cast<size_t>(count))};
  std::vector<uint32_t> samples(static_cast<size_t>(count));
  int32_t mixedRow[2] = {-1, -1};
  const auto mixRow = [&](std::vector<uint32_t>& out, int32_t row) {
    ZMixNeighbours(out.data(), src.pixels_ + int64_t{row} * src.width_, base.data(),
                   weight.data(), count);
  };
  for (int32_t y = map.dst.y1; y <= map.dst.y2; ++y) {
    const float v = static_cast<float>(y - map.dst.y1) * map.stepY + map.sy1;
    const int32_t by = ZBilinearBase(v, src.height_);
    const uint32_t fy = ZWeightByte(v - static_cast<float>(by));
    if (mixedRow[0] != by && mixedRow[1] == by) {
      std::swap(mixed[0], mixed[1]);
      std::swap(mixedRow[0], mixedRow[1]);
    }
    for (int32_t k = 0; k < 2; ++k)
      if (mixedRow[k] != by + k) {
        mixRow(mixed[k], by + k);
        mixedRow[k] = by + k;
      }
    uint32_t* to = pixels_ + map.dst.x1 + int64_t{y} * width_;
    ZMixByteRows(samples.data(), mixed[0].data(), mixed[1].data(), count, fy);
    for (int32_t i = 0; i < count; ++i) put(to[i], samples[i]);
  }
}
