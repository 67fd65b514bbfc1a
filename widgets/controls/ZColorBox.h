#pragma once
// ZColorBox: a rectangle filled with a colour, an explicit one or a style colour, optionally
// rounded and inset, with its caption (if any) on top. The colour editor shows its colours in
// such boxes.

#include <cstdint>

#include "gui/ZCaptionControl.h"

class ZColorBox : public ZCaptionControl {
 public:
  static constexpr int32_t kHandCursor = 4;

  ZColorBox(ZControl* parent, const ZString& id);
  ~ZColorBox() override;

  // 1 x 1, or the caption's size when it shows anything.
  ZPoint GetMinimalClientSize() override;
  void Paint(ZDrawer& drawer) override;
  // The hand over a clickable box.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;

  // The style colour used while the explicit colour's alpha is 0.
  int32_t colorIndex = 1;
  uint8_t alphaFactor = 255;
  uint32_t explicitColor = 0x00FFFFFF;
  // Above 0: a rounded rectangle.
  int32_t cornerRadius = 0;
  // The fill shrinks by it on every side.
  int32_t inset = 0;
  bool clickable = false;

 private:
  bool CaptionShowsAnything();
};
