#pragma once
// ZSkinMenu: the choice field of the skin-described editor. A picture (optionally nine-sliced)
// with the current choice's caption on it and optional arrow marks at both ends; click zones at
// the ends step to the previous or next choice and the middle opens the menu of all choices, or
// with click switch every press cycles. Captions may carry a category before " # ", which the
// field can hide.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "gui/ZInputEvent.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZSkinMenu : public ZValueControl {
 public:
  enum Slot { kPicture, kPictureDisabled, kSlotCount };

  // Everything the loader reads, built aside and taken over whole when the load succeeds.
  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    int32_t arrowWidth = 0;
    int32_t arrowHeight = 0;
    uint32_t background = 0;
    ZPoint corner;
    ZPoint contentCorner;
    double resize = 1.0;
    uint8_t disabledAlpha = ZSkinTextStyle::kDefaultDisabledAlpha;
    uint8_t bitmapAlpha = 255;
    bool showArrows = false;
    bool clickSwitch = false;
    bool hideCategory = false;
    uint32_t arrowColor = 0xFFFFFFFFu;
    uint32_t arrowFillColor = 0;
    int32_t arrowX = 0;
    int32_t arrowW = 0;
    int32_t arrowH = 0;
  };

  ZSkinMenu(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  int32_t OnEvent(ZInputEvent& event) override;
  // The hand over the step zones, else the arrow.
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  // Throws the missing "size" when there is no picture; a failed load leaves the menu as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  // The current choice's caption with the category cut off when hidden, before the text rules.
  ZString Caption() const;

  const Look& GetLook() const noexcept { return look_; }
  ZSkinTextStyle& TextStyle() noexcept { return textStyle_; }

  ZDoublePoint scale{1.0, 1.0};

 private:
  static constexpr uint8_t kModifiers = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;

  // -1 steps back, 1 forward, 0 opens the menu: the press's zone (local pixels).
  int32_t ZoneAt(ZPoint local) const;
  // The zone size in pixels and whether the zones lie along y.
  int32_t ZoneSize(bool& vertical) const;
  void PaintArrows(ZDrawer& drawer, ZPoint extent, uint8_t factor);
  int32_t OnPress(ZInputEvent& event, ZPoint local);
  int32_t OnKey(ZInputEvent& event, bool down);
  // The item index moved by delta within 0 .. n - 1; notifies when it changed.
  void StepItems(int32_t delta);
  // The item count of the value (0 without one).
  int32_t ItemCount() const;
  bool OffersMenu() const;

  ZSkinTextStyle textStyle_;
  Look look_;
};
