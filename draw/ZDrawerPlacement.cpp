// Placing a bitmap into a rectangle: by layout, as a nine-part image, centred, and across the
// full width. Everything is drawn through the drawer's own operations.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawer.h"

const std::array<const char*, 6> ZBitmapLayoutNames = {"Stretch", "HPattern", "VPattern",
                                                       "Pattern", "Disabled", nullptr};

namespace {

bool PlacedHasPixels(const ZBitmap& bitmap) noexcept {
  return bitmap.Width() > 0 && bitmap.Height() > 0;
}

bool IsUnitScale(double scale) noexcept { return std::fabs(scale - 1.0) < 1e-10; }

// trunc(v) as an int32, saturating; NaN gives 0.
int32_t TruncToInt32(double v) noexcept {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

int32_t ClampToInt32(int64_t v) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ZDrawer::DrawBitmapByLayout(const ZRect& target, const ZBitmap& bitmap,
                                 const ZRect& sourceRect, ZBitmapLayout layout, uint8_t alpha,
                                 ZBlendMode mode) {
  if (!PlacedHasPixels(bitmap) || (layout & ZBitmapLayouts::Disabled) != 0) return;
  const ZRect t = target;
  const ZRect s = sourceRect;
  switch (layout) {
    case ZBitmapLayouts::Stretch: StretchBlt(t, bitmap, s, alpha, mode); return;
    case ZBitmapLayouts::HPattern: StretchBltV(t, bitmap, s, alpha, mode); return;
    case ZBitmapLayouts::VPattern: StretchBltH(t, bitmap, s, alpha, mode); return;
    case ZBitmapLayouts::Pattern: PatBlt(t, bitmap, s, alpha, mode); return;
    default:
      throw ZException({}, ZString("Invalid bitmap layout flags specified for processing."),
                       ZException::kGeneral);
  }
}

double ZDrawer::DrawBitmapWithBorders(const ZRect& target, const ZBitmap& bitmap,
                                      const ZRect& sourceRect, ZSize corner,
                                      ZBitmapLayout centre, ZBitmapLayout topBottom,
                                      ZBitmapLayout leftRight, uint8_t alpha, ZBlendMode mode,
                                      double scale) {
  if (!PlacedHasPixels(bitmap)) return 1.0;
  const auto [x1, y1, x2, y2] = target;
  const auto [sx1, sy1, sx2, sy2] = sourceRect;
  const int64_t width = int64_t{x2} - x1;
  const int64_t height = int64_t{y2} - y1;
  if (width == int64_t{sx2} - sx1 && height == int64_t{sy2} - sy1 &&
      ((corner.width == 0 && corner.height == 0) || IsUnitScale(scale))) {
    BitBlt(target, bitmap, ZPoint{sx1, sy1}, alpha, mode);
    return 1.0;
  }
  // Corner sizes come from styles and are never negative; a negative one counts as none.
  const int32_t h = std::max(0, std::min(corner.width, (bitmap.Width() - 1) / 2));
  const int32_t l = std::max(0, std::min(corner.height, (bitmap.Height() - 1) / 2));
  if (h == 0 && l == 0) {
    DrawBitmapByLayout(target, bitmap, sourceRect, centre, alpha, mode);
    return 1.0;
  }
  const bool exact = width + 1 >= 2 * int64_t{h} && height + 1 >= 2 * int64_t{l} &&
                     IsUnitScale(scale);
  double used = scale;
  int32_t m = h;  // the corners' size on the target
  int32_t n = l;
  if (!exact) {
    if (h > 0) used = std::min(used, static_cast<double>(width) / (2.0 * h));
    if (l > 0) used = std::min(used, static_cast<double>(height) / (2.0 * l));
    // Never below 0: an empty target (or a negative scale) would grow the centre beyond it.
    m = std::max(0, TruncToInt32(h * used));
    n = std::max(0, TruncToInt32(l * used));
  }
  const auto layOut = [&](const ZRect& piece, const ZRect& from, ZBitmapLayout layout) {
    DrawBitmapByLayout(piece, bitmap, from, layout, alpha, mode);
  };
  if (n > 0) {
    layOut({x1 + m, y1, x2 - m, y1 + n - 1}, {sx1 + h, sy1, sx2 - h, sy1 + l - 1}, topBottom);
    layOut({x1 + m, y2 - n + 1, x2 - m, y2}, {sx1 + h, sy2 - l + 1, sx2 - h, sy2}, topBottom);
    if (m > 0) {
      const ZRect corners[4] = {{x1, y1, x1 + m - 1, y1 + n - 1},
                                {x1, y2 - n + 1, x1 + m - 1, y2},
                                {x2 - m + 1, y1, x2, y1 + n - 1},
                                {x2 - m + 1, y2 - n + 1, x2, y2}};
      if (exact) {
        const ZPoint from[4] = {
            {sx1, sy1}, {sx1, sy2 - n + 1}, {sx2 - m + 1, sy1}, {sx2 - m + 1, sy2 - n + 1}};
        for (int k = 0; k < 4; ++k) BitBlt(corners[k], bitmap, from[k], alpha, mode);
      } else {
        const ZRect from[4] = {{sx1, sy1, sx1 + h - 1, sy1 + l - 1},
                               {sx1, sy2 - l + 1, sx1 + h - 1, sy2},
                               {sx2 - h + 1, sy1, sx2, sy1 + l - 1},
                               {sx2 - h + 1, sy2 - l + 1, sx2, sy2}};
        for (int k = 0; k < 4; ++k) StretchBlt(corners[k], bitmap, from[k], alpha, mode);
      }
    }
  }
  if (m > 0) {
    layOut({x1, y1 + n, x1 + m - 1, y2 - n}, {sx1, sy1 + l, sx1 + h - 1, sy2 - l}, leftRight);
    layOut({x2 - m + 1, y1 + n, x2, y2 - n}, {sx2 - h + 1, sy1 + l, sx2, sy2 - l}, leftRight);
  }
  layOut({x1 + m, y1 + n, x2 - m, y2 - n}, {sx1 + h, sy1 + l, sx2 - h, sy2 - l}, centre);
  return used;
}

void ZDrawer::StretchBltCentered(ZPoint centre, const ZBitmap& bitmap, ZSize size,
                                 uint8_t alpha, ZBlendMode mode) {
  if (!PlacedHasPixels(bitmap)) return;
  const int32_t x = centre.x - size.width / 2;
  const int32_t y = centre.y - size.height / 2;
  StretchBlt(ZRect{x, y, x + size.width - 1, y + size.height - 1}, bitmap,
             ZRect{0, 0, bitmap.Width() - 1, bitmap.Height() - 1}, alpha, mode);
}

void ZDrawer::StretchBltFitWidth(const ZRect& target, const ZBitmap& bitmap, int32_t rows,
                                 uint32_t fill, uint8_t alpha, ZBlendMode mode) {
  // The image's height at the target's width divides by its width: an image without pixels
  // draws nothing.
  if (!PlacedHasPixels(bitmap)) return;
  const int64_t w = bitmap.Width();
  const int64_t h = bitmap.Height();
  const int64_t shown = h * (int64_t{target.x2} - target.x1 + 1) / w;
  int64_t bottom = target.y1 + shown - 1;
  int64_t lastRow = h - 1;
  if (rows > 0) {
    bottom -= rows * shown / h;
    lastRow -= rows;
  }
  StretchBlt(ZRect{target.x1, target.y1, target.x2, ClampToInt32(bottom)}, bitmap,
             ZRect{0, 0, bitmap.Width() - 1, ClampToInt32(lastRow)}, alpha, mode);
  if (target.x2 < target.x1 || target.y2 <= bottom) return;
  const ZRect below{target.x1, ClampToInt32(bottom + 1), target.x2, target.y2};
  if (rows > 0) {
    StretchBlt(below, bitmap, ZRect{0, ClampToInt32(lastRow + 1), bitmap.Width() - 1,
                                    bitmap.Height() - 1},
               alpha, mode);
  } else if ((fill >> 24) != 0) {
    ZRect rect = below;
    const uint32_t a = (((fill >> 24) + 1) * alpha) >> 8;
    FillRectangle(rect, (fill & 0x00FFFFFFu) | (a << 24), mode);
  }
}
