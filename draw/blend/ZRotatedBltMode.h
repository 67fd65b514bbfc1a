#pragma once
// The rotated transfer loop of every blend mode (see ZBitmap::RotatedBltMode).

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendRows.h"

namespace ZBlend::detail {

// The inside test of the rotated loop on the source rectangle cut to the source bitmap, with
// the slack that allows the rounding of the mapping, and the clamp onto that rectangle of a
// position that passes it.
struct RotatedBounds {
  float left, right, top, bottom, slack;
  float loX = left - slack, hiX = right + slack, loY = top - slack, hiY = bottom + slack;

  bool Inside(float px, float py) const noexcept {
    return px >= loX && px <= hiX && py >= loY && py <= hiY;
  }
  float X(float px) const noexcept { return std::clamp(px, left, right); }
  float Y(float py) const noexcept { return std::clamp(py, top, bottom); }
};

// For each pixel i of a row, with position (across[i] - vs, vc + down[i]): inside[i] and, for
// those inside, the bilinear sample of a source of at least 2 x 2 pixels.
inline void SampleRotatedRow(const float* across, const float* down, int32_t count, float vs,
                             float vc, const RotatedBounds& b, const uint32_t* pixels,
                             int32_t width, int32_t height, int32_t* inside,
                             uint32_t* samples) noexcept {
  int32_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time up to the sample, with the scalar path's arithmetic lane by lane.
  const __m128 vsv = _mm_set1_ps(vs), vcv = _mm_set1_ps(vc);
  const __m128 loX = _mm_set1_ps(b.loX), hiX = _mm_set1_ps(b.hiX);
  const __m128 loY = _mm_set1_ps(b.loY), hiY = _mm_set1_ps(b.hiY);
  const __m128 left = _mm_set1_ps(b.left), right = _mm_set1_ps(b.right);
  const __m128 top = _mm_set1_ps(b.top), bottom = _mm_set1_ps(b.bottom);
  const __m128i lastX = _mm_set1_epi32(width - 2), lastY = _mm_set1_epi32(height - 2);
  const auto atMost = [](__m128i v, __m128i limit) {
    const __m128i over = _mm_cmpgt_epi32(v, limit);
    return _mm_or_si128(_mm_and_si128(over, limit), _mm_andnot_si128(over, v));
  };
  // ZMixWeights16 of round(255 x fraction).
  const auto weights = [](__m128 fraction) {
    const __m128i w = _mm_cvtps_epi32(_mm_mul_ps(fraction, _mm_set1_ps(255.0f)));
    const __m128i a = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(255), w),
                                    _mm_cmpeq_epi32(w, _mm_setzero_si128()));
    const __m128i c = _mm_sub_epi32(w, _mm_cmpeq_epi32(w, _mm_set1_epi32(255)));
    return _mm_or_si128(a, _mm_slli_epi32(c, 16));
  };
  for (; i + 4 <= count; i += 4) {
    const __m128 px = _mm_sub_ps(_mm_loadu_ps(across + i), vsv);
    const __m128 py = _mm_add_ps(vcv, _mm_loadu_ps(down + i));
    const int mask = _mm_movemask_ps(
        _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(px, loX), _mm_cmple_ps(px, hiX)),
                   _mm_and_ps(_mm_cmpge_ps(py, loY), _mm_cmple_ps(py, hiY))));
    for (int k = 0; k < 4; ++k) inside[i + k] = (mask >> k) & 1;
    if (mask == 0) continue;
    const __m128 sx = _mm_min_ps(_mm_max_ps(px, left), right);
    const __m128 sy = _mm_min_ps(_mm_max_ps(py, top), bottom);
    const __m128i bx = atMost(_mm_cvttps_epi32(sx), lastX);
    const __m128i by = atMost(_mm_cvttps_epi32(sy), lastY);
    alignas(16) int32_t column[4], row[4];
    alignas(16) uint32_t wx[4], wy[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(column), bx);
    _mm_store_si128(reinterpret_cast<__m128i*>(row), by);
    _mm_store_si128(reinterpret_cast<__m128i*>(wx), weights(_mm_sub_ps(sx, _mm_cvtepi32_ps(bx))));
    _mm_store_si128(reinterpret_cast<__m128i*>(wy), weights(_mm_sub_ps(sy, _mm_cvtepi32_ps(by))));
    for (int k = 0; k < 4; ++k)
      if ((mask >> k) & 1)
        samples[i + k] =
            ZMixBlock(pixels + column[k] + int64_t{row[k]} * width, width, wx[k], wy[k]);
  }
