// Sampling a bitmap at fractional positions, and the stretch, rotate, halve and resample
// operations built on it.

#include <algorithm>
#include <cmath>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZRotatedBltMode.h"
#include "draw/blend/ZStretchBltMode.h"

namespace {

inline float Cubic(float p0, float p1, float p2, float p3, float t) noexcept {
  return ((((p3 - p0 + 3.0f * (p1 - p2)) * t + (-5.0f * p1 - p3)) * 0.5f + 2.0f * p2 + p0) * t +
          0.5f * (p2 - p0)) *
             t +
         p1;
}

// A position that is not a number samples as 0 rather than reaching the integer conversion.
inline float ClampChannel(float v) noexcept {
  if (!(v > 0.0f)) return 0.0f;
  if (v >= 255.0f) return 255.0f;
  return std::trunc(v);
}

inline float Fraction(float v) noexcept { return std::clamp(v - std::trunc(v), 0.0f, 1.0f); }

}  // namespace

void ZBitmap::GetPixelBilinear(uint32_t& out, float x, float y) const noexcept {
  const int32_t bx = ZBilinearBase(x, width_);
  const int32_t by = ZBilinearBase(y, height_);
  const uint32_t fx = ZWeightByte(x - static_cast<float>(bx));
  const uint32_t fy = ZWeightByte(y - static_cast<float>(by));
  const uint32_t* row = pixels_ + bx + int64_t{by} * width_;
  const auto across = [&](const uint32_t* p) {
    return width_ >= 2 ? ZMixBytes(p[0], p[1], fx) : p[0];
  };
  const uint32_t top = across(row);
  out = height_ >= 2 ? ZMixBytes(top, across(row + width_), fy) : top;
}

void ZBitmap::GetPixelCubic(uint32_t& out, float x, float y) const noexcept {
  const int32_t xi = ZFloatToInt(x);
  const int32_t yi = ZFloatToInt(y);
  int64_t columns[4];
  const uint32_t* rows[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = std::clamp<int64_t>(int64_t{xi} + k - 1, 0, width_ - 1);
    rows[k] = pixels_ + std::clamp<int64_t>(int64_t{yi} + k - 1, 0, height_ - 1) * width_;
  }
  const float tx = Fraction(x);
  const float ty = Fraction(y);
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float across[4];
    for (int32_t r = 0; r < 4; ++r) {
      float p[4];
      for (int32_t k = 0; k < 4; ++k)
        p[k] = static_cast<float>((rows[r][columns[k]] >> shift) & 255u);
      across[r] = ClampChannel(Cubic(p[0], p[1], p[2], p[3], tx));
    }
    const float v = ClampChannel(Cubic(across[0], across[1], across[2], across[3], ty));
    result |= static_cast<uint32_t>(v) << shift;
  }
  out = result;
}

void ZBitmap::StretchFrom(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                          float sy2, uint32_t color, int32_t mode) {
  if (mode < 0 || mode > 2) return;
  StretchBltMode(dst, src, sx1, sy1, sx2, sy2, mode, ZBlend::ZSourceCopy{color >> 24});
}

void ZBitmap::DrawRotatedFrom(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                              float sy2, float angle, uint32_t color) {
  RotatedBltMode(dst, src, sx1, sy1, sx2, sy2, angle, ZBlend::ZSourceCopy{color >> 24});
}

void ZBitmap::ResampleFrom(const ZBitmap& src, ZSize size, int32_t mode) {
  ZBitmap out;
  if (size == src.Size()) {
    out.Recreate(src);
  } else {
    if (size.width > src.width_ && mode < 2) mode = 1;
    if (size == ZSize{src.width_ / 2, src.height_ / 2}) {
      out.HalveFrom(src);
    } else {
      out.SetSize(size);
      ZRect all{0, 0, size.width - 1, size.height - 1};
      out.StretchFrom(all, src, 0.0f, 0.0f, static_cast<float>(src.width_ - 1),
                      static_cast<float>(src.height_ - 1), 0xFFFFFFFFu, mode);
    }
  }
  TakeStorage(out);
}

void ZBitmap::Resample(ZSize size, int32_t mode) {
  if (size == Size()) return;
  ResampleFrom(*this, size, mode);
}
