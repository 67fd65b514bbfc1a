#pragma once
// ZSkinTextStyle: the text look of a skin control (font, spacing, colour, alignment, disabled
// alpha) read from its GUI-description element and an optional shared font template, the font
// it selects for the control's scale, and the rules that turn a value text into what is shown.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "draw/ZFont.h"
#include "draw/ZGeometry.h"

class ZDrawer;
class ZXMLItem;

class ZSkinTextStyle {
 public:
  // Alignment flags of ZDrawer::AlignedTextOut: left, centred or right, always vertically centred.
  static constexpr int32_t kAlignLeft = 8;
  static constexpr int32_t kAlignCenter = 9;
  static constexpr int32_t kAlignRight = 10;
  static constexpr uint8_t kDefaultDisabledAlpha = 30;

  ZSkinTextStyle();
  ZSkinTextStyle(const ZSkinTextStyle&) = delete;
  ZSkinTextStyle& operator=(const ZSkinTextStyle&) = delete;
  ~ZSkinTextStyle() { font_.Clear(); }

  void Load(const ZXMLItem& node);
  // "disabledalpha" of the parent element (30 without one), overridden by the node's own.
  static uint8_t LoadDisabledAlpha(const ZXMLItem& node);
  // Selects the font when none is loaded or the scale moved; the spacings follow every call.
  void ApplyScale(double sx, double sy);
  ZString TransformText(const ZString& text) const;
  // The text as given, in the font for the scale, aligned in rect moved by the scaled font
  // shift, in the colour (its alpha scaled by the disabled alpha while not enabled).
  void Draw(ZDrawer& drawer, const ZRect& rect, const ZString& text, ZDoublePoint scale,
            bool enabled);
  // The text in the style's font and alignment, in rect of the drawer's own coordinates.
  void TextOut(ZDrawer& drawer, const ZRect& rect, const ZString& text, uint32_t textColor);

  static void ToUpperAscii(ZString& text);
  // Every occurrence of each character of the set replaced by the replacement; the count.
  static int32_t ReplaceCharacters(ZString& text, const ZString& characters,
                                   const ZString& replacement);

  ZFont& Font() noexcept { return font_; }

  bool spaceIsNewline = false;
  bool upperCase = false;
  bool removeUnits = false;
  bool removeDecimals = false;
  ZString spaceChars;
  ZString faceName;
  double fontHeight = 20.0;
  double fontWidth = 0.0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  double charSpacing = 0.0;
  int32_t verticalShift = 0;
  int32_t verticalSpace = 0;
  uint32_t color = 0xFF000000u;
  int32_t alignment = kAlignCenter;
  ZPoint fontShift;
  uint8_t disabledAlpha = kDefaultDisabledAlpha;
  ZDoublePoint appliedScale;

 private:
  ZFont font_;
};
