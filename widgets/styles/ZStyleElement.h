#pragma once
// ZStyleElement: a skin element of the textured style: seven state image sets (0 normal,
// 1 focused, 2 highlighted, 3 focused and highlighted, 4 clicked, 5 clicked and highlighted,
// 6 disabled) with an alpha each, the frame border, content offset and default layout border,
// and whether the control inverts while pressed. Every element kind of the style is made of
// these. Paint state bits: 1 enabled, 2 focused, 4 highlighted, 8 pressed.

#include <array>
#include <cstdint>

#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleStateImages.h"

class ZControl;
class ZDrawer;
class ZStyle;
class ZXMLItem;

class ZStyleElement {
 public:
  static constexpr int32_t kStateCount = 7;
  enum State : int32_t {
    kNormal = 0,
    kFocused = 1,
    kHighlighted = 2,
    kFocusedHighlighted = 3,
    kClicked = 4,
    kClickedHighlighted = 5,
    kDisabled = 6,
  };

  // The state set a paint state paints with, and its alpha.
  struct Selection {
    ZStyleStateImages* state = nullptr;
    uint8_t alpha = 255;
  };

  ZStyleElement() = default;
  ZStyleElement(const ZStyleElement&) = delete;
  ZStyleElement& operator=(const ZStyleElement&) = delete;

  // Reads the element from item: the item's own layout and rectangle as the states' defaults,
  // the state sub-items ("normal", "focused", "hl", "focusedhl", "clicked", "clickedhl",
  // "disabled"), their alphas, borders and offsets. Scale mode 1 zooms every image, 0 only
  // oversampled ones, -1 none (lengths are still zoomed).
  void Load(const ZXMLItem& item, ZStyle& style, int32_t scaleMode);
  Selection SelectState(uint8_t paintState);
  void PaintState(const ZControl* control, ZDrawer& drawer, const ZRect& rect, uint8_t paintState,
                  bool drawImages);
  // A quarter turn clockwise: the images rotate and every x/y pair swaps.
  void Transpose();
  // The oversampled images of the normal state brought to their display size.
  void ReduceOversampling();
  // This element becomes a deep copy of other.
  void CopyFrom(const ZStyleElement& other);
  // No images, nothing loaded, every length and the invert-when-pressed flag zero.
  void Reset() noexcept;
  // A value button's room for its text: the normal state's width and its first image's minimal
  // width raised to minimum, then zoomed.
  void RaiseNormalWidth(ZStyle& style, int32_t minimum);
  // The normal state's width and height after loading.
  ZSize NormalSize() const noexcept {
    const ZStyleRectangle& r = states[kNormal].rectangle;
    return {r.width, r.height};
  }

  std::array<ZStyleStateImages, kStateCount> states;
  std::array<uint8_t, kStateCount> stateAlphas{255, 255, 255, 255, 255, 255, 255};
  ZPoint frameBorder{0, 0};
  ZPoint contentOffset{0, 0};
  // Already zoomed.
  ZPoint defaultLayoutBorder{0, 0};
  uint8_t invertWhenPressed = 0;
};
