#pragma once
// ZSkinNeedle: a meter needle of the skin-described editor: one anti-aliased line from a fixed
// centre towards a direction interpolated between two points by a bound value, always as long
// as the centre's distance to the first point. It takes no input.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"
#include "widgets/skin/ZSkinImages.h"

class ZNormalizedValue;

class ZSkinNeedle : public ZControl {
 public:
  // The value is not owned and may be null (the needle then rests at the minimum).
  ZSkinNeedle(ZControl* parent, const ZString& id, ZNormalizedValue* value);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // The points are given in the parent's coordinates and kept relative to the needle's position,
  // which must be set before. Throws a missing "size", "center", "min" or "max"; a failed load
  // leaves the needle as it was. It takes no pictures.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  // The line's end at the value, in pixels of the needle.
  ZDoublePoint EndPoint() const;

  ZPoint centre;
  ZPoint minimum;
  ZPoint maximum;
  uint32_t color = 0xFF000000u;
  int32_t lineWidth = 1;
  uint8_t disabledAlpha = 30;
  ZDoublePoint scale{1.0, 1.0};

 private:
  ZNormalizedValue* value_;
};