#endif
  for (; i < count; ++i) {
    const float px = across[i] - vs;
    const float py = vc + down[i];
    inside[i] = b.Inside(px, py);
    if (inside[i]) samples[i] = ZBilinearSample(pixels, width, height, b.X(px), b.Y(py));
  }
}

}  // namespace ZBlend::detail

template <class PixelOp>
void ZBitmap::RotatedBltMode(ZRect& dst, const ZBitmap& src, float sx1, float sy1, float sx2,
                             float sy2, float angle, const PixelOp& op) {
  RequireColors("RotatedBlt");
  src.RequireColors("RotatedBlt");
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  const ZRect passed = dst;
  // A target one pixel wide or high has no extent to spread the source over.
  if (int64_t{passed.x2} - passed.x1 <= 0 || int64_t{passed.y2} - passed.y1 <= 0) return;
  if (ClipRect(dst)) return;
  // The inside test runs on the source rectangle cut to the source bitmap, so no position that
  // passes it lies outside the bitmap. It allows the rounding of the single-precision mapping,
  // which would otherwise lose the last row and column of an unturned copy; a position that
  // passes only by that slack is taken on the edge.
  const float left = std::max(sx1, 0.0f);
  const float right = std::min(sx2, static_cast<float>(src.width_ - 1));
  const float top = std::max(sy1, 0.0f);
  const float bottom = std::min(sy2, static_cast<float>(src.height_ - 1));
  if (!(left <= right && top <= bottom)) return;
  const float magnitude =
      std::max({std::fabs(sx1), std::fabs(sx2), std::fabs(sy1), std::fabs(sy2)});
  const float slack = (1.0f + magnitude) * (16.0f * FLT_EPSILON);
  const float cx = (sx2 + sx1) * 0.5f;
  const float cy = (sy2 + sy1) * 0.5f;
  const float kx = 1.0f / static_cast<float>(int64_t{passed.x2} - passed.x1);
  const float ky = 1.0f / static_cast<float>(int64_t{passed.y2} - passed.y1);
  const float wx = sx2 - sx1;
  const float wy = sy2 - sy1;
  const float ox = sx1 - cx;
  const float oy = sy1 - cy;
  // Each column's terms of the mapping, evaluated as the per-pixel formula would.
  const int32_t count = dst.x2 - dst.x1 + 1;
  ZStretchScratch& scratch = ZStretchScratch::ForThisThread();
  float* const across = ZScratchRow(scratch.across[0], count);
  float* const down = ZScratchRow(scratch.across[1], count);
  for (int32_t i = 0; i < count; ++i) {
    const float u = static_cast<float>(int64_t{dst.x1} + i - passed.x1) * wx * kx + ox;
    across[i] = u * c + cx;
    down[i] = u * s + cy;
  }
  uint32_t* const samples = ZScratchRow(scratch.rows[0], count);
  int32_t* const inside = ZScratchRow(scratch.index, count);
  const ZBlend::detail::RotatedBounds bounds{left, right, top, bottom, slack};
  for (int32_t y = dst.y1; y <= dst.y2; ++y) {
    const float v = static_cast<float>(int64_t{y} - passed.y1) * wy * ky + oy;
    const float vs = v * s;
    const float vc = v * c;
    if (src.width_ < 2 || src.height_ < 2) {
      for (int32_t i = 0; i < count; ++i) {
        const float px = across[i] - vs;
        const float py = vc + down[i];
        inside[i] = bounds.Inside(px, py);
        if (inside[i]) src.GetPixelBilinear(samples[i], bounds.X(px), bounds.Y(py));
      }
    } else {
      ZBlend::detail::SampleRotatedRow(across, down, count, vs, vc, bounds, src.pixels_,
                                        src.width_, src.height_, inside, samples);
    }
    // The pixels inside come in runs; each run's samples are blended together.
    uint32_t* row = pixels_ + dst.x1 + int64_t{y} * width_;
    for (int32_t i = 0; i < count;) {
      if (!inside[i]) {
        ++i;
        continue;
      }
      int32_t end = i + 1;
      while (end < count && inside[end]) ++end;
      ZBlendRows(row + i, 0, samples + i, 0, end - i, 1, op);
      i = end;
    }
  }
}
