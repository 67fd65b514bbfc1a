#pragma once
// The abstract style: the style services that a drawer's style services call, and what every
// style carries (its holders' count, the GUI module it was attached to, its name). Styles
// implement it; a drawer holds one without owning it. Each service answers for the painted
// control (null: none) and its paint state (1 enabled, 2 focused, 4 highlighted, 8 checked or
// pressed) where the service depends on them.

#include <atomic>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"

class ZAlphaMask;
class ZBitmap;
class ZControl;
class ZFont;
class ZModule;

class ZStyleInterface : public ZEventLinks {
 public:
  ~ZStyleInterface() override = default;

  virtual ZAlphaMask* GetStdAlphaMask(int32_t index, const ZControl* control,
                                      uint8_t paintState) = 0;
  virtual ZBitmap* GetStdBitmap(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  virtual ZFont* GetFont(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  virtual uint32_t GetColor(int32_t index, const ZControl* control, uint8_t paintState) = 0;
  // The contrast adjustment of color.
  virtual uint32_t AdjustColor(uint32_t color, const ZControl* control, uint8_t paintState) = 0;
  virtual int32_t GetMetric(int32_t index) = 0;
  // A length scaled by the style's horizontal and vertical zoom.
  virtual int32_t ScaleX(int32_t length) = 0;
  virtual int32_t ScaleY(int32_t length) = 0;
  // The font index a control was given, which font index -1 stands for.
  virtual int32_t GetControlFontIndex(const ZControl& control) = 0;

  // [any thread] Holders of the style (the GUI object counts them).
  std::atomic<int32_t> referenceCount{0};
  // The GUI module the style was attached to; not owned.
  ZModule* attachedModule = nullptr;
  ZString name;
};
