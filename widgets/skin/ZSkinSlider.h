#pragma once
// ZSkinSlider: the linear value control of the skin-described editor. A thumb image moves along
// a vertical or horizontal track, or along a path of three points, over an optional nine-slice
// track background, with an optional highlight and colour fill between the origin and the value
// and a shadow under the thumb. Dragging, wheel, keys, menu, help and state are the tracker
// base's.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "draw/ZImageCache.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZSkinSlider : public ZTrackerBase {
 public:
  enum Slot { kThumb, kThumbDisabled, kShadow, kShadowDisabled, kBackground,
              kBackgroundDisabled, kHighlight, kHighlightDisabled, kSlotCount };
  static constexpr const char* kSlotKeys[kSlotCount] = {
      "image",   "imagedisabled",   "imageshadow",    "imageshadowdisabled",
      "imagebg", "imagebgdisabled", "imagehighlight", "imagehighlightdisabled"};
  static constexpr char kNoSizeMessage[] = "Slider requires size if there are no images.";

  // Everything the loader reads, built aside and taken over whole when the load succeeds.
  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    uint8_t disabledAlpha = ZSkinTextStyle::kDefaultDisabledAlpha;
    bool pathMode = false;
    bool vertical = true;
    bool subpixel = true;
    ZDoublePoint pos0, pos1, pos2, halfThumb;
    uint32_t color = 0;
    uint32_t colorBackground = 0;
    ZPoint bgSmaller, bgShift, bgCorner;
    int32_t border = 0;
    int32_t start = 0;
    uint8_t shadowAlpha = 128;
    uint8_t highlightAlpha = 255;
    uint8_t bitmapAlpha = 255;
    uint8_t bitmapAlphaBackground = 255;
    ZPoint size;
  };

  ZSkinSlider(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // As the base does, then the follower.
  void Invalidate() override;
  // Throws kNoSizeMessage, or the missing "height"; a failed load leaves the slider as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);
  ZDoubleRect GetThumbRect();

  const Look& GetLook() const noexcept { return look_; }

  ZTrackerBase* leader = nullptr;
  ZTrackerBase* follower = nullptr;
  ZDoublePoint scale{1.0, 1.0};

 private:
  void ReadSize(ZXMLItem& node, Look& look) const;
  // Draws the track picture (or the highlight) into track; returns the corner scale used
  // divided by the variant's shrink factor.
  double PaintTrackPicture(ZDrawer& drawer, Slot slot, const ZRect& track, bool enabled,
                           uint8_t alpha, bool highlight);
  void PaintThumbPicture(ZDrawer& drawer, Slot slot, const ZDoubleRect& thumb, bool enabled,
                         uint8_t alpha, uint8_t pictureAlpha);

  ZSkinTextStyle textStyle_;
  Look look_;
};
