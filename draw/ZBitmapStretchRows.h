#pragma once
// The stretch loop shared by ZBitmap::StretchFrom and ZBitmap::StretchBlendBitmap.

#include <algorithm>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"

template <class Put>
void ZBitmap::StretchRows(const ZStretchMap& map, const ZBitmap& src, int32_t mode,
                          const Put& put) {
  uint32_t* const pixels = pixels_.get();
  const int64_t stride = width_;
  const auto run = [&](auto sample) {
    ZForEachStretchPixel(map, [&](int32_t x, int32_t y, float u, float v) {
      put(pixels[x + y * stride], sample(u, v));
    });
  };
  if (mode == 0 || src.width_ <= 1 || src.height_ <= 1) {
    const uint32_t* from = src.pixels_.get();
    run([&](float u, float v) {
      const int64_t x = std::clamp(ZRoundToInt(u), 0, src.width_ - 1);
      const int64_t y = std::clamp(ZRoundToInt(v), 0, src.height_ - 1);
      return from[x + y * src.width_];
    });
  } else if (mode == 1) {
    run([&](float u, float v) {
      uint32_t sample;
      src.GetPixelBilinear(sample, u, v);
      return sample;
    });
  } else if (mode == 2) {
    run([&](float u, float v) {
      uint32_t sample;
      src.GetPixelCubic(sample, u, v);
      return sample;
    });
  }
}
