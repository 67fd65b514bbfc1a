#pragma once
// The row loop that every same-size transfer shares: each destination pixel of a width x height
// block gets op(destination, source) with the source pixel at the same place of the source
// block, row by row from the top, left to right. A pixel operation may bring a whole-row form
// Row(destination, source, count) with the same result, which the loop then uses.

#include <cstddef>
#include <cstdint>

template <class PixelOp>
void ZBlendRows(uint32_t* dst, ptrdiff_t dstStride, const uint32_t* src, ptrdiff_t srcStride,
                int32_t width, int32_t height, const PixelOp& op) {
  for (int32_t y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
    if constexpr (requires { op.Row(dst, src, width); }) {
      op.Row(dst, src, width);
    } else {
      for (int32_t x = 0; x < width; ++x) op(dst[x], src[x]);
    }
  }
}
