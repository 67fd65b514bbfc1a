#pragma once

// The waveform's blend: a colour averaged into a pixel. A transparent pixel takes the colour
// with its alpha; otherwise each of R, G, B moves towards the mean of both by alpha / 256 (all
// the way at 255), and the pixel keeps its alpha.

#include <cstdint>

// The line colour record: 0xAARRGGBB, then the alpha drawn pixels are raised towards.
struct ZAverageLineColor {
  uint32_t color = 0;
  uint8_t raiseAlpha = 240;
};

inline void AverageBlend(uint32_t& pixel, uint32_t color, uint32_t alpha) noexcept {
  if ((pixel >> 24) == 0) {
    pixel = color;
    return;
  }
  if (alpha == 0) return;
  uint32_t out = pixel & 0xFF000000u;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t p = (pixel >> shift) & 0xFFu;
    const uint32_t m = (((color >> shift) & 0xFFu) + p) >> 1;
    const uint32_t v = alpha == 255 ? m : (p * (255 - alpha) + m * alpha) >> 8;
    out |= v << shift;
  }
  pixel = out;
}

inline void RaiseAlpha(uint32_t& pixel, uint32_t alpha) noexcept {
  if ((pixel >> 24) < alpha) pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
}
