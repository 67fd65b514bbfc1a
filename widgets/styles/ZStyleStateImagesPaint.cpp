// Painting a state image set, its colours for a control and the inversion it decides.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFrameDescription.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "widgets/styles/ZStyleStateImages.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

using ZColorBytes::WithAlpha;

// ((alpha + 1) x a) >> 8 of the colour's alpha.
uint32_t ScaleAlpha(uint32_t color, uint8_t a) noexcept {
  return WithAlpha(color, (((color >> 24) + 1) * a) >> 8);
}

}  // namespace

uint32_t ZStyleColorizeColor(const ZControl* control) noexcept {
  return control != nullptr ? control->GetValueColors().colorizeColor : 0;
}

void ZStyleStateImages::GetRectangleColors(const ZControl* control, uint32_t& fill,
                                           uint32_t& outline) const {
  const uint32_t c = ZStyleColorizeColor(control);
  const ZStyleColorization& tint = layout.colorization;
  fill = tint.ApplyControlColor(rectangle.color, c, tint.colorizeWeight);
  outline = tint.ApplyControlColor(rectangle.rectangleColor, c, tint.rectColorizeWeight);
}

ZStyleImage* ZStyleStateImages::ChooseImage(const ZRect& rect) const noexcept {
  if (images.size() == 1) return images.front().get();
  for (const auto& image : images)
    if (image->layout.minw <= rect.Width() && image->layout.minh <= rect.Height())
      return image.get();
  return nullptr;
}

void ZStyleStateImages::Paint(const ZControl* control, ZDrawer& drawer, const ZRect& rect,
                              uint8_t alpha, bool drawImages) {
  if (ZStyleImage* image = ChooseImage(rect)) PaintImage(*image, control, drawer, rect, alpha, drawImages);
  PaintFrame(control, drawer, rect, alpha);
}

void ZStyleStateImages::PaintImage(ZStyleImage& image, const ZControl* control, ZDrawer& drawer,
                                   const ZRect& rect, uint8_t alpha, bool drawImages) {
  const uint32_t c = ZStyleColorizeColor(control);
  const int32_t weight = layout.colorization.colorizeWeight;
  const ZBitmap& bitmap =
      (c >> 24) != 0 && weight > 0 ? image.TintedCopy(c, weight, layout.colorization) : image.bitmap;
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return;
  const auto a = static_cast<uint8_t>(((uint32_t{rectangle.alpha} + 1) * alpha) >> 8);
  const ZBlendMode op = rectangle.op;
  const ZRect whole = bitmap.Bounds();
  if (!drawImages) {
    drawer.BitBltAligned(rect, bitmap, whole, 0, a, op, ZSize{-1, -1});
    return;
  }
  const double v = value != nullptr ? *value : 0.0;
  const ZSize corner{image.layout.hcorner, image.layout.vcorner};
  const ZStyleImageLayout& l = image.layout;
  if (rotate != 0) {
    drawer.RotatedBlt(rect, bitmap, whole, static_cast<float>((2.0 * baseAngle - kTwoPi) * v), a, op);
    return;
  }
  if (value == nullptr) {
    drawer.DrawBitmapWithBorders(rect, bitmap, whole, corner, l.fill, l.hfill, l.vfill, a, op, 1.0);
    return;
  }
  // A film strip: square frames of the bitmap's width stacked downwards.
  const int32_t w = bitmap.Width();
  const int32_t frames = bitmap.Height() / w;
  if (frames < 1) return;
  const int32_t index = std::clamp(static_cast<int32_t>(std::nearbyint((frames - 1) * v)), 0, frames - 1);
  const ZRect source{0, w * index, w - 1, w * index + w - 1};
  if (arc == 0) {
    drawer.DrawBitmapWithBorders(rect, bitmap, source, corner, l.fill, l.hfill, l.vfill, a, op, 1.0);
    return;
  }
  const double start = secondValue != nullptr ? *secondValue : 0.0;
  if (start < 1e-4 && v > 0.9999) {
    drawer.StretchBlt(rect, bitmap, source, a, op);
    return;
  }
  const double span = kTwoPi - 2.0 * baseAngle;
  drawer.StretchBltArc(rect, bitmap, source, start * span + baseAngle, v * span + baseAngle, a, op);
}

void ZStyleStateImages::PaintFrame(const ZControl* control, ZDrawer& drawer, const ZRect& rect,
                                   uint8_t alpha) {
  if (rectangle.color <= 0xFFFFFFu && rectangle.rectangleColor <= 0xFFFFFFu) return;
  uint32_t fill = 0;
  uint32_t outline = 0;
  GetRectangleColors(control, fill, outline);
  fill = ScaleAlpha(fill, alpha);
  outline = ScaleAlpha(outline, alpha);
  // Copy over images would wipe them where the colour is not opaque.
  const auto mode = [&](uint32_t color) -> ZBlendMode {
    if (rectangle.op != ZBlendModes::Copy || !HasImages()) return rectangle.op;
    return (color >> 24) == 255 ? ZBlendModes::Copy : ZBlendModes::AlphaBlend;
  };
  ZFrameDescription frame;
  // Insets and shifts come from the description: summed wide, so that no length overflows.
  const auto at = [](int32_t edge, int64_t inset, int64_t shift) {
    return static_cast<int32_t>(std::clamp<int64_t>(edge + inset + shift, INT32_MIN, INT32_MAX));
  };
  const ZStyleRectangle& r = rectangle;
  frame.rect = {at(rect.x1, r.rectangleBorderX, r.rectangleOfsX),
                at(rect.y1, r.rectangleBorderY, r.rectangleOfsY),
                at(rect.x2, -int64_t{r.rectangleBorderX}, r.rectangleOfsX),
                at(rect.y2, -int64_t{r.rectangleBorderY}, r.rectangleOfsY)};
  frame.fillMode = mode(fill);
  frame.outlineMode = mode(outline);
  frame.lineWidth = rectangle.lineWidth;
  frame.cornerSize = rectangle.cornerSize;
  frame.fillColor = fill;
  frame.outlineColor = outline;
  frame.secondFillColor = rectangle.gradient > 0 ? ZColorBytes::GradientPartner(fill, rectangle.gradient & 0xFF) : fill;
  frame.gradientType = rectangle.gradientType;
  frame.cornerType = rectangle.cornerType;
  drawer.PaintFrame(frame);
}

void ZStyleStateImages::ApplyInversion(ZControl& control, ZStyle& style) const {
  bool inverted = false;
  switch (rectangle.inversion) {
    case ZInversionModes::Inverted:
      inverted = true;
      break;
    case ZInversionModes::ByTheParent:
      inverted = control.parent != nullptr &&
                 (control.parent->styleBits & ZControl::kStyleInverted) != 0;
      break;
    case ZInversionModes::Automatic: {
      const ZStyleColorization& tint = layout.colorization;
      const uint32_t white = tint.ApplyControlColor(tint.ApplyMainColors(0xFFFFFFFFu, 0, style),
                                                    ZStyleColorizeColor(&control),
                                                    tint.colorizeWeight);
      const uint32_t brightness = style.GetMetric(ZStyle::kAutoColorInvertPhysical) != 0
                                      ? ZColorBytes::Luminance(white)
                                      : ZColorBytes::MaxChannel(white);
      inverted = static_cast<int32_t>(brightness) >= style.GetMetric(ZStyle::kAutoColorInvertLimit);
      break;
    }
    default:
      break;
  }
  if (inverted)
    control.styleBits |= ZControl::kStyleInverted;
  else
    control.styleBits &= static_cast<uint8_t>(~ZControl::kStyleInverted);
}
