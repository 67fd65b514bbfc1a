#pragma once
// The rectangle loops: spans, fills and one-pixel outlines at full coverage, in memory order,
// each clipped once against the bitmap's clip rectangle. op is a coverage step (ZCoverageOp).

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

#include "draw/ZBitmap.h"
#include "draw/blend/ZBlendPixel.h"

namespace ZRaster {

// Columns from min(xa, xb) to max(xa, xb) of row y, inside the clip.
template <class Op>
void HLine(ZBitmap& bitmap, int32_t xa, int32_t y, int32_t xb, const Op& op) {
  const ZRect& clip = bitmap.Clip();
  uint32_t* pixels = bitmap.Pixels();
  if (pixels == nullptr || y < clip.y1 || y > clip.y2) return;
  const int32_t left = std::max(std::min(xa, xb), clip.x1);
  const int32_t right = std::min(std::max(xa, xb), clip.x2);
  uint32_t* row = pixels + int64_t{y} * bitmap.Width();
  for (int32_t x = left; x <= right; ++x) op(row[x], 255);
}

// Rows from min(ya, yb) to max(ya, yb) of column x, inside the clip.
template <class Op>
void VLine(ZBitmap& bitmap, int32_t x, int32_t ya, int32_t yb, const Op& op) {
  const ZRect& clip = bitmap.Clip();
  uint32_t* pixels = bitmap.Pixels();
  if (pixels == nullptr || x < clip.x1 || x > clip.x2) return;
  const int32_t top = std::max(std::min(ya, yb), clip.y1);
  const int32_t bottom = std::min(std::max(ya, yb), clip.y2);
  const int64_t width = bitmap.Width();
  for (int32_t y = top; y <= bottom; ++y) op(pixels[x + y * width], 255);
}

// Every pixel of each rectangle (corners in either order) inside the clip, row by row, one
// rectangle after the other. AlphaBlend runs a row form over the colour; Add and Subtract run
// their source-row form on a row of the colour: at opacity 255 the source form's effective alpha
// is the colour's own, as the coverage form's at full coverage. Both give the colour operation's
// bytes. The colour row's weights are worked out once for all the rectangles.
template <class Op>
void FillRectangles(ZBitmap& bitmap, std::span<const ZRect> rects, const Op& shared) {
  // A copy of its own: the pixel stores could otherwise reach the caller's op, and its colour
  // and weights would be read and worked out again for every pixel.
  const Op op = shared;
  uint32_t* pixels = bitmap.Pixels();
  if (pixels == nullptr) return;
  constexpr int32_t kChunk = 256;
  constexpr bool kColorRow = requires { requires Op::kMode == ZBlendModes::AlphaBlend; };
  constexpr bool kSourceRow = !kColorRow && requires(uint32_t* row) {
    ZBlend::ZSourceBlend<Op::kMode>{255}.Row(row, row, 1);
  };
  // Read once: a pixel store could otherwise make every row read it again.
  const int64_t width = bitmap.Width();
  [[maybe_unused]] const std::conditional_t<kColorRow, ZBlend::ZColorRowBlend, ZBlend::ZNoRowBlend>
      colorRow(op.color);
  // A copy: a pixel store could otherwise reach the bitmap's clip.
  const ZRect clip = bitmap.Clip();
  for (const ZRect& given : rects) {
    const ZRect rect{std::max(std::min(given.x1, given.x2), clip.x1),
                     std::max(std::min(given.y1, given.y2), clip.y1),
                     std::min(std::max(given.x1, given.x2), clip.x2),
                     std::min(std::max(given.y1, given.y2), clip.y2)};
    if (rect.IsEmpty()) continue;
    const int32_t count = rect.x2 - rect.x1 + 1;
    uint32_t* const corner = pixels + rect.x1;
    // Narrow fills (the columns of a gradient, grid lines) gain nothing from a row form;
    // AlphaBlend takes four rows a step instead, and its rows of 2 or 3 pixels (a rod's ticks)
    // two rows a step.
    if (count < (kColorRow ? 2 : 4)) {
      const int32_t rows = rect.y2 - rect.y1 + 1;
      for (int32_t x = 0; x < count; ++x) {
        uint32_t* column = corner + x + rect.y1 * width;
        int32_t done = 0;
        if constexpr (kColorRow) done = colorRow.Column(column, width, rows);
        for (int32_t y = done; y < rows; ++y) op(column[y * width], 255);
      }
      continue;
    }
    int32_t first = rect.y1;
    if constexpr (kColorRow) {
      if (count < 4)
        first += colorRow.RowPairs(corner + rect.y1 * width, width, count, rect.y2 - rect.y1 + 1);
    }
    uint32_t colors[kSourceRow ? kChunk : 1];
    if constexpr (kSourceRow) std::fill_n(colors, std::min(kChunk, count), op.color);
    for (int32_t y = first; y <= rect.y2; ++y) {
      uint32_t* row = corner + y * width;
      int32_t done = 0;
      if constexpr (kColorRow) {
        done = colorRow.Row(row, count);
      } else if constexpr (kSourceRow) {
        const ZBlend::ZSourceBlend<Op::kMode> rowOp{255};
        for (; done < count; done += kChunk)
          rowOp.Row(row + done, colors, std::min(kChunk, count - done));
      }
      for (int32_t x = done; x < count; ++x) op(row[x], 255);
    }
  }
}

// The outline of rect (corners in order): row y1, row y2, then columns x1 and x2 between them.
// A row or column shared by both sides of a one-pixel-thin rectangle is drawn once. An edge
// outside the clip is left out, never moved onto the clip's boundary.
template <class Op>
void RectangleOutline(ZBitmap& bitmap, const ZRect& rect, const Op& op) {
  HLine(bitmap, rect.x1, rect.y1, rect.x2, op);
  if (rect.y2 != rect.y1) HLine(bitmap, rect.x1, rect.y2, rect.x2, op);
  if (int64_t{rect.y2} - rect.y1 < 2) return;
  VLine(bitmap, rect.x1, rect.y1 + 1, rect.y2 - 1, op);
  if (rect.x2 != rect.x1) VLine(bitmap, rect.x2, rect.y1 + 1, rect.y2 - 1, op);
}

}  // namespace ZRaster
