#pragma once
// ZSkinImage: a passive picture of the skin-described editor, stretched over its area, or a
// second picture while disabled. Mouse presses pass through it to the control beneath.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "gui/ZControl.h"
#include "widgets/skin/ZSkinImages.h"

class ZSkinImage : public ZControl {
 public:
  enum Slot { kPicture, kPictureDisabled, kSlotCount };

  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    uint8_t alpha = 255;
    uint8_t disabledAlpha = 30;
  };

  ZSkinImage(ZControl* parent, const ZString& id);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // The size becomes the picture's nominal size, else the disabled picture's, else (0, 0).
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  const Look& GetLook() const noexcept { return look_; }

 private:
  Look look_;
};
