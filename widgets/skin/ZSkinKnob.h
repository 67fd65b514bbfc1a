#pragma once
// ZSkinKnob: the rotary value control of the skin-described editor. It shows only named images
// and attributes of its GUI-description element: a strip of frames chosen by the value (optionally
// cross-faded), an arc revealed between two angles, a picture rotated with the value, a highlight
// between the origin and the value, a filler that reveals part of the pictures, and an optional
// value text inside. Dragging, wheel, keys, menu, text entry and help are the tracker base's.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <vector>

#include "draw/ZImageCache.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/skin/ZSkinImages.h"
#include "widgets/skin/ZSkinTextStyle.h"

class ZParameterBase;

class ZSkinKnob : public ZTrackerBase {
 public:
  // The image slots, in order, and the keys that name them.
  enum Slot { kFrames, kFramesDisabled, kArc, kArcDisabled, kRotated, kRotatedDisabled,
              kHighlight, kHighlightDisabled, kSlotCount };
  static constexpr const char* kSlotKeys[kSlotCount] = {
      "image",         "imagedisabled",         "imagearc",       "imagearcdisabled",
      "imagerotated",  "imagerotateddisabled",  "imagehighlight", "imagehighlightdisabled"};
  static constexpr char kImageSizeMessage[] =
      "Incorrect image size {1} not vertically divisible by ImageHeight {0}.";
  static constexpr char kHeightMessage[] = "Height not available.";
  static constexpr double kDegreesToRadians = 0.017453292519943295;

  // Everything the loader reads, built aside and taken over whole when the load succeeds.
  struct Look {
    std::array<ZImageVariants, kSlotCount> slots;
    uint8_t bitmapAlpha = 255;
    uint8_t disabledAlpha = ZSkinTextStyle::kDefaultDisabledAlpha;
    double baseAngle = 0.0;
    int32_t frameHeight = 0;
    int32_t frameCount = 2;
    bool countFromSquare = false;
    bool blend = false;
    bool fillerInverted = false;
    bool alwaysShowArc = false;
    std::vector<int32_t> fillerX;
    std::vector<int32_t> fillerY;
    ZPoint corner;
    bool unitsInside = false;
    bool unitsInsideWhenDragging = false;
    uint8_t unitsDepth = 255;
    uint32_t unitsColor = 0xFFFFFFFFu;
    uint32_t unitsBackground = 0xFFFFFFFFu;
    ZPoint unitsBorder;
    ZSize size;
  };

  ZSkinKnob(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue);

  bool PaintStyleBackground(ZDrawer& drawer) override;
  // As the base does, then the follower.
  void Invalidate() override;
  // Repaints the whole window when a drag ends (the units text may show only while dragging).
  void EndDrag() override;
  // Throws kImageSizeMessage or kHeightMessage; a failed load leaves the knob as it was.
  virtual void LoadSkin(ZXMLItem& node, const ZSkinImages& images);

  // "{0.6},{1.6}" of the width and height.
  static ZString FormatPair(ZSize size);

  const Look& GetLook() const noexcept { return look_; }
  Look& MutableLook() noexcept { return look_; }
  ZSkinTextStyle& TextStyle() noexcept { return textStyle_; }

  // Set by the editor builder; the knob owns neither.
  ZTrackerBase* leader = nullptr;
  ZTrackerBase* follower = nullptr;
  // When set, the units text is this parameter's value text instead of the bound value's.
  const ZParameterBase* textSource = nullptr;
  bool squareFrames = true;
  bool stateDriven = false;
  ZDoublePoint scale{1.0, 1.0};

 protected:
  // The value shown: the quantised position, or the pressed state without a value.
  double PaintedValue();

 private:
  void ReadFrames(const ZXMLItem& node, Look& look) const;
  void ReadFillers(const ZXMLItem& node, Look& look) const;
  void PaintFrames(ZDrawer& drawer, const ZRect& target, double v, bool enabled, uint8_t alpha);
  void PaintArc(ZDrawer& drawer, const ZRect& target, double o, double v, bool enabled, uint8_t alpha);
  void PaintRotated(ZDrawer& drawer, const ZRect& target, double v, bool enabled, uint8_t alpha);
  void PaintHighlight(ZDrawer& drawer, const ZRect& target, double o, double v, bool enabled,
                      uint8_t alpha);
  void PaintUnits(ZDrawer& drawer, const ZRect& target, bool enabled);

  ZSkinTextStyle textStyle_;
  Look look_;
};
