#include "views/graph/ZRainbowColorSource.h"

#include <algorithm>
#include <cmath>

#include "draw/ZStretchMap.h"

namespace {

uint32_t WithClampedAlpha(uint32_t color, float alpha) noexcept {
  const float limited = std::min(std::max(alpha, 0.0f), 255.0f);
  // A NaN alpha fails both comparisons: it becomes 0.
  const auto a = limited >= 0.0f ? static_cast<uint32_t>(limited) : 0u;
  return (color & 0x00FFFFFFu) | (a << 24);
}

}  // namespace

ZRainbowColorSource::ZRainbowColorSource(float opacity, float rainbowAlpha,
                                         uint32_t singleColor) noexcept
    : SingleColor(singleColor) {
  for (uint32_t& stop : Stops) stop = WithClampedAlpha(stop, opacity * 255.0f * rainbowAlpha);
}

uint32_t& ZRainbowColorSource::GetFirstColor(uint32_t& color, float position) const {
  // Nine steps across the range: the last ninth shows the last stop.
  double a = std::min(static_cast<double>(position) * 9.0, 8.0);
  if (!(a > 0.0)) a = 0.0;
  const int32_t i = std::min(static_cast<int32_t>(a), 7);
  const auto f = static_cast<uint32_t>(std::nearbyint(static_cast<float>(a - i) * 255.0f));
  return color = ZMixBytes(Stops[static_cast<size_t>(i)], Stops[static_cast<size_t>(i) + 1], f);
}

uint32_t& ZRainbowColorSource::GetSecondColor(uint32_t& color, float) const {
  return color = SingleColor;
}

void ZRainbowColorSource::ScaleAlpha(float factor) {
  for (uint32_t& stop : Stops) stop = WithClampedAlpha(stop, static_cast<float>(stop >> 24) * factor);
}
