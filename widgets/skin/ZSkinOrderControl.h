#pragma once
// ZSkinOrderControl: the order control of the skin-described editor. Layout, dragging, the
// permutation number, item switches and the value binding are the order control's; this adds
// two ways of drawing the items: their names on coloured rounded rectangles (text form), or the
// frames of one image strip (image form).
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "widgets/controls/ZOrderControl.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZSkinOrderControl : public ZOrderControl {
 public:
  enum Slot { kImage, kImageDisabled, kSlotCount };
  static constexpr char kItemCountMessage[] = "Unusable number of items for order control.";
  static constexpr char kItemColorsMessage[] = "Incorrect number of item colors for order control.";
  static constexpr int32_t kMinItems = 2;

  ZSkinOrderControl(ZControl* parent, const ZString& id, ZParameter* orderValue);

  // Throws kItemCountMessage (2 to 12 items, in either form), kItemColorsMessage, or the
  // required-attribute failure without "size" or, in the image form, "count". A failed load
  // leaves the control as it was.
  void LoadSkin(ZXMLItem& node, const ZSkinImages& images);
  // The text form's font takes the scale; the items are the content paint's.
  bool PaintStyleBackground(ZDrawer& drawer) override;
  void PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& box,
                 bool current) override;

  bool IsImageForm() const noexcept { return slots_[kImage].Count() > 0; }
  ZSkinTextStyle& TextStyle() noexcept { return textStyle_; }

  // Written by the editor builder when it scales the editor.
  ZDoublePoint scale{1.0, 1.0};
  uint8_t disabledAlpha = ZSkinTextStyle::kDefaultDisabledAlpha;
  // Corner radius of the text form's rectangles.
  int32_t round = 0;

 private:
  void PaintFrame(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& box);

  ZSkinTextStyle textStyle_;
  std::array<ZImageVariants, kSlotCount> slots_;
};
