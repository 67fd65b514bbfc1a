#include "core/ZColorHSV.h"

#include <algorithm>

uint32_t ColorFromIndex(int32_t index, uint8_t saturation, uint8_t value) {
  const auto hue = static_cast<uint8_t>((static_cast<uint32_t>(std::max(index, 0)) * 47u) ^ 255u);
  return ColorFromHSV(hue, saturation, value);
}
