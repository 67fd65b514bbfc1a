#include "draw/blend/ZBlendPixel.h"

void BlendPixelCopyS(uint32_t& pixel, uint32_t& color) noexcept {
  const uint32_t a = color >> 24;
  color = ZBlend::HSVTarget(ZBlendModes::CopyS, pixel, color);
  ZBlend::MixColor(pixel, color, a);
}

void BlendPixelCopyV(uint32_t& pixel, uint32_t& color) noexcept {
  const uint32_t a = color >> 24;
  color = ZBlend::HSVTarget(ZBlendModes::CopyV, pixel, color);
  ZBlend::MixColor(pixel, color, a);
}
