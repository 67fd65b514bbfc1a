#pragma once
// ZTexturedStyle: the style whose whole look comes from a style file, a resource library whose
// root item is the style description and whose other resources are its images. It finds and
// loads the file named by the style settings (falling back to "Neon", then to the first style
// file of the folder), stores and compares those settings, and keeps one zoomed copy of itself
// per window scale factor met, until the description is read again.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleDescription.h"

class ZCaptionDecoration;
class ZToolButton;

// What a style says of itself.
struct ZStyleInfo {
  int32_t reserved = 0;
  uint8_t version = 1;
  ZString className;
  ZString description;
  ZString author;
};

class ZTexturedStyle : public ZStyle {
 public:
  // Scale factors this close are one factor.
  static constexpr double kSameScale = 1e-10;

  ZTexturedStyle() = default;
  ~ZTexturedStyle() override;

  ZStyleInfo& GetInfo(ZStyleInfo& info) const;
  // Loads the style file the settings name ("Style"): a name that is absent, unusable as a file
  // name, or whose file is missing or fails to load falls back to "Neon", then to the first
  // "*.zstyle" and then the first "*.zrf" of the style folder; with none, "No styles are
  // available. Please reinstall the software.". Then applies the settings. Does nothing when
  // the library was handed over with SetResources.
  void ApplySettings(const ZXMLItem& settings) override;
  // The base's settings, with "Style" the name of the file loaded.
  void StoreSettings(ZXMLItem& settings) override;
  // False when "Style" names another style (case and accents ignored), else the base's answer.
  bool HasSameSettings(ZXMLItem& settings) override;
  std::unique_ptr<ZStyleInterface> CreateInstance() override;
  std::unique_ptr<ZStyle> Clone() override;
  // Drops the window-scale copies, takes the window system's base scale factor as its own,
  // builds the base style and reads the description. The description is read aside: when a
  // section fails, its exception passes on and the style keeps the elements it had.
  void Initialize(ZModule* guiContext) override;
  // This style for a window at its own scale factor, else the copy zoomed for the window's
  // factor, made on first use; this style when a copy cannot be made.
  ZStyle& ForWindow(const ZControl& window) override;
  // The colour settings window for this style (ZColorSettingsPanel), under the parent's GUI
  // root; the caller shows it modally and deletes it.
  ZControl* CreateSettingsPanel(ZControl& parent) override;

  // The background and frame of the control's type (ZTexturedStyleControls.cpp); false only
  // when a tracker or progress bar drew no pointer.
  bool PaintControl(ZControl& control, ZDrawer& drawer) override;
  // From the element that paints the control's type in its state; a type without one copies
  // its parent's flag.
  void UpdateInversion(ZControl& control, uint8_t paintState) override;
  void MeasureKnobTexts(ZControl& control, int32_t& width, int32_t& height) override;
  // The base rectangles (a tracker's value button instead, when it shows one; a knob's image
  // band, right of the image with a value button), moved by the type's content offset and,
  // while a button is pressed, by its content move.
  void GetClientRects(const ZControl& control, ZRect& outer, ZRect& inner) override;
  // A knob holds its image's frame, beside its client with a value button; other types take
  // the base size.
  ZPoint GetWindowSize(const ZControl& control, ZPoint clientSize, int32_t selector) override;
  ZRect GetTrackerRect(const ZControl& control) override;
  ZRect GetVTrackerRect(const ZControl& control) override;
  double GetTrackerValueAt(const ZControl& control, int32_t x) override;

