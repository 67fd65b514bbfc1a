#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "gui/ZCaptionContent.h"
#include "values/ZCaption.h"
#include "values/ZRichText.h"

namespace {

constexpr ZBlendMode kAlphaBlend = 1;

uint32_t WithAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (alpha << 24) | (color & 0x00FFFFFFu);
}

// The content box inside rect: rect itself for left-top, else no larger than the content.
ZRect ContentBox(const ZCaptionRef& handle, ZDrawer& drawer, const ZRect& rect,
                 uint8_t alignment) {
  if (alignment == ZCaption::kLeftTop) return rect;
  const int32_t m = ZCaption::MeasureHeight(handle, drawer, rect.x2 - rect.x1 + 1, nullptr);
  const int32_t o = ZCaption::MeasureWidth(handle, drawer, m);
  if (m < 1 || o < 1) return rect;
  ZRect box = rect;
  if ((alignment & ZCaption::kAlignLeft) == 0) {
    const int32_t w = std::min(o, rect.x2 - rect.x1 + 1);
    if ((alignment & ZCaption::kAlignRight) != 0) {
      box.x1 = box.x2 - w + 1;
    } else {
      box.x1 = box.x1 + (box.x2 - box.x1 - w + 1) / 2;
      box.x2 = box.x1 + w - 1;
    }
  }
  if ((alignment & ZCaption::kAlignTop) == 0) {
    const int32_t h = std::min(m, rect.y2 - rect.y1 + 1);
    if ((alignment & ZCaption::kAlignBottom) != 0) {
      box.y1 = box.y2 - h + 1;
    } else {
      box.y1 = box.y1 + (box.y2 - box.y1 - h + 1) / 2;
      box.y2 = box.y1 + h - 1;
    }
  }
  return box;
}

}  // namespace

void ZCaption::Paint(const ZCaptionRef& handle, ZDrawer& drawer, const ZRect& rect,
                     const uint8_t* alignment, uint8_t opacity) {
  const ZCaptionContent c(handle, drawer);
  const ZCaption& caption = c.caption;
  uint32_t color = caption.ExplicitColor;
  if (caption.ColorIndex != -1) drawer.GetColor(color, caption.ColorIndex);
  const uint32_t a = ((((color >> 24) + 1) * caption.TextOpacity >> 8) + 1) * opacity >> 8;
  color = WithAlpha(color, a);

  ZRect box = ContentBox(handle, drawer, rect, alignment != nullptr ? *alignment : caption.Alignment);
  box.x1 += c.borderX;
  box.x2 -= c.borderX;
  box.y1 += c.borderY;
  box.y2 -= c.borderY;
  ZDrawerClipGuard clip(drawer, rect, true);
  if (clip.IsEmpty()) return;

  if (c.HasMarkup()) {
    PaintRichText(*caption.GetRichText(), drawer, box, caption.FontIndex,
                  caption.ColorIndex == -1 ? color : 0);
    return;
  }
  const auto imageOpacity = static_cast<uint8_t>((opacity + 1) * caption.ImageOpacity >> 8);
  const bool text = c.HasText();
  if (text && c.HasImage()) {
    ZRect textBox = box;
    ZRect imageBox = box;
    const int32_t W = c.imageWidth;
    const int32_t H = c.imageHeight;
    switch (caption.Position) {
      case kImageRight:
        textBox.x2 = box.x2 - W - c.spacing;
        imageBox.x1 = box.x2 - W + 1;
        break;
      case kImageLeft:
        textBox.x1 = box.x1 + W + c.spacing;
        imageBox.x2 = box.x1 + W - 1;
        break;
      case kImageBelow:
        textBox.y2 = box.y2 - H - c.spacing;
        imageBox.y1 = box.y2 - H + 1;
        break;
      case kImageAbove:
        textBox.y1 = box.y1 + H + c.spacing;
        imageBox.y2 = box.y1 + H - 1;
        break;
      default:
        return;
    }
    drawer.AlignedTextOut(c.font, textBox, c.text, caption.TextFlags, color, kAlphaBlend);
    caption.PaintImage(drawer, imageBox, c.image, caption.ImageFlags, imageOpacity, kAlphaBlend);
  } else if (text) {
    drawer.AlignedTextOut(c.font, box, c.text, caption.TextFlags, color, kAlphaBlend);
  } else if (c.HasImage()) {
    caption.PaintImage(drawer, box, c.image, caption.ImageFlags, imageOpacity, kAlphaBlend);
  }
}

void ZCaption::PaintImage(ZDrawer& drawer, const ZRect& rect, void* image, uint8_t imageFlags,
                          uint8_t opacity, uint8_t mode) const {
  if (image == nullptr) return;
  ZSize size;
  GetImageSize(drawer, image, size.width, size.height);
  if (Kind == kAlphaMaskImage || Kind == kStdIcon) {
    auto& mask = *static_cast<ZAlphaMask*>(image);
    uint32_t color = ExplicitColor;
    if (MaskColorIndex != -1) drawer.GetColor(color, MaskColorIndex);
    color = WithAlpha(color, ((color >> 24) + 1) * opacity >> 8);
    drawer.AlphaMaskAligned(rect, mask, mask.Bounds(), imageFlags, color, mode, size);
  } else {
    const auto& bitmap = *static_cast<const ZBitmap*>(image);
    uint32_t style = 0;
    drawer.GetColor(style, 1);
    const auto alpha = static_cast<uint8_t>(opacity * ((style >> 24) + 1) >> 8);
    drawer.BitBltAligned(rect, bitmap, bitmap.Bounds(), imageFlags, alpha, mode, size);
  }
}

void ZCaption::PaintRichText(ZRichText& document, ZDrawer& drawer, const ZRect& rect,
                             int32_t fontIndex, uint32_t color) {
  document.PaintInRect(drawer, rect, fontIndex, color, false);
}
