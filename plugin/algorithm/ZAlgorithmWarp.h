#pragma once
// The warp pairs of the shaping nodes: a magnitude is warped before a curve reads it and the
// curve's value is unwarped after. Mode 0 none, 1 square root and square, 2 cube root and cube,
// 3 2^m - 1 and log2(v + 1).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

inline float ZAlgorithmWarp(int32_t mode, float m) {
  switch (mode) {
    case 1:
      return std::sqrt(m);
    case 2:
      return std::cbrt(m);
    case 3:
      return std::exp(m * 0.6931472f) - 1.0f;  // 2^m - 1
    default:
      return m;
  }
}

inline float ZAlgorithmUnwarp(int32_t mode, float v) {
  switch (mode) {
    case 1:
      return v * v;
    case 2:
      return v * v * v;
    case 3:
      // log2(v + 1); values at or below -1 have no logarithm and give the lowest finite one.
      return std::log(std::max(v + 1.0f, std::numeric_limits<float>::min())) * 1.442695f;
    default:
      return v;
  }
}
