#pragma once
// Reading the delay rings of the feedback and comb nodes: float rings whose length is a power
// of two, read at a real position behind the write position.

#include <cmath>
#include <cstdint>

namespace detail {

struct ZRingPoint {
  int32_t index;  // floor of the position, within the ring
  float fraction;
};

// position may lie up to one ring length below 0.
inline ZRingPoint ZRingLocate(double position, int32_t length) noexcept {
  if (position < 0.0) position += length;
  const double whole = std::floor(position);
  return {static_cast<int32_t>(whole) & (length - 1), static_cast<float>(position - whole)};
}

// The Catmull-Rom cubic through the values at index - 1 … index + 2.
inline float ZRingReadCubic(const float* ring, int32_t length, ZRingPoint at) noexcept {
  const int32_t mask = length - 1;
  const float ym = ring[(at.index - 1) & mask];
  const float y0 = ring[at.index];
  const float y1 = ring[(at.index + 1) & mask];
  const float y2 = ring[(at.index + 2) & mask];
  const float t = at.fraction;
  return y0 +
         t * (0.5f * (y1 - ym) +
              t * (2.0f * y1 + ym + 0.5f * (-5.0f * y0 - y2 + t * (y2 - ym + 3.0f * (y0 - y1)))));
}

inline float ZRingReadLinear(const float* ring, int32_t length, ZRingPoint at) noexcept {
  const float y0 = ring[at.index];
  const float y1 = ring[(at.index + 1) & (length - 1)];
  return y0 + at.fraction * (y1 - y0);
}

// The smallest power of two above n, at least 1 and at most 2^30.
inline int32_t ZRingLengthAbove(int64_t n) noexcept {
  int32_t length = 1;
  while (length <= n && length < (1 << 30)) length <<= 1;
  return length;
}

}  // namespace detail
