#include "draw/ZGraphColors.h"

#include <algorithm>

namespace {

uint32_t ScaledAlpha(uint32_t color, float factor) noexcept {
  const float alpha = std::clamp(static_cast<float>(color >> 24) * factor, 0.0f, 255.0f);
  // A NaN factor fails both comparisons of the clamp: it leaves the alpha 0.
  const uint32_t a = alpha >= 0.0f ? static_cast<uint32_t>(alpha) : 0u;
  return (color & 0x00FFFFFFu) | (a << 24);
}

}  // namespace

bool ZGraphColors::IsSingleColor() const { return first_ == second_; }

uint32_t& ZGraphColors::GetFirstColor(uint32_t& color, float) const { return color = first_; }

uint32_t& ZGraphColors::GetSecondColor(uint32_t& color, float) const { return color = second_; }

void ZGraphColors::ScaleAlpha(float factor) {
  first_ = ScaledAlpha(first_, factor);
  second_ = ScaledAlpha(second_, factor);
}
