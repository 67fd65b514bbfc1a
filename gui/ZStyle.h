#pragma once

// ZStyle: the base style. It owns what every style draws with: the 16 cursor records, the 8
// fonts, the 138 standard alpha masks, the 5 standard bitmaps, then the colour set, the 50
// metrics, the state alphas and the style resource library whose root item carries the style's
// settings; built in that order and taken apart in the reverse one. Initialize turns the
// library's root into colours, metrics, fonts and standard images at the style's zoom, and the
// frame and caption geometry that needs no skin elements is answered here. Styles described by
// skins derive from it and answer the element services it leaves empty.
//
// Zoom = "Resize" x the window system's default scale factor; ForWindow gives the form of the
// style for a window of another scale.
//
// Threads: [main thread] everything; the reference count is atomic.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZStyleInterface.h"
#include "gui/ZCursorImage.h"
#include "gui/ZGeometry.h"
#include "io/ZResourceLibrary.h"
#include "io/ZXMLItem.h"

class ZControl;
class ZDrawer;
class ZScrollBarTarget;
class ZStream;
class ZToolButton;
struct ZInputEvent;

// The pixels of the standard masks and cursors built into the program: zlib-compressed "MASK"
// streams in a small and a large set, and cursor images with their hot spots. An empty entry
// stays an empty mask or cursor.
struct ZStdCursorData {
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::span<const uint8_t> image;  // zlib-compressed image file
};
struct ZStdImageData {
  std::array<std::span<const uint8_t>, 138> smallMasks{};
  std::array<std::span<const uint8_t>, 138> largeMasks{};
  std::array<ZStdCursorData, 16> cursors{};
};

// The colour-scheme presets of a style: the preset at position index (from 0) of the set named
// after the style, as an item. Throws a ZException ("Preset hasn't been found." when there is
// none at that position).
class ZColorSchemeSource {
 public:
  virtual std::unique_ptr<ZXMLItem> GetPreset(const ZString& styleName, int32_t index) = 0;

 protected:
  ~ZColorSchemeSource() = default;
};

class ZStyle : public ZStyleInterface {
 public:
  static constexpr int32_t kCursorCount = 16;
  static constexpr int32_t kFontCount = 8;
  static constexpr int32_t kStdAlphaMaskCount = 138;
  static constexpr int32_t kStdBitmapCount = 5;
  static constexpr int32_t kColorCount = 10;
  static constexpr int32_t kMetricCount = 50;
  static constexpr int32_t kControlTypeCount = 25;
  // Metrics by number.
  enum Metric : int32_t {
    kXSpaceInZContent = 0,
    kYSpaceInZContent = 1,
    kXBorderInZContent = 2,
    kYBorderInZContent = 3,
    kDefLayoutSpace = 4,
    kDefGridLayoutSpace = 5,
    kScrollerLayoutSpace = 6,
    kLabelSpace = 7,
    kDefaultListBoxItemHeight = 8,
    kListBoxItemCheckBoxSize = 9,
    kDefaultTreeItemHeight = 10,
    kTreeItemCheckBoxSize = 11,
    kTabSetLeftSize = 12,
    kTabSetRightSize = 13,
    kTabSetOverlapSize = 14,
    kMenuBarLeftSize = 15,
    kMenuBarRightSize = 16,
    kMenuBarOverlapSize = 17,
    kMaxStdIconSizeX = 18,
    kHSplitterSize = 22,
    kVSplitterSize = 23,
    kWindowBorderSizeX = 24,
    kWindowBorderSizeY = 25,
    kNoColor2ForTextAndShapes = 26,
    kAutoColorInvertLimit = 27,
    kAutoColorInvertPhysical = 28,
    kBarMeterLineSize = 29,
    kBarMeterAlpha = 30,
    kBarMeterBackgroundAlpha = 31,
    kBarMeterColorize = 32,
    kBarMeterMinLightness = 33,
    kValueButtonAlpha = 36,
    kValueButtonColorize = 37,
    kUnitAlphaProgressBar = 46,
  };
  // Paint-state bits.
  static constexpr uint8_t kEnabled = 1, kFocused = 2, kHighlighted = 4, kPressed = 8;
  // The smallest layout border the base style gives a control, in style units.
  static constexpr int32_t kMinimalBorder = 2;
  // Bounds of a standard mask or cursor stream once inflated: icons, never pictures.
  static constexpr int64_t kMaxStdImageBytes = int64_t{1} << 20;
  // Bound of an image file of the style's resources.
  static constexpr int64_t kMaxStyleImageBytes = int64_t{1} << 28;
  // Bound of the pixels of an image of the style's resources (a 2048 x 2048 image, 16 MiB).
  static constexpr int64_t kMaxStyleImagePixels = int64_t{1} << 22;

