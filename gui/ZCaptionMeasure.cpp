#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZTextLayout.h"
#include "gui/ZCaptionContent.h"
#include "values/ZCaption.h"
#include "values/ZRichText.h"

namespace {

// Style metrics of content spacing and default borders.
constexpr int32_t kMetricSpacingX = 0;
constexpr int32_t kMetricSpacingY = 1;
constexpr int32_t kMetricBorderX = 2;
constexpr int32_t kMetricBorderY = 3;

const ZImageBase* AsImage(const ZCaption& caption, const void* image) noexcept {
  if (image == nullptr) return nullptr;
  if (caption.Kind == ZCaption::kBitmap || caption.Kind == ZCaption::kStdBitmap)
    return static_cast<const ZBitmap*>(image);
  return static_cast<const ZAlphaMask*>(image);
}

int32_t LineHeight(const ZFont* font) noexcept {
  return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->GetLineHeight() : 0;
}

// The markup's height at width, with the caption's font (-1 taken as 0).
int32_t BlocksHeight(const ZCaption& caption, ZDrawer& drawer, int32_t width, int32_t* widest) {
  return caption.GetRichText()->MeasureDocumentHeight(drawer, caption.FontIndex, width, widest);
}

int32_t BlocksMinimalWidth(const ZCaption& caption, ZDrawer& drawer) {
  return caption.GetRichText()->MeasureMinWidth(drawer, caption.FontIndex);
}

}  // namespace

int32_t ZCaption::GetBorderX(ZDrawer& drawer) const {
  return (ContentFlags & kBorderXSet) != 0 ? BorderX : drawer.GetMetric(kMetricBorderX);
}

int32_t ZCaption::GetBorderY(ZDrawer& drawer) const {
  return (ContentFlags & kBorderYSet) != 0 ? BorderY : drawer.GetMetric(kMetricBorderY);
}

void ZCaption::GetImageSize(ZDrawer& drawer, const void* image, int32_t& width,
                            int32_t& height) const {
  const ZImageBase* base = AsImage(*this, image);
  width = 0;
  height = 0;
  if (base == nullptr) return;
  width = base->Width();
  height = base->Height();
  if (base->Scale() > 1) {
    width = drawer.ScaleX(width) / base->Scale();
    height = drawer.ScaleY(height) / base->Scale();
  }
}

void* ZCaptionRef::GetImage(ZDrawer& drawer) const {
  const ZCaption& caption = Get();
  switch (caption.Kind) {
    case ZCaption::kBitmap:
    case ZCaption::kAlphaMaskImage:
      return caption.Image;
    case ZCaption::kStdIcon:
      return drawer.GetStdAlphaMask(caption.ImageNumber);
    case ZCaption::kStdBitmap:
      return drawer.GetStdBitmap(caption.ImageNumber);
    default:
      return nullptr;
  }
}

ZCaptionContent::ZCaptionContent(const ZCaptionRef& handle, ZDrawer& drawer)
    : caption(handle.Get()), drawer(drawer) {
  borderX = caption.GetBorderX(drawer);
  borderY = caption.GetBorderY(drawer);
  if (HasMarkup()) return;
  if (HasText()) {
    text = ZCaption::PrepareText(handle.GetText());
    font = drawer.GetFont(caption.FontIndex);
  }
  if ((caption.ContentFlags & ZCaption::kHasImage) != 0) image = handle.GetImage(drawer);
  caption.GetImageSize(drawer, image, imageWidth, imageHeight);
  if (imageWidth <= 0 || imageHeight <= 0) {
    image = nullptr;
    imageWidth = 0;
    imageHeight = 0;
  }
  if (HasImage())
    spacing = std::max(caption.ImageSpacing, drawer.GetMetric(Beside() ? kMetricSpacingX : kMetricSpacingY));
}

int32_t ZCaptionContent::TextHeightAt(int32_t width, int32_t* widthUsed) const {
  if (widthUsed != nullptr) *widthUsed = 0;
  if (text.Length() == 0) return 0;
  ZStringTextSource source(text, font);
  return ZTextLayout::GetWrappedHeight(source, width, widthUsed, caption.TextFlags);
}

int32_t ZCaptionContent::TextWidthFor(int32_t height) const {
  if (text.Length() == 0) return 0;
  if ((caption.TextFlags & ZCaption::kSingleLine) != 0 && font != nullptr)
    return font->MeasureText(text).width;
  ZStringTextSource source(text, font);
  return ZTextLayout::GetWidthForHeight(source, height, caption.TextFlags);
}

int32_t ZCaptionContent::TextMinimalWidth() const {
  if (text.Length() == 0) return 0;
  ZStringTextSource source(text, font);
  return ZTextLayout::GetMinimalWidth(source, caption.TextFlags);
}