  // Caption geometry (ZTexturedStyleCaption.cpp). The caption element of a window-like control
  // type (window, panel, control, display, editor, edit, menu) and caption type 1 to 3; null for
  // any other.
  ZStyleCaptionElement* GetCaptionElement(int32_t controlType, int32_t captionType) noexcept;
  // The element's caption height, plus its top border without a window frame; 0 without one.
  int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowFrame) override;
  // Width 0; the caption height (plus the inner y border unless the background lies under the
  // caption), or twice the inner y border without a caption element.
  ZPoint GetCollapsedSize(const ZControl& control) override;
  // The type's frame border pair from its type record, the same for both selectors; none for
  // an unknown type.
  ZPoint GetFrameBorders(int32_t controlType, int32_t selector) override;
  // The caption bar (ZCaptionBar.h): made on the first attach with a caption element, then
  // brought up to date on every attach; 1 without a caption element, creating nothing.
  int32_t AttachDecoration(ZControl& control) override;
  void RemoveDecoration(ZControl& control) override;
  // The frame button made for a tool button, or null.
  ZControl* GetCaptionSubControl(ZToolButton& entry) override;
  // Hides the bar without a caption type or element; else places it, lays out its title area
  // and buttons (the tool buttons by order, then Collapse, Minimize, Maximize, Close) and shows
  // it.
  int32_t UpdateCaptionBar(ZCaptionDecoration& decoration, ZControl& control);
  // The caption text into the bar's title area: the caption font and colour; a text narrower
  // than the area centred when the element says so. Nothing thrown escapes.
  void PaintCaption(ZControl& control, ZDrawer& drawer);
  // A double click on the bar: collapses a collapsable control, else toggles a maximizable
  // top-level window (without Ctrl), else restores a top-level window and fits it to its
  // content.
  static void OnCaptionDoubleClick(ZControl& control, uint8_t modifiers);

  // Painting services of the controls (ZTexturedStylePaint.cpp). Scroll bars take the arrow
  // length of their orientation's element.
  void HandleScrollBarMouse(const ZControl& control, ZScrollBarTarget& bar, const ZInputEvent& event) override;
  int32_t GetScrollBarCursor(const ZControl& control, const ZScrollBarTarget& bar, ZPoint point) override;
  void PaintTab(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected) override {
    PaintTabItem(control, drawer, rect, selected);
  }
  // The splitter's bars take the "splitter" section's images, lit while dragged.
  void PaintSplitterBar(ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t kind,
                        bool highlighted) override {
    PaintSplitter(control, drawer, rect, kind, highlighted);
  }
  // State 0 unchecked, 1 and 3 checked, 2 undetermined; centred in rect.
  void PaintCheckIcon(const ZControl& control, ZDrawer& drawer, int32_t state, const ZRect& rect);
  // itemFlags: 4 the item is enabled, 8 selected. Sets the control's inverted-paint flag even
  // when it paints nothing.
  void PaintListItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t itemFlags,
                     bool withBackground);
  void PaintTabItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected);
  void PaintMenuBarItem(ZControl& control, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled);
  void PaintTreeExpander(const ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t centreX,
                         int32_t centreY, bool expanded);
  void PaintTreeLine(const ZControl& control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Orientation 2 is vertical.
  void PaintSplitter(const ZControl& control, ZDrawer& drawer, const ZRect& rect, int32_t orientation,
                     bool dragging);

  double ScaleFactor() const noexcept { return scaleFactor_; }
  int32_t CopyCount() const noexcept { return static_cast<int32_t>(copies_.size()); }
  const ZXMLItem& Settings() const noexcept { return settings_; }

  // What the description gave; empty records before the first read.
  ZStyleDescription& Description() noexcept { return *description_; }

 private:
  // Paints the chosen state of an item element and takes the control's inversion from it.
  void PaintItemState(ZControl& control, ZDrawer& drawer, ZStyleElement& element, const ZRect& rect,
                      uint8_t paintState);
  // The control's inversion from the element's state for its own paint state.
  void TakeInversion(ZControl& control, ZStyleElement& element);
  // The knob or rotator record of the control's background context.
  ZStyleKnobElement& KnobRecord(const ZControl& control);
  // A knob's image frame size and its frame borders, all scaled, and whether a value button
  // stands beside the image.
  struct KnobBand {
    int32_t s = 0, sx = 0, sy = 0;
    bool valueButton = false;
  };
  KnobBand KnobBandOf(const ZControl& control);
  ZStyleTrackerElement* TrackerRecord(int32_t controlType) noexcept;
  ZStyleKnobInput KnobInput(ZControl& control, ZDrawer& drawer);
  // The resize corner of a resizable top-level window.
  void PaintResizeCorner(const ZControl& control, ZDrawer& drawer);
  void PaintCheckBox(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state);
  // The painter's result: true when no pointer was drawn.
  bool PaintTracker(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state);
  void PaintKnob(ZControl& control, ZDrawer& drawer, uint8_t state);
  void PaintScrollBar(ZControl& control, ZDrawer& drawer, const ZRect& rect, uint8_t state);
  // The tree line colour: the control's text colour, or black or white against it.
  uint32_t TreeLineColor(const ZControl& control);

  // Opens the file and loads its library.
  void LoadStyleFile(const ZString& path);
  // Loads the named style file of the folder; false when there is no such file or it fails.
  bool TryNamedStyle(const ZString& styleFolder, const ZString& styleName);
  // The first file of the folder with the extension; empty when there is none.
  static ZString FirstStyleFile(const ZString& styleFolder, const char* extension);
  // The copy for scale factor s, made and initialised; throws on failure.
  std::unique_ptr<ZTexturedStyle> MakeCopy(double s);
  // A new style with this one's folder and context, over a copy of the handed-over library or
  // loaded from the settings.
  std::unique_ptr<ZTexturedStyle> NewSibling();
  // An independent copy of the library.
  std::unique_ptr<ZResourceLibrary> CopyResources() const;

  double scaleFactor_ = 1.0;
  bool initialized_ = false;
  ZXMLItem settings_;
  std::vector<std::unique_ptr<ZTexturedStyle>> copies_;
  std::unique_ptr<ZStyleDescription> description_ = std::make_unique<ZStyleDescription>();
};
