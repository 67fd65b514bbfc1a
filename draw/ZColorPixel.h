#pragma once
// The per-pixel arithmetic of ZColor's HSV functions, inline for the loops that recolour whole
// bitmaps (ZColor's own functions are these). Colours 0xAARRGGBB; alpha is never changed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ZColorHSV.h"

// A tint taken apart once for recolouring many pixels.
struct ZColorTint {
  uint8_t hue = 0;
  uint8_t saturation = 0;
  uint8_t value = 0;
  uint8_t alpha = 0;
};

namespace detail {

// (n x kColorInverse[d]) >> 32 is n / d truncated, exactly, for 0 <= n <= 65025 and
// 1 <= d <= 1530: the product overshoots n / d by at most 65025 / 2^32, less than the 1 / d that
// separates a quotient from the next integer. The HSV conversions divide only in this range.
inline constexpr std::array<uint64_t, 1531> kColorInverse = [] {
  std::array<uint64_t, 1531> inverse{};
  for (size_t d = 1; d < inverse.size(); ++d) inverse[d] = (uint64_t{1} << 32) / d + 1;
  return inverse;
}();

// n / d truncated toward zero, as the built-in division; 0 for d = 0.
inline int32_t ColorDivide(int32_t n, int32_t d) noexcept {
  const int32_t sign = n >> 31;
  const auto magnitude = static_cast<uint32_t>((n ^ sign) - sign);
  const auto q = static_cast<int32_t>((uint64_t{magnitude} * kColorInverse[size_t(d)]) >> 32);
  return (q ^ sign) - sign;
}

inline void PixelToHSV(uint32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
  const auto r = static_cast<int32_t>((color >> 16) & 0xFF);
  const auto g = static_cast<int32_t>((color >> 8) & 0xFF);
  const auto b = static_cast<int32_t>(color & 0xFF);
  const int32_t max = std::max({r, g, b});
  const int32_t d = max - std::min({r, g, b});
  value = static_cast<uint8_t>(max);
  // Selected rather than branched on: the colours of a picture defeat prediction. A grey
  // (d = 0) comes out as hue 0 and saturation 0 through the zero reciprocal.
  const int32_t redMax = -static_cast<int32_t>(r == max);  // masks: all ones or none
  const int32_t greenMax = ~redMax & -static_cast<int32_t>(g == max);
  const int32_t blueMax = ~(redMax | greenMax);
  const int32_t difference = ((g - b) & redMax) | ((b - r) & greenMax) | ((r - g) & blueMax);
  const int32_t sector = (85 & greenMax) | (170 & blueMax);
  saturation = static_cast<uint8_t>(ColorDivide(d * 255, max));
  // A negative hue wraps round the circle.
  hue = static_cast<uint8_t>((ColorDivide(difference * 255, 6 * d) + sector) & 0xFF);
}

// The tint's R, G and B mixed into the pixel by the tint's alpha: 255 replaces them, 0 leaves
// them, else (pixel (255 - a) + tint a) >> 8.
inline void PixelMixTint(uint32_t& pixel, uint32_t tint) noexcept {
  const uint32_t a = tint >> 24;
  if (a == 0) return;
  if (a == 255) {
    pixel = (pixel & 0xFF000000u) | (tint & 0x00FFFFFFu);
    return;
  }
  const auto mix = [a, pixel, tint](int32_t shift) {
    return ((((pixel >> shift) & 0xFF) * (255 - a) + ((tint >> shift) & 0xFF) * a) >> 8) << shift;
  };
  pixel = (pixel & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

// The colour ZColor::Colorize mixes into pixel: the recoloured R, G, B with the tint's alpha.
inline uint32_t PixelTinted(uint32_t pixel, const ZColorTint& tint, bool keepTintSaturation,
                            bool shiftBrightness, int32_t algorithm) noexcept {
  const auto r = static_cast<int32_t>((pixel >> 16) & 0xFF);
  const auto g = static_cast<int32_t>((pixel >> 8) & 0xFF);
  const auto b = static_cast<int32_t>(pixel & 0xFF);
  const int32_t pmax = std::max({r, g, b});
  const int32_t pS = ColorDivide((pmax - std::min({r, g, b})) * 255, pmax);
  const int32_t tV = tint.value;
  int32_t v = pmax;
  if (shiftBrightness) {
    switch (algorithm) {
      case 0:  // full brightness
        v = tV < 128 ? ((pmax + 1) * (2 * tV + 1)) >> 8
                     : 255 - (((256 - pmax) * (511 - 2 * tV)) >> 8);
        break;
      case 1:  // linear brightness
        v = std::clamp(pmax + tV - 128, 0, 255);
        break;
      case 2:  // brightness only where saturated
        v = std::clamp(pmax + pS * pS * (tV - 128) / 32768, 0, 255);
        break;
      default:
        break;
    }
  }
  const int32_t s = keepTintSaturation ? tint.saturation : ((pS + 1) * tint.saturation) >> 8;
  return uint32_t{tint.alpha} << 24 |
         (ColorFromHSV(tint.hue, static_cast<uint8_t>(s), static_cast<uint8_t>(v)) & 0x00FFFFFFu);
}

}  // namespace detail
