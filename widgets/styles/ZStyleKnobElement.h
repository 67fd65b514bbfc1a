#pragma once
// ZStyleKnobElement: how knobs and rotators are drawn: a knob image following the value (film
// strip frames, rotation or an arc), a centre image for values centred on zero, a pointer
// travelling round the knob, an arc, a background, a value button beside the knob and the two
// texts (the name and the value).

#include <cstdint>

#include "core/ZString.h"
#include "draw/ZGeometry.h"
#include "widgets/styles/ZStyleColorization.h"
#include "widgets/styles/ZStyleElement.h"

class ZControl;
class ZDrawer;
class ZStyle;
class ZXMLItem;

// What a knob control supplies to its element when painted or measured.
struct ZStyleKnobInput {
  ZPoint size{0, 0};        // the control's (collapsed) size
  bool hasValue = false;    // a value object is bound
  double value = 0.0;       // its fraction of the range
  double origin = 0.0;      // 0, or 0.5 for values centred on zero
  ZString name;             // the caption
  bool nameUpperCase = false;
  int32_t captionBorder = 0;  // horizontal
  ZString valueText;
  ZRect textRect;
  bool valueTextSized = false;  // the value text is part of the control's size
};

class ZStyleKnobElement {
 public:
  static constexpr double kDefaultBaseAngle = 0.7853981633974483;
  // The least width of a value button before zooming.
  static constexpr int32_t kValueButtonWidth = 60;

  ZStyleKnobElement() = default;
  ZStyleKnobElement(const ZStyleKnobElement&) = delete;
  ZStyleKnobElement& operator=(const ZStyleKnobElement&) = delete;

  // Empties the knob image, centre image, pointer and value button and zeroes their lengths.
  void Reset();
  void Load(ZXMLItem& item, ZStyle& style, bool isRotator);
  void Paint(ZStyle& style, ZDrawer& drawer, const ZControl& control, const ZStyleKnobInput& input,
             uint8_t paintState);
  // Raises width and height to the size of the texts.
  void MeasureTexts(ZDrawer& drawer, const ZStyleKnobInput& input, int32_t& width, int32_t& height) const;
  // One frame of the knob image at its own resolution (the oversampling taken out): a film
  // strip's frames are square, so its width; otherwise the image's height. 0 without an image.
  int32_t FrameSize() const noexcept;

  uint8_t enabled = 0;
  ZStyleElement image;
  ZStyleElement centerImage;
  ZStyleElement pointer;
  ZStyleElement arc;
  ZStyleElement background;
  ZStyleElement valueButton;
  double baseAngle = kDefaultBaseAngle;
  double selectorRatio = 0.5;
  int32_t valueButtonOffsetX = 0;
  int32_t valueButtonOffsetY = 0;
  uint8_t hasCenterImage = 0;
  uint8_t hasArc = 0;
  uint8_t hasBackground = 0;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
  uint8_t enableMultiImage = 0;
  uint8_t centerText = 1;
  uint8_t upperCaseName = 1;
  // Written at paint time; the value-following states point here.
  double value = 0.0;
  double origin = 0.0;
  int32_t fontLabel = 1;
  int32_t fontUnits = 0;
  ZStyleColorization labelColorization;
  ZStyleColorization unitsColorization;
  uint8_t valueAlpha = 255;
  int32_t valueLightness = 0;

 private:
  void Wire(ZStyleElement& element, bool isArc, uint8_t rotate);
  void FitToZoom(ZStyleElement& element, ZStyle& style) const;
  void PaintTexts(ZStyle& style, ZDrawer& drawer, const ZControl& control, const ZStyleKnobInput& input,
                  uint8_t paintState) const;
};
