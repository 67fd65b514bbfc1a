#pragma once
// Pixel helpers of the blend tests.

#include <cstdint>

namespace blendtest {

constexpr uint32_t Px(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t Grey(uint32_t a, uint32_t v) { return Px(a, v, v, v); }

}  // namespace blendtest
