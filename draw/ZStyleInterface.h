#pragma once
// The style services that a drawer's style services call. Styles implement it; a drawer holds
// one without owning it. Each answers for the painted control (null: none) and its paint state
// (1 enabled, 2 focused, 4 highlighted, 8 checked or pressed) where the service depends on them.

#include <cstdint>

class ZAlphaMask;
class ZBitmap;
class ZControl;
class ZFont;

class ZStyleInterface {
 public:
  virtual ~ZStyleInterface() = default;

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
};