  ZStyle();
  ZStyle(const ZStyle&) = delete;
  ZStyle& operator=(const ZStyle&) = delete;
  ~ZStyle() override;

  // The process's built-in mask and cursor pixels (not owned); null: none.
  static void SetStdImageData(const ZStdImageData* data) noexcept;
  static const ZStdImageData* StdImageData() noexcept;
  // The colour-scheme presets (not owned); null: none, so a scheme's colours are dropped.
  static void SetColorSchemeSource(ZColorSchemeSource* source) noexcept;

  // --- Resources ---
  // Reads a new library from the stream; on failure the old one stays and the error passes on.
  virtual void LoadResources(ZStream& stream);
  // Takes the library (ownership passes) in place of the old one.
  virtual void SetResources(std::unique_ptr<ZResourceLibrary> library);
  virtual void SaveResources(ZStream& stream);
  // Files "*.zstyle" of the folder, as sorted titles.
  void ListStyleFiles(std::vector<ZString>& titles) override;
  // Throws "Style resources have not been loaded." without a library.
  ZResourceLibrary& GetResources() const;
  bool HasResources() const noexcept { return resources_ != nullptr; }
  bool ResourcesGiven() const noexcept { return resourcesGiven_; }

  // --- Settings (ZStyleColors.cpp) ---
  // The user's settings onto the resource root; a library is loaded first when none is.
  void ApplySettings(const ZXMLItem& settings) override;
  void StoreSettings(ZXMLItem& settings) override;
  bool HasSameSettings(ZXMLItem& settings) override;
  // The five main colours of an item ("MainColor0" to "MainColor4", as on the resource root).
  static void ReadMainColors(const ZXMLItem& item, std::array<uint32_t, 5>& colors);
  // A colour scheme straight into the style: the colours become both the stored and the
  // effective ones (no inversion) until the next Initialize reads the settings again.
  void SetColorScheme(const std::array<uint32_t, 5>& colors, bool invertColors,
                      bool enableUpperCase) noexcept;

  // --- Life ---
  // Builds colours, metrics, standard images and fonts from the resource root
  // (ZStyleInitialize.cpp); loads the built-in "zstyle" first when no library is loaded.
  void Initialize(ZModule* guiContext) override;
  // The form of the style for the window's scale: the style itself at its scale, otherwise a
  // copy made for that scale and kept until the style changes.
  ZStyleInterface& GetStyleForWindow(const ZControl& window) override;
  virtual ZStyle& ForWindow(const ZControl& window);
  // A new style with the same resources and settings, initialised when this one is.
  virtual std::unique_ptr<ZStyle> Clone();
  // The style now serves the module; a form made for another window scale is dropped.
  virtual void Attach(ZModule& module);

