// The colour-through-mask and bitmap blends that the drawer's mask, transfer and stretch loops
// and the colour editor call: the blend core's functors over the shared loops.

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/blend/ZAlphaMaskMode.h"
#include "draw/blend/ZBitBltMode.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZStretchBltMode.h"

void ZBitmap::SetColorThroughMask(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                                  uint32_t color, bool invert) {
  if (!invert) {
    AlphaMaskMode(target, mask, maskOrigin, ZBlend::ZColorCopy{color});
    return;
  }
  const ZBlend::ZColorCopy copy{color};
  AlphaMaskMode(
      target, mask, maskOrigin, [copy](uint32_t& pixel, uint32_t m) { copy(pixel, m ^ 255u); },
      true);
}

void ZBitmap::BlendColorThroughMask(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                                    const uint32_t* color) {
  SetColorThroughMask(target, mask, maskOrigin, *color, false);
}

void ZBitmap::BlendBitmap(ZRect target, const ZBitmap& src, ZPoint offset, uint32_t color) {
  BitBltMode(target, src, offset, ZBlend::ZSourceBlend<ZBlendModes::AlphaBlend>{color >> 24});
}

void ZBitmap::StretchBlendBitmap(ZRect target, const ZBitmap& src, float sx1, float sy1,
                                 float sx2, float sy2, uint32_t color, int32_t sampling) {
  if (sampling < 0 || sampling > 2) return;
  StretchBltMode(target, src, sx1, sy1, sx2, sy2, sampling,
                 ZBlend::ZSourceBlend<ZBlendModes::AlphaBlend>{color >> 24});
}
