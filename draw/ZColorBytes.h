#pragma once

// Byte arithmetic on 0xAARRGGBB colours shared by the painters of controls, styles and graphs.

#include <algorithm>
#include <cstdint>

namespace ZColorBytes {

inline uint32_t WithAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (alpha << 24) | (color & 0x00FFFFFFu);
}

// The largest of red, green and blue.
inline uint32_t MaxChannel(uint32_t color) noexcept {
  return std::max({(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF});
}

// The weighted brightness of red, green and blue, 0..255.
inline uint32_t Luminance(uint32_t color) noexcept {
  return (19595u * ((color >> 16) & 0xFF) + 38469u * ((color >> 8) & 0xFF) +
          7471u * (color & 0xFF)) >>
         16;
}

// Red, green and blue times num / den (each at most 255), alpha kept.
inline uint32_t ScaleChannels(uint32_t color, uint32_t num, uint32_t den) noexcept {
  const auto ch = [&](int shift) { return std::min(((color >> shift) & 0xFF) * num / den, 255u); };
  return (color & 0xFF000000u) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Every channel scaled so that the largest becomes target (at most 255); all target when the
// colour is black. Alpha kept.
inline uint32_t ScaleToMax(uint32_t color, uint32_t target) noexcept {
  const uint32_t top = MaxChannel(color);
  if (top == 0) return (color & 0xFF000000u) | (target << 16) | (target << 8) | target;
  return ScaleChannels(color, target, top);
}

// Black on a light colour (weighted brightness from 128), white on a dark one. Alpha kept.
inline uint32_t BlackOrWhiteOn(uint32_t color) noexcept {
  return (color & 0xFF000000u) | (Luminance(color) >= 128 ? 0u : 0x00FFFFFFu);
}

// A colour of the same hue that stands out against it: a dark one (largest channel below 128)
// brightened until its largest channel is 255, black white, a light one black. Alpha kept.
inline uint32_t ContrastColor(uint32_t color) noexcept {
  return MaxChannel(color) >= 128 ? color & 0xFF000000u : ScaleToMax(color, 255);
}

// The brightness complement: the largest channel V becomes 255 - V, the others in proportion;
// black becomes white. Alpha kept.
inline uint32_t InvertValue(uint32_t color) noexcept {
  return ScaleToMax(color, 255 - MaxChannel(color));
}

// The partner of a gradient or bevel: the largest channel moved by step, down from 128 and
// above, up below, within 0..255, the others in proportion (black becomes grey). Alpha kept.
inline uint32_t GradientPartner(uint32_t color, int32_t step) noexcept {
  const auto top = static_cast<int32_t>(MaxChannel(color));
  return ScaleToMax(color, static_cast<uint32_t>(std::clamp(top >= 128 ? top - step : top + step, 0, 255)));
}

}  // namespace ZColorBytes
