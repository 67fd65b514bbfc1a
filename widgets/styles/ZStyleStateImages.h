#pragma once
// One state's image set of a skin element: its image layout (minimal sizes, nine-slice corners,
// fill modes, oversampling, colourisation), its rectangle record (size, the painted frame, blend
// mode, opacity, colours, gradient, corner shape, inversion) and its image entries, each with
// its tinted copies. Read from a style description item; painted for a control.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "draw/ZBitmap.h"
#include "draw/ZBitmapLayout.h"
#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleColorization.h"

class ZControl;
class ZDrawer;
class ZStyle;
class ZXMLItem;

// ZInversionMode: whether a control painted in a state draws its contents inverted.
using ZInversionMode = int32_t;
namespace ZInversionModes {
inline constexpr ZInversionMode NotInverted = 0;
inline constexpr ZInversionMode Inverted = 1;
inline constexpr ZInversionMode ByTheParent = 2;
inline constexpr ZInversionMode Automatic = 3;
}  // namespace ZInversionModes

struct ZStyleImageLayout {
  ZStyleColorization colorization;
  int32_t minw = 0;
  int32_t minh = 0;
  int32_t hcorner = 0;
  int32_t vcorner = 0;
  // Image pixels per display pixel; at least 1.
  int32_t oversampling = 1;
  ZBitmapLayout hfill = 0;  // top and bottom edges
  ZBitmapLayout vfill = 0;  // left and right edges
  ZBitmapLayout fill = 0;   // centre

  // The layout attributes of item; each missing one takes defaults' value.
  void Load(const ZXMLItem& item, const ZStyleImageLayout& defaults);
};

struct ZStyleRectangle {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t minimalSizeByCorners = 0;
  int32_t cornerSize = 0;
  int32_t lineWidth = 1;
  int32_t op = 1;  // ZBlendMode of the images and the frame
  uint8_t alpha = 255;
  uint32_t color = 0;           // fill colour of the frame
  uint32_t rectangleColor = 0;  // outline colour
  int32_t rectangleBorderX = 0;
  int32_t rectangleBorderY = 0;
  int32_t rectangleOfsX = 0;
  int32_t rectangleOfsY = 0;
  int32_t gradient = 16;
  int32_t gradientType = 2;  // ZGradientType
  int32_t cornerType = 1;    // ZFrameCornerType
  ZInversionMode inversion = ZInversionModes::Automatic;

  // The rectangle attributes of item; missing ones take defaults'. A colour read here is
  // inverted when the style inverts its colours.
  void Load(const ZXMLItem& item, const ZStyle& style, const ZStyleRectangle& defaults);
};

// A copy of an image tinted with one colorize colour.
struct ZStyleTintedCopy {
  uint32_t key = 0;
  ZBitmap bitmap;
};

struct ZStyleImage {
  static constexpr size_t kMaxTintedCopies = 32;

  ZStyleImage() = default;
  // A deep copy: layout, bitmap and tinted copies.
  ZStyleImage(const ZStyleImage& other);
  ZStyleImage& operator=(const ZStyleImage&) = delete;

  // Reads the entry from item with the state's layout as defaults: its layout, the image
  // resource "id" and the load-time adjustments.
  void Load(const ZXMLItem& item, ZStyle& style, const ZStyleImageLayout& stateDefaults);
  // The copy tinted with color at weight (the state's colourisation), made on first use and
  // kept most recently used first.
  const ZBitmap& TintedCopy(uint32_t color, int32_t weight, const ZStyleColorization& tint);

  ZStyleImageLayout layout;
  ZBitmap bitmap;
  std::vector<std::unique_ptr<ZStyleTintedCopy>> tintedCopies;
};

struct ZStyleStateImages {
  ZStyleStateImages() = default;
  ZStyleStateImages(const ZStyleStateImages&) = delete;
  ZStyleStateImages& operator=(const ZStyleStateImages&) = delete;

  // Reads the state from item with the defaults, loads one image entry per "image" sub-item,
  // zooms them by the scale mode (1 always, 0 oversampled images only, -1 never; lengths are
  // zoomed unless the mode is 0 and no image was resampled) and finishes the state. Returns
  // the oversampling divisor used, 1 when none.
  int32_t Load(const ZXMLItem& item, ZStyle& style, const ZStyleImageLayout& layoutDefaults,
               const ZStyleRectangle& rectangleDefaults, int32_t scaleMode);
  // After loading: sizes from the images, loaded flag, colours tinted by the main colours,
  // minimal size by corners, the smooth-scaling hint.
  void Finish(const ZStyle& style);
  // Back to a state without images, not loaded; the records stay.
  void ClearImages() noexcept;
  // This state becomes a deep copy of other.
  void CopyFrom(const ZStyleStateImages& other);

  // The fill and outline colours tinted by the control's colorize colour.
  void GetRectangleColors(const ZControl* control, uint32_t& fill, uint32_t& outline) const;
  // Paints the state into rect at alpha: the fitting image (nine-sliced, a film-strip frame,
  // an arc of it or rotated) when drawImages is set, else centred at its proportions; then the
  // frame.
  void Paint(const ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t alpha,
             bool drawImages);
  // Sets the control's inversion bit by the state's inversion mode; the automatic mode
  // compares with the metrics of style.
  void ApplyInversion(ZControl& control, ZStyle& style) const;

  bool HasImages() const noexcept { return !images.empty(); }

  ZStyleImageLayout layout;
  ZStyleRectangle rectangle;
  int32_t loaded = 0;
  std::vector<std::unique_ptr<ZStyleImage>> images;
  ZSize firstImageSize{0, 0};
  // The value (0 to 1) a film strip, arc or rotation follows, and the arc's start; not owned.
  const double* value = nullptr;
  const double* secondValue = nullptr;
  uint8_t arc = 0;
  uint8_t rotate = 0;
  double baseAngle = 0.0;  // radians

 private:
  ZStyleImage* ChooseImage(const ZRect& rect) const noexcept;
  void PaintImage(ZStyleImage& image, const ZControl* control, ZDrawer& drawer, const ZRect& rect,
                  uint8_t alpha, bool drawImages);
  void PaintFrame(const ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t alpha);
};

// The control's colorize colour (alpha 0: none); none without a control.
uint32_t ZStyleColorizeColor(const ZControl* control) noexcept;