  // --- Style services ---
  ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl* control,
                              uint8_t paintState) override;
  ZBitmap* GetStdBitmap(int32_t index, const ZControl* control, uint8_t paintState) override;
  ZFont* GetFont(int32_t index, const ZControl* control, uint8_t paintState) override;
  // The cursor record of index 0 to 15 (others: none).
  virtual ZCursorImage* GetStdCursor(int32_t index);
  uint32_t GetColor(int32_t index, const ZControl* control, uint8_t paintState) override;
  uint32_t GetOverlayColor() override;
  uint32_t AdjustColor(uint32_t color, const ZControl* control, uint8_t paintState) override;
  int32_t GetMetric(int32_t index) override;
  uint8_t GetTextShadowAlpha(const ZControl& control) override;
  uint32_t GetValueButtonColor(ZControl& control) override;
  uint32_t GetValueButtonColor2(ZControl& control) override;
  uint32_t GetBarMeterColor(ZControl& control) override;

  // --- Trackers ---
  // The value button of a tracker or vertical slider, in control pixels; empty without one.
  virtual ZRect GetTrackerRect(const ZControl& control);
  virtual ZRect GetVTrackerRect(const ZControl& control);
  // The fraction of the travel at x (control pixels), not clamped; here across the client
  // rectangle.
  virtual double GetTrackerValueAt(const ZControl& control, int32_t x);

  // --- Geometry ---
  virtual void SetCaptionTop(const ZControl& control, ZRect& rect);
  virtual int32_t AddFrame(const ZControl& control, bool vertical, int32_t length);
  virtual int32_t RemoveFrame(const ZControl& control, bool vertical, int32_t length);
  virtual void GetClientRects(const ZControl& control, ZRect& outer, ZRect& inner);
  virtual bool IsInCaption(const ZControl& control, ZPoint point);
  virtual ZPoint GetFrameOverhang(const ZControl& control);
  ZPoint GetDefaultLayoutBorders(const ZControl& control) override;
  virtual ZPoint GetCollapsedSize(const ZControl& control);
  virtual void ResetWindowHeights(ZControl& window);
  // The control made for a tool button in the caption, or null.
  virtual ZControl* GetCaptionSubControl(ZToolButton& entry);
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  double GetZoom() override { return zoom_; }
  virtual ZPoint GetWindowSize(const ZControl& control, ZPoint clientSize, int32_t selector);
  virtual int32_t AttachDecoration(ZControl& control);
  virtual int32_t HitTestFrame(ZControl& control, ZPoint point);
  // Paints the control's frame and background; true when its content is to be painted. The
  // base style paints none and lets the content paint.
  virtual bool PaintControl(ZControl& control, ZDrawer& drawer);
  virtual void RemoveDecoration(ZControl& control);
  virtual bool IsInverted(const ZControl& control, uint8_t paintState);
  // The caption bar's height; the base style has no caption bar.
  virtual int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowFrame);
  // Borders of a control type (selector 0 outer, 1 inner); the base style has no frames.
  virtual ZPoint GetFrameBorders(int32_t controlType, int32_t selector);

  // --- Toolkit services of the base style ---
  virtual ZPoint GetMinimalBorder(const ZControl& control);
  // Chooses the control's style element and sets its StyleElement flag. The base style has no
  // elements: it clears the flag.
  virtual void PrepareControl(ZControl& control);
  // Sees every event of a control of a window painted with the style before the control does;
  // non-zero consumes it. The base style lets every event pass.
  virtual int32_t OnControlEvent(ZControl& control, ZInputEvent& event);
  int32_t GetControlFontIndex(const ZControl& control) override;
  // Scroll bars: the mouse events and the cursor of a bar, given the arrow length of the
  // element for its orientation. The base style has no elements, so its bars have no arrows.
  virtual void HandleScrollBarMouse(const ZControl& control, ZScrollBarTarget& bar,
                                    const ZInputEvent& event);
  virtual int32_t GetScrollBarCursor(const ZControl& control, const ZScrollBarTarget& bar,
                                     ZPoint point);
  // A splitter bar (kind 1 between rows, 2 between columns) in its rectangle, lit while dragged.
  virtual void PaintSplitterBar(ZControl& control, ZDrawer& drawer, const ZRect& rect,
                                int32_t kind, bool highlighted);
  // A tab's frame (the tab's width, the control's height). The base style fills the selected
  // tab and outlines the others in colour 1.
  virtual void PaintTab(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected);

  // --- Loaders of style images (ZStyleInitialize.cpp) ---
  // The named resource as an image (a transparent 1 x 1 one when the library lacks it), resized
  // by the zoom with scale set unless the zoom lies in [1, 1.5).
  void LoadResourceBitmap(ZBitmap& bitmap, const ZString& resourceName, bool scale);
  // The named "MASK" resource (empty when absent), resized by the zoom with scale set.
  void LoadResourceAlphaMask(ZAlphaMask& mask, const ZString& resourceName, bool scale);

  // --- Scale ---
  // The scale factor of the settings ("Resize").
  double Scale() const noexcept { return resize_; }
  // The scale of the window this form paints (the window system's default until a form for a
  // window is made).
  double WindowScale() const noexcept { return windowScale_; }
  double ZoomX() const noexcept { return zoom_; }
  double ZoomY() const noexcept { return zoom_; }
  bool EnableUpperCase() const noexcept { return enableUpperCase_ != 0; }
  bool InvertColors() const noexcept { return invertColors_ != 0; }
  int32_t ColorScheme() const noexcept { return colorScheme_; }
  ZSize StdMaskSize() const noexcept { return maskSize_; }
  // The main colours after inversion, and as stored.
  const std::array<uint32_t, 5>& MainColors() const noexcept { return mainColors_; }
  const std::array<uint32_t, 5>& StoredMainColors() const noexcept { return storedMainColors_; }
  float StateAlpha(int32_t index) const noexcept { return stateAlphas_[size_t(index & 3)]; }

  // The members, in their fixed order (construction first to last, destruction last first).
  std::array<ZCursorImage, kCursorCount> cursorImages;
  std::array<ZFont, kFontCount> fonts;
  std::array<ZAlphaMask, kStdAlphaMaskCount> stdAlphaMasks;
  std::array<ZBitmap, kStdBitmapCount> stdBitmaps;

 protected:
  // The colour model from the root: steps before the metrics, and after them (ZStyleColors.cpp).
  void ReadColorSettings(ZXMLItem& root);
  void BuildColors(ZXMLItem& root);
  // The state alphas that apply to paintState, multiplied.
  float StateAlphaFactor(uint8_t paintState) const noexcept;
  // The borders of the control's frame: the window borders for a window frame, else its type's.
  ZPoint ControlBorders(const ZControl& control, int32_t selector);
  // The control's size for geometry (a collapsed control's collapsed height).
  static ZPoint GeometrySize(const ZControl& control);

  std::array<uint32_t, kColorCount> colors_{};
  std::array<int32_t, kMetricCount> metrics_{};
  const std::array<std::span<const uint8_t>, 138>* activeMaskSet_ = nullptr;
  ZSize maskSize_{0, 0};
  // Disabled, focused, highlighted, clicked.
  std::array<float, 4> stateAlphas_{1.0f, 1.0f, 1.0f, 1.0f};
  std::unique_ptr<ZResourceLibrary> resources_;
  uint8_t invertColors_ = 0;
  uint8_t enableUpperCase_ = 0;
  std::array<uint32_t, 5> mainColors_{};
  std::array<uint32_t, 5> storedMainColors_{};
  double resize_ = 1.0;
  double zoom_ = 1.0;
  int32_t colorScheme_ = -1;
  bool resourcesGiven_ = false;
  std::array<ZPoint, kControlTypeCount> defaultLayoutBorders_{};
  std::array<uint8_t, kControlTypeCount> textShadowAlphas_{};

 private:
  void LoadDefaultResources();
  void InitializeFonts(ZXMLItem& root);
  void InitializeStdBitmaps(ZXMLItem& root);

  double windowScale_ = 1.0;
  // A form made for one window's scale keeps that scale through later initialisations.
  bool windowForm_ = false;
  bool initialized_ = false;
  // The form for another window scale, made on demand.
  std::unique_ptr<ZStyle> scaledForm_;
};
