#pragma once
// ZStyleColorization: how strongly the style's five main colours and a painted control's
// colorize colour tint an element's images and drawing colours, and how the tint treats
// saturation and brightness. Read from a description item's attribute family
// ("changecolortomain0".."4", "changerectcolortomain0".."4", "changecolorbycolorize",
// "changerectcolorbycolorize", "saturation", "colorizewithsaturation2", "brightness",
// "colorizationalgorithm"), every name behind an optional prefix.

#include <array>
#include <cstdint>

#include "core/ZString.h"

class ZStyle;
class ZXMLItem;

struct ZStyleColorization {
  // Weights 0-255 of main colours 0 to 4: set 0 for images and the fill colour, set 1 for the
  // rectangle (outline) colour.
  std::array<uint8_t, 5> mainWeights{};
  std::array<uint8_t, 5> rectMainWeights{};
  // Weights of the control's colorize colour (low 8 bits); 0 or less: none.
  int32_t colorizeWeight = 0;
  int32_t rectColorizeWeight = 0;
  // Flags: main-colour tints take the tint's saturation; control-colour tints do; tints move the
  // brightness by the algorithm (ZColorizeAlgorithm).
  uint8_t saturation = 1;
  uint8_t colorizeSaturation = 1;
  uint8_t brightness = 1;
  int32_t algorithm = 0;

  // Fills the record from item's attributes named prefix + base name; missing ones take
  // defaults' values, except the two control-colour weights, which then come from the largest
  // main weight of colours 0 to 3 of their set.
  void Load(const ZXMLItem& item, const ZString& prefix, const ZStyleColorization& defaults);
  // color tinted in turn by main colours 0 to 4 with the weights of set (0 or 1).
  uint32_t ApplyMainColors(uint32_t color, int32_t set, const ZStyle& style) const;
  // color tinted by a control's colorize colour at weight (low 8 bits) times its alpha;
  // unchanged for a weight of 0 or less or a transparent colour.
  uint32_t ApplyControlColor(uint32_t color, uint32_t controlColor, int32_t weight) const;
};
