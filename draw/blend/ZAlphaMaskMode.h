#pragma once
// The loop of every mask painting (see ZBitmap::AlphaMaskMode).

#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"

template <class CoverageOp>
void ZBitmap::AlphaMaskMode(ZRect target, const ZAlphaMask& mask, ZPoint maskOrigin,
                            const CoverageOp& op, bool everyPixel) {
  RequireColors("AlphaMask");
  if (ClipBlitRects(target, mask, maskOrigin)) return;
  const int32_t width = target.x2 - target.x1 + 1;
  const int32_t lastRow = maskOrigin.y + (target.y2 - target.y1);
  const int32_t lastColumn = maskOrigin.x + (width - 1);
  const uint8_t* coverage = mask.Coverage();
  const int64_t stride = mask.Width();
  // Mask pixel (mx, my) lands on target pixel (mx + dx, my + dy).
  const int32_t dx = target.x1 - maskOrigin.x;
  const int32_t dy = target.y1 - maskOrigin.y;
  const auto paint = [&](int32_t row, int32_t first, int32_t last) {
    uint32_t* to = pixels_ + dx + int64_t{row + dy} * width_;
    const uint8_t* from = coverage + row * stride;
    if constexpr (requires { op.Row(to, from, first, last); }) {
      op.Row(to, from, first, last);
    } else {
      for (int32_t mx = first; mx <= last; ++mx) op(to[mx], from[mx]);
    }
  };
  const ZMaskSpanList* spans = mask.Spans();
  if (spans == nullptr || everyPixel) {
    for (int32_t row = maskOrigin.y; row <= lastRow; ++row) paint(row, maskOrigin.x, lastColumn);
    return;
  }
  const ZMaskSpan* span = spans->spans.get();
  const ZMaskSpan* end = span + spans->count;
  span = std::find_if(span, end, [&](const ZMaskSpan& s) { return s.row >= maskOrigin.y; });
  for (; span != end && span->row <= lastRow; ++span) {
    const int32_t first = std::max(span->x1, maskOrigin.x);
    const int32_t last = std::min(span->x2, lastColumn);
    if (first <= last) paint(span->row, first, last);
  }
}
