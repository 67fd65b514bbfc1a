#pragma once

// ZStyle: the base style. It owns what every style draws with: the 16 cursor images, the 8
// fonts, the 138 standard alpha masks, the 5 standard bitmaps and its settings document, built
// in that order and taken apart in the reverse one. It answers the style services with fixed
// metrics and colours at its zoom; styles described by skins derive from it.
//
// The zoom of a style is its scale factor ("Resize" of its settings) times the scale of the
// window it paints (ForWindow gives the form for a window's scale).
//
// Threads: [main thread] everything; the reference count is atomic.

#include <array>
#include <cstdint>
#include <memory>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZStyleInterface.h"
#include "gui/ZCursorImage.h"
#include "gui/ZGeometry.h"
#include "gui/ZStyleFont.h"
#include "io/ZXMLItem.h"

class ZControl;
class ZDrawer;
struct ZInputEvent;

class ZStyle : public ZStyleInterface {
 public:
  static constexpr int32_t kCursorCount = 16;
  static constexpr int32_t kFontCount = 8;
  static constexpr int32_t kStdAlphaMaskCount = 138;
  static constexpr int32_t kStdBitmapCount = 5;
  // Metrics by number.
  static constexpr int32_t kDefaultListBoxItemHeight = 8;
  static constexpr int32_t kListBoxItemCheckBoxSize = 9;
  static constexpr int32_t kDefaultTreeItemHeight = 10;
  static constexpr int32_t kTreeItemCheckBoxSize = 11;
  static constexpr int32_t kMenuBarLeftSize = 15;
  static constexpr int32_t kMenuBarRightSize = 16;
  static constexpr int32_t kMenuBarOverlapSize = 17;
  // The smallest layout border the base style gives a control, in style units.
  static constexpr int32_t kMinimalBorder = 2;

  ZStyle();
  ZStyle(const ZStyle&) = delete;
  ZStyle& operator=(const ZStyle&) = delete;
  ~ZStyle() override;

  // --- The style's own operations ---
  // The form of the style for the window's scale: the style itself at its scale, otherwise a
  // copy made for that scale and kept until the style changes.
  virtual ZStyle& ForWindow(const ZControl& window);
  // Takes the settings of the document: "Resize" (the scale factor, 1.0 when absent or not a
  // positive number) and "Style" (the name); the other attributes but "SetDefaultColors" (the
  // base style has its default colours only) are kept with the style's settings.
  virtual void ApplySettings(const ZXMLItem& settings);
  // Writes the style's settings as attributes of the document.
  virtual void StoreSettings(ZXMLItem& settings) const;
  // Whether applying the document would leave the settings as they are.
  virtual bool SettingsEqual(const ZXMLItem& settings) const;
  // A new style with the same settings.
  virtual std::unique_ptr<ZStyle> Clone() const;
  // The style now serves the module; a form made for another window scale is dropped.
  virtual void Attach(ZModule& module);
  virtual ZPoint GetMinimalBorder(const ZControl& control);
  // The cursor image of a kind 0 to 15 (others give the arrow, kind 0).
  virtual ZCursorImage& GetCursor(int32_t kind, const ZControl* control, uint8_t paintState);
  // Chooses the control's style element and sets its StyleElement flag. The base style has no
  // elements: it clears the flag.
  virtual void PrepareControl(ZControl& control);
  // Paints the control's frame and background; true when its content is to be painted. The
  // base style paints none and lets the content paint.
  virtual bool PaintBackground(ZControl& control, ZDrawer& drawer);
  // Sees every event of a control of a window painted with the style before the control does;
  // non-zero consumes it. The base style lets every event pass.
  virtual int32_t OnControlEvent(ZControl& control, ZInputEvent& event);

  // --- Style services ---
  ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl* control,
                              uint8_t paintState) override;
  ZBitmap* GetStdBitmap(int32_t index, const ZControl* control, uint8_t paintState) override;
  ZFont* GetFont(int32_t index, const ZControl* control, uint8_t paintState) override;
  uint32_t GetColor(int32_t index, const ZControl* control, uint8_t paintState) override;
  // Black on light colours, white on dark ones, with the colour's alpha.
  uint32_t AdjustColor(uint32_t color, const ZControl* control, uint8_t paintState) override;
  int32_t GetMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  int32_t GetControlFontIndex(const ZControl& control) override;

  // --- Scale ---
  // The scale factor of the settings ("Resize").
  double Scale() const noexcept { return scale_; }
  // The scale of the window this form paints.
  double WindowScale() const noexcept { return windowScale_; }
  double ZoomX() const noexcept { return scale_ * windowScale_; }
  double ZoomY() const noexcept { return scale_ * windowScale_; }

  // The base style's colours by index.
  static uint32_t DefaultColor(int32_t index) noexcept;

  // The members, in their fixed order (construction first to last, destruction last first).
  std::array<ZCursorImage, kCursorCount> cursorImages;
  // The font service loads their faces.
  std::array<ZStyleFont, kFontCount> fonts;
  std::array<ZAlphaMask, kStdAlphaMaskCount> stdAlphaMasks;
  std::array<ZBitmap, kStdBitmapCount> stdBitmaps;
  // The settings document last applied (its attributes the style does not read itself).
  std::unique_ptr<ZXMLItem> document;

 private:
  double scale_ = 1.0;
  double windowScale_ = 1.0;
  // The form for another window scale, made on demand.
  std::unique_ptr<ZStyle> scaledForm_;
};
