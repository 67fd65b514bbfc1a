#pragma once
// The abstract style: the style services that a drawer's style services call, the settings and
// life operations every style answers, and what every style carries (its holders' count, the GUI
// context it was initialised for, its name and an explicit style folder). Styles implement it;
// a drawer holds one without owning it. Each service answers for the painted control (null:
// none) and its paint state (1 enabled, 2 focused, 4 highlighted, 8 checked or pressed) where
// the service depends on them.
//
// The operations that need the toolkit's control, cursor and event types (frame and caption
// geometry, decorations, cursors, the element painters) are declared by the base style, ZStyle,
// which is the layer that knows those types.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "draw/ZGeometry.h"

class ZAlphaMask;
class ZBitmap;
class ZControl;
class ZFont;
class ZModule;
class ZStyleInterface;
class ZXMLItem;

class ZStyleInterface : public ZEventLinks {
 public:
  ~ZStyleInterface() override = default;

  // The style for a window: the style itself unless a style keeps copies per window scale.
  virtual ZStyleInterface& GetStyleForWindow(const ZControl& window);
  // The explicit folder when set, else the global data folder "ZStyles".
  virtual ZString GetFolder();
  // Titles of the style files of the folder; the interface lists none.
  virtual void ListStyleFiles(std::vector<ZString>& titles);
  virtual void ApplySettings(const ZXMLItem& settings);
  virtual void StoreSettings(ZXMLItem& settings);
  virtual bool HasSameSettings(ZXMLItem& settings);
  // A new style of the same kind; "Service "Clone style" is not implemented." unless a style
  // can be cloned.
  virtual std::unique_ptr<ZStyleInterface> CreateInstance();
  // Records the GUI context.
  virtual void Initialize(ZModule* guiContext);
  // The style's own settings panel; none.
  virtual ZControl* CreateSettingsPanel(ZControl& parent);

  virtual ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl* control,
                                      uint8_t paintState) = 0;
  virtual ZBitmap* GetStdBitmap(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  virtual ZFont* GetFont(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  virtual uint32_t GetColor(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  // The colour laid over a disabled or blocked window; transparent.
  virtual uint32_t GetOverlayColor();
  // The contrast adjustment of color; the interface leaves it unchanged.
  virtual uint32_t AdjustColor(uint32_t color, const ZControl* control, uint8_t paintState);
  virtual int32_t GetMetric(int32_t index) = 0;
  virtual uint8_t GetTextShadowAlpha(const ZControl& control);
  virtual ZPoint GetDefaultLayoutBorders(const ZControl& control);
  // A length scaled by the style's horizontal and vertical zoom; the interface has no zoom.
  virtual int32_t ScaleX(int32_t length);
  virtual int32_t ScaleY(int32_t length);
  virtual double GetZoom();
  virtual void UpdateInversion(ZControl& control, uint8_t paintState);
  // Kept in its place among the operations; no style gives it behaviour.
  virtual void Reserved();
  // The width and height beside a knob that its texts need; 0 and 0 here.
  virtual void MeasureKnobTexts(ZControl& control, int32_t& width, int32_t& height);
  virtual uint32_t GetValueButtonColor(ZControl& control);
  virtual uint32_t GetValueButtonColor2(ZControl& control);
  virtual uint32_t GetBarMeterColor(ZControl& control);
  // The font index a control was given, which font index -1 stands for.
  virtual int32_t GetControlFontIndex(const ZControl& control) = 0;

  // [any thread] Holders of the style (the GUI object counts them).
  std::atomic<int32_t> referenceCount{0};
  // The GUI context given to Initialize (the GUI module); not owned.
  ZModule* attachedModule = nullptr;
  // An explicit style folder; empty: none.
  ZString folder;
  ZString name;
};
