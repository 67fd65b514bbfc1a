#pragma once
// The remaining element kinds of the textured style: buttons (with the content shift while
// pressed), check boxes and radio buttons (box and the three marks), scroll bars (track and
// locator, each with a dark variant, arrow and locator sizes) and tab set or menu bar items.

#include <cstdint>

#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleElement.h"

class ZStyle;
class ZXMLItem;

struct ZStyleButtonElement {
  void Reset() noexcept { image.Reset(); }
  void Load(ZXMLItem& item, ZStyle& style);

  ZStyleElement image;
  int32_t contentMoveX = 0;
  int32_t contentMoveY = 0;
};

struct ZStyleCheckBoxElement {
  void Reset() noexcept;
  void Load(ZXMLItem& item, ZStyle& style);

  ZStyleElement box;
  ZStyleElement on;
  ZStyleElement off;
  ZStyleElement grayed;
  int32_t contentSpace = 2;
};

struct ZStyleScrollBarElement {
  static constexpr int32_t kMinimumLocator = 16;

  void Reset() noexcept;
  // A missing dark variant becomes an independent copy of the normal one.
  void Load(ZXMLItem& item, ZStyle& style);

  ZStyleElement image;
  ZStyleElement locator;
  ZStyleElement imageDark;
  ZStyleElement locatorDark;
  ZPoint arrowSize{0, 0};
  ZPoint locatorMinSize{0, 0};
  int32_t scrollBarSize = 0;
};

struct ZStyleItemElement {
  void Reset() noexcept;
  void Load(ZXMLItem& item, ZStyle& style);

  ZStyleElement image;
  ZStyleElement item;
  ZStyleElement selectedItem;
};
