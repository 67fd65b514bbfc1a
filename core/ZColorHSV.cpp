#include "core/ZColorHSV.h"

#include <algorithm>

uint32_t ColorFromHSV(uint8_t hue, uint8_t saturation, uint8_t value) {
  const uint32_t h = hue;
  const uint32_t s = saturation;
  const uint32_t v = value;
  uint32_t r = v;
  uint32_t g = v;
  uint32_t b = v;
  if (s != 0) {
    const uint32_t t = h * 6;
    const uint32_t sector = t >> 8;
    const uint32_t f = t & 255;
    const uint32_t p = ((255 - s) * (v + 1)) >> 8;
    const uint32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    const uint32_t u = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
    switch (sector) {
      case 0: r = v; g = u; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = u; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = u; g = p; b = v; break;
      default: r = v; g = p; b = q; break;
    }
  }
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ColorFromIndex(int32_t index, uint8_t saturation, uint8_t value) {
  const auto hue = static_cast<uint8_t>((static_cast<uint32_t>(std::max(index, 0)) * 47u) ^ 255u);
  return ColorFromHSV(hue, saturation, value);
}
