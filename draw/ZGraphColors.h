#pragma once
// ZGraphColors: the two colours of an analysis display's graph area (0xAARRGGBB each). The
// position argument of the two getters lets a display shade along its graph; this base ignores
// it. The software drawer fills a graph with the second colour alone.

#include <cstdint>

class ZGraphColors {
 public:
  ZGraphColors() = default;
  ZGraphColors(uint32_t first, uint32_t second) noexcept : first_(first), second_(second) {}
  virtual ~ZGraphColors() = default;

  virtual bool IsSingleColor() const;
  // Each writes its colour to color and returns it.
  virtual uint32_t& GetFirstColor(uint32_t& color, float position) const;
  virtual uint32_t& GetSecondColor(uint32_t& color, float position) const;
  // Multiplies both alpha bytes by factor, limited to 0..255 and truncated.
  virtual void ScaleAlpha(float factor);

 protected:
  uint32_t first_ = 0;
  uint32_t second_ = 0;
};
