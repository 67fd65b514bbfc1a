#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// A shape table of random points held in storage of exactly 8192 points and three guards, so
// AddressSanitizer sees any read outside it, and the reference readings of such a table by the
// grouped and the one-at-a-time index rules.
namespace vectest {

struct ShapeTable {
  // Random points, or (smooth) a random mix of the first two harmonics: a shape whose slope is
  // bounded, so that positions that differ by rounding read values that differ by little.
  explicit ShapeTable(std::mt19937& rng, bool smooth = false) : storage(8195) {
    points = storage.data() + 1;
    std::uniform_real_distribution<float> unit(-1, 1);
    const float a1 = 0.5f * unit(rng), a2 = 0.5f * unit(rng);
    const float p1 = 3.0f * unit(rng), p2 = 3.0f * unit(rng);
    for (int k = 0; k < 8192; ++k) {
      const float w = 6.2831855f * static_cast<float>(k) / 8192.0f;
      points[k] = smooth ? a1 * std::sin(w + p1) + a2 * std::sin(2.0f * w + p2) : unit(rng);
    }
    points[-1] = points[8191];
    points[8192] = points[0];
    points[8193] = points[1];
  }
  std::vector<float> storage;
  float* points;
};

inline int32_t Trunc32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

inline int32_t Wrapped(int32_t k, int32_t offset) {
  return static_cast<int32_t>((static_cast<int64_t>(k) + offset) & 8191);
}

inline float Lerp(float a, float b, float f) { return a + (b - a) * f; }

// Catmull-Rom in the readers' order: ((c3·t + c2)·t + c1)·t + y0.
inline float Cubic(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (2.0f * y1 + ym1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * (3.0f * (y0 - y1) - ym1 + y2);
  return ((c3 * t + c2) * t + c1) * t + y0;
}

inline float ReadLinear(const float* table, float x, bool grouped) {
  if (grouped) {
    const float v = 8192.0f * x;
    const int32_t k = _mm_cvttss_si32(_mm_set_ss(v));
    return Lerp(table[Wrapped(k, 0)], table[Wrapped(k, 1)], v - static_cast<float>(k));
  }
  const double v = 8192.0 * x;
  const int32_t k = Trunc32(v);
  const int32_t idx = ((k % 8192) + 8192) % 8192;
  return Lerp(table[idx], table[idx + 1], static_cast<float>(v - k));
}

inline float ReadCubic(const float* table, float x, bool grouped) {
  if (grouped) {
    const float v = x * 8192.0f;
    const int32_t k = _mm_cvttss_si32(_mm_set_ss(v));
    return Cubic(table[Wrapped(k, -1)], table[Wrapped(k, 0)], table[Wrapped(k, 1)],
                 table[Wrapped(k, 2)], v - static_cast<float>(k));
  }
  const double v = x * 8192.0;
  const int32_t k = Trunc32(v);
  const int32_t idx = ((k % 8192) + 8192) % 8192;
  return Cubic(table[idx - 1], table[idx], table[idx + 1], table[idx + 2],
               static_cast<float>(v - k));
}

// The reading chosen by the cubic flag, element i of a call of n elements.
inline float ReadTable(const float* table, float x, bool cubic, int32_t i, int32_t n) {
  const bool grouped = i < n - n % 4;
  return cubic ? ReadCubic(table, x, grouped) : ReadLinear(table, x, grouped);
}

}  // namespace vectest
