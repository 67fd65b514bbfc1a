// The software drawer's scaled image operations: stretched, stretched along one axis and
// repeated along the other, rotated, and limited to an arc. Each takes a copy of the target
// rectangle, the source rectangle as floats and the caller's alpha as the opacity, and runs the
// loop of its blend mode on the target.

#include <type_traits>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZRotatedBltMode.h"
#include "draw/blend/ZStretchBltArcMode.h"
#include "draw/blend/ZStretchBltMode.h"

namespace {

// Copy writes the sample with the scaled alpha; every other mode blends it.
template <ZBlendMode M>
using BlitSourceOp =
    std::conditional_t<M == ZBlendModes::Copy, ZBlend::ZSourceCopy, ZBlend::ZSourceBlend<M>>;

struct BlitFloats {
  float x1, y1, x2, y2;
  explicit BlitFloats(const ZRect& r) noexcept
      : x1(static_cast<float>(r.x1)),
        y1(static_cast<float>(r.y1)),
        x2(static_cast<float>(r.x2)),
        y2(static_cast<float>(r.y2)) {}
};

bool BlitHasPixels(const ZBitmap& bitmap) noexcept {
  return bitmap.Width() > 0 && bitmap.Height() > 0;
}

constexpr int32_t kBlitBilinear = 1;

}  // namespace

void ZDrawerToZBitmap::StretchBlt(const ZRect& target, const ZBitmap& source,
                                  const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || !BlitHasPixels(source)) return;
  ContainInMode("ZDrawerToZBitmap::StretchBlt", mode, [&](auto m) {
    ZRect rect = target;
    const BlitFloats s(sourceRect);
    target_->StretchBltMode(rect, source, s.x1, s.y1, s.x2, s.y2, kBlitBilinear,
                            BlitSourceOp<m>{alpha});
  });
}

void ZDrawerToZBitmap::StretchBltH(const ZRect& target, const ZBitmap& source,
                                   const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || !BlitHasPixels(source)) return;
  ContainInMode("ZDrawerToZBitmap::StretchBltH", mode, [&](auto m) {
    ZRect rect = target;
    const BlitFloats s(sourceRect);
    target_->StretchBltHMode(rect, source, s.x1, sourceRect.y1, s.x2, sourceRect.y2,
                             BlitSourceOp<m>{alpha});
  });
}

void ZDrawerToZBitmap::StretchBltV(const ZRect& target, const ZBitmap& source,
                                   const ZRect& sourceRect, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || !BlitHasPixels(source)) return;
  ContainInMode("ZDrawerToZBitmap::StretchBltV", mode, [&](auto m) {
    ZRect rect = target;
    const BlitFloats s(sourceRect);
    target_->StretchBltVMode(rect, source, sourceRect.x1, s.y1, sourceRect.x2, s.y2,
                             BlitSourceOp<m>{alpha});
  });
}

void ZDrawerToZBitmap::RotatedBlt(const ZRect& target, const ZBitmap& source,
                                  const ZRect& sourceRect, float angle, uint8_t alpha,
                                  ZBlendMode mode) {
  if (target_ == nullptr || !BlitHasPixels(source)) return;
  ContainInMode("ZDrawerToZBitmap::RotatedBlt", mode, [&](auto m) {
    ZRect rect = target;
    const BlitFloats s(sourceRect);
    target_->RotatedBltMode(rect, source, s.x1, s.y1, s.x2, s.y2, angle, BlitSourceOp<m>{alpha});
  });
}

void ZDrawerToZBitmap::StretchBltArc(const ZRect& target, const ZBitmap& source,
                                     const ZRect& sourceRect, double firstAngle,
                                     double secondAngle, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || !BlitHasPixels(source)) return;
  ContainInMode("ZDrawerToZBitmap::StretchBltArc", mode, [&](auto m) {
    ZRect rect = target;
    const BlitFloats s(sourceRect);
    target_->StretchBltArcMode(rect, source, s.x1, s.y1, s.x2, s.y2, firstAngle, secondAngle,
                               BlitSourceOp<m>{alpha});
  });
}