int32_t ZCaption::GetRichTextWidth(ZDrawer& drawer, int32_t height) const {
    int32_t lo = BlocksMinimalWidth(*this, drawer);
  int32_t hi = 0;
  BlocksHeight(*this, drawer, ZRichText::kUnlimited, &hi);
  if (hi - lo <= 1) return hi;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (height < BlocksHeight(*this, drawer, mid, nullptr)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

void ZCaption::MeasureSize(const ZCaptionRef& handle, ZDrawer& drawer, int32_t& width,
                           int32_t& height) {
  const ZCaptionContent c(handle, drawer);
  width = 0;
  height = 0;
  if (c.HasMarkup()) {
    height = BlocksHeight(c.caption, drawer, ZRichText::kUnlimited, nullptr);
    width = c.caption.GetRichTextWidth(drawer, height);
  } else if (c.HasText()) {
    int32_t textWidth = 0;
    int32_t textHeight = LineHeight(c.font);
    if (c.text.Length() > 0 && c.font != nullptr) {
      const ZTextExtent extent = c.font->MeasureText(c.text);
      textWidth = extent.width;
      textHeight = extent.height;
    }
    width = textWidth;
    height = textHeight;
    if (c.HasImage()) {
      if (c.Beside()) {
        width = c.imageWidth + textWidth + c.spacing;
        height = std::max(c.imageHeight, textHeight);
      } else {
        width = std::max(c.imageWidth, textWidth);
        height = c.imageHeight + textHeight + c.spacing;
      }
    }
  } else if (c.HasImage()) {
    width = c.imageWidth;
    height = c.imageHeight;
  }
  if (width > 0) width += 2 * c.borderX;
  height += 2 * c.borderY;
}

int32_t ZCaption::MeasureHeight(const ZCaptionRef& handle, ZDrawer& drawer, int32_t width,
                                int32_t* widthUsed) {
  const ZCaptionContent c(handle, drawer);
  const int32_t inner = width - 2 * c.borderX;
  int32_t height = 0;
  int32_t used = 0;
  if (c.HasMarkup()) {
    height = BlocksHeight(c.caption, drawer, inner, &used);
  } else if (c.HasText() && c.HasImage() && c.Beside()) {
    int32_t textWidth = 0;
    const int32_t textHeight = c.TextHeightAt(inner - c.imageWidth - c.spacing, &textWidth);
    height = std::max(textHeight, c.imageHeight);
    used = c.imageWidth + c.spacing + textWidth;
  } else if (c.HasText() && c.HasImage()) {
    int32_t textWidth = 0;
    height = c.TextHeightAt(inner, &textWidth) + c.spacing + c.imageHeight;
    used = std::max(c.imageWidth, textWidth);
  } else if (c.HasText()) {
    height = c.TextHeightAt(inner, &used);
  } else if (c.HasImage()) {
    height = c.imageHeight;
    used = c.imageWidth;
  }
  if (widthUsed != nullptr) *widthUsed = used + 2 * c.borderX;
  return height + 2 * c.borderY;
}

int32_t ZCaption::MeasureHeightAndWidth(const ZCaptionRef& handle, ZDrawer& drawer,
                                        int32_t width, int32_t& naturalWidth) {
  naturalWidth = -1;
  const ZCaptionContent c(handle, drawer);
  // A single line ignores the width, so laid out at any width it is the natural extent.
  if (c.HasMarkup() || !c.HasText() || c.HasImage() || c.font == nullptr ||
      c.text.Length() == 0 || (c.caption.TextFlags & ZTextLayout::kSingleLine) == 0 ||
      c.text.FindNoCase(ZString("\n"), 0) >= 0)
    return MeasureHeight(handle, drawer, width, nullptr);
  int32_t used = 0;
  const int32_t height = c.TextHeightAt(width - 2 * c.borderX, &used);
  naturalWidth = used > 0 ? used + 2 * c.borderX : 0;
  return height + 2 * c.borderY;
}

int32_t ZCaption::MeasureWidth(const ZCaptionRef& handle, ZDrawer& drawer, int32_t height) {
  const ZCaptionContent c(handle, drawer);
  const int32_t inner = height - 2 * c.borderY;
  int32_t width = 0;
  if (c.HasMarkup()) {
    width = c.caption.GetRichTextWidth(drawer, inner);
  } else if (c.HasText() && c.HasImage() && !c.Beside()) {
    width = std::max(c.imageWidth, c.TextWidthFor(inner - c.imageHeight - c.spacing));
  } else if (c.HasText() && c.HasImage()) {
    width = c.imageWidth + c.spacing + c.TextWidthFor(inner);
  } else if (c.HasText()) {
    width = c.TextWidthFor(inner);
  } else if (c.HasImage()) {
    width = c.imageWidth;
  }
  return width + 2 * c.borderX;
}

int32_t ZCaption::GetMinimalWidth(const ZCaptionRef& handle, ZDrawer& drawer) {
  const ZCaptionContent c(handle, drawer);
  int32_t width = 0;
  if (c.HasMarkup()) {
    width = BlocksMinimalWidth(c.caption, drawer);
  } else if (c.HasText()) {
    const int32_t textWidth = c.TextMinimalWidth();
    width = !c.HasImage() ? textWidth
            : c.Beside()  ? c.imageWidth + c.spacing + textWidth
                          : std::max(c.imageWidth, textWidth);
  } else if (c.HasImage()) {
    width = c.imageWidth;
  }
  return width + 2 * c.borderX;
}

int32_t ZCaption::GetMinimalHeight(const ZCaptionRef& handle, ZDrawer& drawer) {
  const ZCaptionContent c(handle, drawer);
  int32_t height = 0;
  if (c.HasMarkup()) {
    height = BlocksHeight(c.caption, drawer, ZRichText::kUnlimited, nullptr);
  } else if (c.HasText()) {
    const int32_t textHeight = c.TextHeightAt(ZRichText::kUnlimited, nullptr);
    height = !c.HasImage() ? textHeight
             : c.Beside()  ? std::max(c.imageHeight, textHeight)
                           : c.imageHeight + c.spacing + textHeight;
  } else if (c.HasImage()) {
    height = c.imageHeight;
  }
  return height + 2 * c.borderY;
}

bool ZCaption::IsWordWrapped(const ZCaptionRef& handle) {
  const ZCaption& caption = handle.Get();
  if (caption.GetRichText() != nullptr) return caption.GetRichText()->IsWrapping();
  if ((caption.ContentFlags & kHasText) != 0) return (caption.TextFlags & kSingleLine) == 0;
  return false;
}
