#pragma once
// The pixel step of the shape and line loops: the colour weighted by a coverage in mode M. Copy,
// which has no colour operation, replaces the pixel by the colour's B, G, R with the effective
// alpha, whatever the pixel held.

#include <cstdint>

#include "draw/blend/ZBlendDispatch.h"
#include "draw/blend/ZBlendPixel.h"

namespace ZRaster {

struct ZCopyColor {
  uint32_t color;

  void operator()(uint32_t& pixel, uint32_t coverage) const noexcept {
    pixel = (color & 0x00FFFFFFu) | (ZBlend::EffectiveAlpha(color >> 24, coverage & 255u) << 24);
  }
};

template <ZBlendMode M>
using ZCoverageOp =
    std::conditional_t<M == ZBlendModes::Copy, ZCopyColor, ZBlend::ZColorBlend<M>>;

// Resolves the mode once and runs loop(op) with the mode's coverage step for color; false, with
// no call, for a mode that does not draw.
template <class Loop>
bool WithCoverageOp(ZBlendMode mode, uint32_t color, Loop&& loop) {
  return ZWithBlendMode(mode, [&](auto m) { loop(ZCoverageOp<m>{color}); });
}

}  // namespace ZRaster
