#pragma once
// Colour functions on 0xAARRGGBB colours: text form, 8-bit and float HSV, recolouring, and the
// display colours of module categories. The HSV functions never touch the alpha byte.

#include <array>
#include <cstdint>

#include "core/ZString.h"
#include "draw/ZColorPixel.h"

class ZColor {
 public:
  // What categories without a colour of their own get; callers that accept a category name or
  // a colour text parse the text when they see it.
  static constexpr uint32_t kDefaultCategoryColor = 0xFF4F6C7Fu;

  // Eight upper-case hexadecimal digits RRGGBBAA.
  static ZString ToHexString(uint32_t color);
  // Leading hexadecimal digits; a text of exactly eight units reads RRGGBBAA, any other RRGGBB
  // with alpha 255. A text without leading digits reads as 0.
  static uint32_t FromHexString(const ZString& text);

  // Hue (256 steps: red 0, green 85, blue 170), saturation and value, in integers.
  static void ToHSV(uint32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept;
  // Replaces the colour's R, G and B.
  static void FromHSV(uint32_t& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept;
  // hue in [0, 1), saturation and value in [0, 1]; a hue outside [0, 1) leaves the colour.
  static void FromHSVFloat(uint32_t& color, float hue, float saturation, float value) noexcept;
  // The opaque colour of a numbered item: hue 255 - 47 index (modulo 256, negative indices as 0).
  static uint32_t FromIndex(int32_t index, uint8_t saturation, uint8_t value) noexcept;

  // Recolours pixel with the tint's hue: the saturation scaled by the tint's (or the tint's own
  // with keepTintSaturation), the value the pixel's or, with shiftBrightness, moved by the
  // tint's value through algorithm (ZColorizeAlgorithm); mixed by the tint's alpha. The tint's
  // R, G and B are left holding the new colour. The pixel's alpha stays.
  static void Colorize(uint32_t& pixel, uint32_t& tint, bool keepTintSaturation,
                       bool shiftBrightness, int32_t algorithm) noexcept;
  // A tint taken apart once for recolouring many pixels (detail::PixelTinted).
  static ZColorTint PrepareTint(uint32_t tint) noexcept;
  // Mixes the tint's R, G and B into the pixel by the tint's alpha: 255 replaces them, 0 leaves
  // them, else (pixel (255 - a) + tint a) >> 8. The pixel's alpha stays.
  static void MixTint(uint32_t& pixel, uint32_t tint) noexcept;

  // The display colour of a module category: exact names first (case and accents ignored), then
  // words contained (ASCII case ignored), else kDefaultCategoryColor.
  static uint32_t FromCategoryName(const ZString& name);
};

// The colours of the equaliser band points, by band index (hue, saturation 255, value).
extern const std::array<uint32_t, 10> BandColorTable;
