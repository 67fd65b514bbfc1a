#pragma once
// The pixel operation of the shape loops (circles, discs, polygon fills): the colour operation
// of mode M, and for Copy the colour's B, G, R with the effective alpha, the old pixel unread.
// Positions a shape touches at coverage 0 lie outside it: the loops skip them in every mode, so
// that Copy, Overlay and Average never mark the pixels beside a shape.

#include <algorithm>
#include <cstdint>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendPixel.h"

template <ZBlendMode M>
struct ZShapeBlend {
  uint32_t color;

  // One pixel at a coverage of 1..255.
  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept {
    if constexpr (M == ZBlendModes::Copy) {
      pixel = (color & 0x00FFFFFFu) | (ZBlend::EffectiveAlpha(color >> 24, coverage) << 24);
    } else {
      ZBlend::ZColorBlend<M>{color}(pixel, coverage);
    }
  }

  // count pixels at full coverage, where the effective alpha is the colour's own alpha.
  void Span(uint32_t* pixels, int32_t count) const noexcept {
    if constexpr (M == ZBlendModes::Copy) {
      std::fill(pixels, pixels + count, color);
    } else {
      const uint32_t a = color >> 24;
      for (int32_t i = 0; i < count; ++i) ZBlend::Apply<M>(pixels[i], color, a);
    }
  }
};

// Writes pixel (x, y) of target with blend at coverage, when it lies inside clip and the
// coverage is not 0.
template <class Blend>
inline void ZPlotShapePixel(ZBitmap& target, const ZRect& clip, int64_t x, int64_t y,
                            uint32_t coverage, const Blend& blend) noexcept {
  if (coverage == 0 || x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
  blend(target.Pixels()[x + y * target.Width()], coverage);
}
