#pragma once
// What a shape wrote, read back from a bitmap: drawn in Copy with an opaque colour onto a cleared
// bitmap, a written pixel holds the colour's B, G, R and its coverage as alpha.

#include <cstdint>
#include <map>
#include <utility>

#include "draw/ZBitmap.h"

inline constexpr uint32_t kShapeColor = 0xFF3366CCu;

// (x, y) -> coverage of every written pixel.
using ZCoverageMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

inline ZBitmap ClearedBitmap(int32_t width, int32_t height) {
  ZBitmap bitmap(ZSize{width, height});
  bitmap.Fill(0);
  return bitmap;
}

inline ZCoverageMap Coverages(const ZBitmap& bitmap) {
  ZCoverageMap written;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t pixel = bitmap.Pixels()[x + y * bitmap.Width()];
      if (pixel != 0) written[{x, y}] = static_cast<int32_t>(pixel >> 24);
    }
  return written;
}
