#pragma once

// ZRainbowColorSource: the colours of a graph fill by position along a nine-colour rainbow from
// dark red to violet, for the displays that offer a rainbow fill (spectra, equaliser and filter
// curves, a saturator's graph). A display builds one for a single paint. Every column of the
// fill takes the colour of its position; where the fill needs one colour, it takes the single
// colour (the display's ordinary paint colour).

#include <array>
#include <cstdint>

#include "draw/ZGraphColors.h"

class ZRainbowColorSource final : public ZGraphColors {
 public:
  // Stop 0 at position 0 to stop 8 from position 8/9 up (alpha replaced by the constructor).
  static constexpr std::array<uint32_t, 9> kRainbow = {
      0xFF500000u, 0xFFFF0000u, 0xFFFF7600u, 0xFFFFE600u, 0xFF17B82Fu,
      0xFF02DCF8u, 0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};

  // Every stop at alpha opacity x 255 x rainbowAlpha (limited to 0..255, truncated).
  ZRainbowColorSource(float opacity, float rainbowAlpha, uint32_t singleColor) noexcept;

  // Always: the colour applies to the whole column.
  bool IsSingleColor() const override { return true; }
  // The colour at a position 0..1, between the two stops around it in steps of 1/256.
  uint32_t& GetFirstColor(uint32_t& color, float position) const override;
  // The single colour.
  uint32_t& GetSecondColor(uint32_t& color, float position) const override;
  // Scales the stops' alphas only; the single colour keeps its own.
  void ScaleAlpha(float factor) override;

  std::array<uint32_t, 9> Stops = kRainbow;
  uint32_t SingleColor = 0;
};
