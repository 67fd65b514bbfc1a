#pragma once
// What measuring and painting a caption read of it through its handle and the drawer: the
// prepared text and its font, the resolved image and its size, the spacing and the borders.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZCaption.h"

class ZDrawer;
class ZFont;
class ZTextSource;

struct ZCaptionContent {
  ZCaptionContent(const ZCaptionRef& handle, ZDrawer& drawer);

  bool HasText() const noexcept { return (caption.ContentFlags & ZCaption::kHasText) != 0; }
  bool HasMarkup() const noexcept { return caption.GetRichText() != nullptr; }
  // The image resolved to something.
  bool HasImage() const noexcept { return image != nullptr; }
  bool Beside() const noexcept {
    return caption.Position == ZCaption::kImageLeft || caption.Position == ZCaption::kImageRight;
  }

  // The text laid out: height at width (its widest line to widthUsed), 0 for an empty text.
  int32_t TextHeightAt(int32_t width, int32_t* widthUsed) const;
  int32_t TextWidthFor(int32_t height) const;
  int32_t TextMinimalWidth() const;

  const ZCaption& caption;
  ZDrawer& drawer;
  ZString text;  // prepared
  ZFont* font = nullptr;
  void* image = nullptr;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t spacing = 0;  // between image and text, for the image's position
  int32_t borderX = 0;
  int32_t borderY = 0;
};
