#include <algorithm>

#include "draw/ZDrawer.h"
#include "draw/raster/ZGradientLoops.h"

const std::array<const char*, 9> ZGradientTypeNames = {
    "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
    "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted",
    nullptr};

namespace {

constexpr int32_t kHorizontal = 1;
constexpr int32_t kVertical = 2;

}  // namespace

void ZDrawer::PaintLinearGradient(const ZRect& rect, uint32_t from, uint32_t to,
                                  int32_t direction, ZBlendMode mode) {
  if (rect.IsEmpty()) return;
  const ZRect clip = GetClipRect();
  const bool columns = direction == kHorizontal;
  const int64_t first = columns ? rect.x1 : rect.y1;
  const int64_t last = columns ? rect.x2 : rect.y2;
  const int32_t begin = std::max(columns ? rect.x1 : rect.y1, columns ? clip.x1 : clip.y1);
  const int32_t end = std::min(columns ? rect.x2 : rect.y2, columns ? clip.x2 : clip.y2);
  for (int64_t line = begin; line <= end; ++line) {
    const uint32_t color =
        ZRaster::GradientColor(from, to, ZRaster::GradientStep(line, first, last));
    const auto at = static_cast<int32_t>(line);
    ZRect part = columns ? ZRect{at, rect.y1, at, rect.y2} : ZRect{rect.x1, at, rect.x2, at};
    FillRectangle(part, color, mode);
  }
}

void ZDrawer::FillGradientByType(const ZRect& rect, uint32_t first, uint32_t second,
                                 ZGradientType type, ZBlendMode mode) {
  namespace T = ZGradientTypes;
  if (type < T::Vertical || type > T::HorizontalDoubleInverted) return;
  const bool inverted = type % 2 == 1;
  const uint32_t from = inverted ? second : first;
  const uint32_t to = inverted ? first : second;
  const bool vertical = type < T::Horizontal;
  const bool mirrored = type == T::VerticalDouble || type == T::VerticalDoubleInverted ||
                        type == T::HorizontalDouble || type == T::HorizontalDoubleInverted;
  const int32_t direction = vertical ? kVertical : kHorizontal;
  if (mirrored) {
    FillMirroredGradient(rect, from, to, direction, mode);
    return;
  }
  ZRect whole = rect;
  FillRectangleGradient(whole, from, to, direction, mode);
}

void ZDrawer::FillMirroredGradient(const ZRect& rect, uint32_t first, uint32_t second,
                                   int32_t direction, ZBlendMode mode) {
  if (direction == kVertical) {
    const auto m = static_cast<int32_t>((int64_t{rect.y1} + rect.y2) / 2);
    ZRect upper{rect.x1, rect.y1, rect.x2, m};
    ZRect lower{rect.x1, m + 1, rect.x2, rect.y2};
    FillRectangleGradient(upper, first, second, direction, mode);
    FillRectangleGradient(lower, second, first, direction, mode);
    return;
  }
  const auto m = static_cast<int32_t>((int64_t{rect.x1} + rect.x2) / 2);
  ZRect left{rect.x1, rect.y1, m, rect.y2};
  ZRect right{m + 1, rect.y1, rect.x2, rect.y2};
  FillRectangleGradient(left, first, second, direction, mode);
  FillRectangleGradient(right, second, first, direction, mode);
}
