#pragma once
// ZSkinValueBox: a parameter's value text (with its units) inside a nine-slice skin picture,
// optionally over a bar from the value's origin to the value. Dragging, wheel, keys, the context
// menu, text entry and help are the tracker base's, so the box also edits the value.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZParameterBase;

class ZSkinValueBox : public ZTrackerBase {
 public:
  enum Slot { kPicture, kPictureDisabled, kSlotCount };
  static constexpr int32_t kDefaultBarAlpha = 52;

  // Everything the loader reads, built aside and taken over whole.
  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    ZPoint corner;
    ZPoint barCorner;
    ZPoint barBorder;
    ZPoint barOffset;
    double resize = 1.0;
    uint8_t bitmapAlpha = 255;
    uint32_t barColor = 0;  // alpha 0: no bar
    int32_t barRound = 0;
  };

  // Bound to the parameter's value object; the parameter is not owned and may be null.
  ZSkinValueBox(ZControl* parent, const ZString& id, ZParameterBase* parameter);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // No key raises an error.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  const Look& GetLook() const noexcept { return look_; }
  ZSkinTextStyle& TextStyle() noexcept { return textStyle_; }

  ZDoublePoint scale{1.0, 1.0};

 private:
  // h: the corner scale the picture was drawn with.
  void PaintBar(ZDrawer& drawer, ZPoint extent, double h, bool enabled);

  ZSkinTextStyle textStyle_;
  ZParameterBase* parameter_;
  Look look_;
};
