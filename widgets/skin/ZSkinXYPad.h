#pragma once
// ZSkinXYPad: the XY pad of the skin-described editor: the standard pad's input with a skin
// look: an optional background colour and nine-slice picture, optionally the standard pad's
// weight lines, and a handle picture centred on the handle. The pad rectangle is shrunk by the
// border and half the handle, so the picture stays inside the control.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "widgets/controls/ZXYPad.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZSkinXYPad : public ZXYPad {
 public:
  enum Slot { kHandle, kHandleDisabled, kBackground, kBackgroundDisabled, kSlotCount };
  static constexpr const char* kSlotKeys[kSlotCount] = {"image", "imagedisabled", "imagebg",
                                                        "imagebgdisabled"};
  static constexpr char kNoImagesMessage[] = "No images are available for an XY pad.";

  // Everything the loader reads, built aside and taken over whole when the load succeeds.
  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    uint8_t disabledAlpha = ZSkinTextStyle::kDefaultDisabledAlpha;
    uint32_t colorBackground = 0;
    uint32_t colorLines = 0xFF000000u;
    ZPoint corner;
    ZPoint border;
    ZPoint handleSize{1, 1};
    double resize = 1.0;
    double resizeBackground = 1.0;
    bool coloredLines = true;
    bool paintLines = false;
    uint8_t bitmapAlpha = 255;
    uint8_t bitmapAlphaBackground = 255;
  };

  // Empty axis names, neither value owned, 4 points.
  ZSkinXYPad(ZControl* parent, const ZString& id, ZNormalizedValue* x, ZNormalizedValue* y);

  // For n other than 4 the circular point display of n points; nothing for 4.
  void SetPointCount(int32_t n);
  // The whole picture is Paint's.
  bool PaintStyleBackground(ZDrawer&) override { return true; }
  void Paint(ZDrawer& drawer) override;
  // The standard rectangle less the inset of the last paint.
  ZRect GetPadRect() override;
  // rint(n * scale.x).
  int32_t Scale(int32_t n) override;
  // Throws kNoImagesMessage without a handle picture, and the required-attribute failure
  // without "size"; a failed load leaves the pad as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  const Look& GetLook() const noexcept { return look_; }
  ZPoint Inset() const noexcept { return inset_; }

  // Written by the editor builder when it scales the editor.
  ZDoublePoint scale{1.0, 1.0};

 private:
  void PaintBackground(ZDrawer& drawer, ZPoint extent, bool enabled, uint8_t alpha);

  Look look_;
  ZPoint inset_;
};
