#pragma once
// The row geometry of the filled disc around a whole-pixel centre: the half width of each row
// and the rim coverage of a pixel, and ZDiscRows, which keeps them for one radius.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Half width of row i of the disc of radius r (0 when the row is empty).
inline int64_t ZDiscHalfWidth(int64_t r, int64_t i) noexcept {
  const double offset = static_cast<double>(static_cast<float>(i < 0 ? -i : i)) - 0.5;
  const float t = static_cast<float>(static_cast<double>(r * r) - offset * offset);
  if (t < 0.0f) return -1;
  return static_cast<int64_t>(std::sqrt(t) + 0.5f);
}

// Coverage of pixel (j, i) of the rim of the disc of radius r: 255 x (r + 1 - distance), limited
// to 0..255, rounded half to even.
inline uint32_t ZDiscRimCoverage(int64_t r, int64_t j, int64_t i) noexcept {
  const float d = std::sqrt(static_cast<float>(j * j + i * i));
  const float c = std::clamp((static_cast<float>(r) - d) + 1.0f, 0.0f, 1.0f);
  return static_cast<uint32_t>(std::nearbyint(c * 255.0f));
}

// The rows of the disc of one radius, kept by a drawer from call to call so that discs of the
// same size compute their square roots once: each row's half width, the rim coverage at its
// ends, and the rim coverage along the top and bottom rows. All of them depend on |row| and
// |column| only. Radii above kMaxRadius are not kept.
class ZDiscRows {
 public:
  static constexpr int32_t kMaxRadius = 64;

  // False, keeping nothing, for a radius outside 1..kMaxRadius.
  bool Prepare(int32_t radius) noexcept {
    if (radius < 1 || radius > kMaxRadius) return false;
    if (radius == radius_) return true;
    const int64_t r = radius;
    for (int64_t i = 0; i <= r; ++i) {
      const int64_t h = ZDiscHalfWidth(r, i);
      halfWidth_[static_cast<size_t>(i)] = static_cast<int32_t>(h);
      endCoverage_[static_cast<size_t>(i)] = h < 0 ? 0u : ZDiscRimCoverage(r, h, i);
      capCoverage_[static_cast<size_t>(i)] = ZDiscRimCoverage(r, i, r);
    }
    radius_ = radius;
    return true;
  }
  int64_t HalfWidth(int64_t i) const noexcept { return halfWidth_[Index(i)]; }
  // The coverage of (+-HalfWidth(i), i).
  uint32_t EndCoverage(int64_t i) const noexcept { return endCoverage_[Index(i)]; }
  // The coverage of (j, +-radius).
  uint32_t CapCoverage(int64_t j) const noexcept { return capCoverage_[Index(j)]; }

 private:
  static size_t Index(int64_t v) noexcept { return static_cast<size_t>(v < 0 ? -v : v); }

  int32_t radius_ = 0;
  std::array<int32_t, kMaxRadius + 1> halfWidth_{};
  std::array<uint32_t, kMaxRadius + 1> endCoverage_{};
  std::array<uint32_t, kMaxRadius + 1> capCoverage_{};
};
