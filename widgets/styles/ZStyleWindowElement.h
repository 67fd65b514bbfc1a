#pragma once
// ZStyleWindowElement: how windows, panels and the other container-like controls are drawn:
// a body element and three caption variants (small, normal, large), each a full element plus
// the geometry of the caption band. The caption text and buttons are painted from this
// geometry by the style's caption painter.

#include <array>
#include <cstdint>

#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleElement.h"

class ZControl;
class ZDrawer;
class ZStyle;
class ZXMLItem;

struct ZStyleCaptionElement {
  // Reads the caption's images and geometry from item. oversampling is that of the body's first
  // normal image: from 2 up every length is zoomed and divided by it, below it the lengths
  // beyond the images' fixed borders follow the style zoom.
  void Load(const ZXMLItem& item, ZStyle& style, int32_t oversampling);

  ZStyleElement element;
  uint8_t captionTextColorBW = 1;
  int32_t captionFont = 0;
  int32_t captionHeight = 0;
  int32_t topBorder = 0;
  int32_t captionImageHeight = 0;
  int32_t contentTopBorder = 0;
  int32_t contentBottomBorder = 0;
  int32_t contentLeftBorder = 0;
  int32_t contentRightBorder = 0;
  int32_t captionTextOffset = 0;
  uint8_t backgroundUnderCaption = 0;
  uint8_t paintHighCaption = 1;
  uint8_t centerText = 1;
};

class ZStyleWindowElement {
 public:
  // Caption types: 1 small, 2 normal, 3 large.
  static constexpr int32_t kCaptionVariants = 3;

  // Empties every image list, clears the loaded flags and zeroes the lengths and the
  // invert-when-pressed flag of the body and the caption elements.
  void Reset();
  // Reads "image" and the three caption items; a missing item reads as empty.
  void Load(ZXMLItem& item, ZStyle& style);
  // The body and the caption images of control into rect (window coordinates, top at 0).
  void Paint(const ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t paintState);
  // The caption variant of a caption type; null for a type without caption.
  ZStyleCaptionElement* Caption(int32_t captionType) noexcept;

  ZStyleElement body;
  std::array<ZStyleCaptionElement, kCaptionVariants> captions;  // small, normal, large
};
