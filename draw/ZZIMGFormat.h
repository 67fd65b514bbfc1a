#pragma once
// The 36-byte little-endian header of a ZIMG image.

#include <cstdint>
#include <cstring>

#include "draw/ZImageStreams.h"

struct ZZIMGHeader {
  static constexpr int32_t kSize = 36;
  static constexpr char kMagic[5] = "ZIMG";
  static constexpr int32_t kMaxSide = 262144;
  // Types.
  static constexpr int32_t kZlibPixels = 0;
  static constexpr int32_t kJPEG = 1;
  static constexpr int32_t kJPEGWithAlpha = 2;

  int32_t width = 0;
  int32_t height = 0;
  int32_t framePeriod = 0;
  int32_t type = 0;
  int32_t colorLength = 0;
  int32_t alphaLength = 0;

  static ZZIMGHeader Parse(const uint8_t* p) noexcept {
    using detail::LoadInt32;
    return {LoadInt32(p + 4),  LoadInt32(p + 8),  LoadInt32(p + 12),
            LoadInt32(p + 16), LoadInt32(p + 20), LoadInt32(p + 24)};
  }
  // The reserved bytes hold 0xFF, as in the stored images.
  void Store(uint8_t* p) const noexcept {
    std::memcpy(p, kMagic, 4);
    const int32_t fields[] = {width, height, framePeriod, type, colorLength, alphaLength};
    for (int32_t i = 0; i < 6; ++i) {
      const auto v = static_cast<uint32_t>(fields[i]);
      for (int32_t b = 0; b < 4; ++b) p[4 + 4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    std::memset(p + 28, 0xFF, 8);
  }
};
