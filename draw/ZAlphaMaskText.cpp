// Text drawn into alpha masks, and the quarter turns of vertical labels.
#include <algorithm>

#include "draw/ZAlphaMask.h"
#include "draw/ZFont.h"
#include "draw/ZTextLayout.h"

void ZAlphaMask::DrawText(const ZRect& rect, const ZString& text, const ZFont& font,
                          uint8_t flags, uint8_t intensity) {
  if (font.GetFace() == nullptr) return;
  ZStringTextSource source(text, &font);
  ZTextLayout layout(rect, source, flags);
  DrawLayout(layout, intensity);
}

void ZAlphaMask::DrawLayout(ZTextLayout& layout, uint8_t intensity) {
  ZTextItem item;
  while (layout.NextItem(item)) {
    if (item.mask == nullptr) continue;
    AddMask(ZRect{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                  item.maskY + item.mask->Height() - 1},
            *item.mask, ZPoint{0, 0}, intensity, false);
  }
}

void ZAlphaMask::AddMask(ZRect rect, const ZAlphaMask& src, ZPoint srcOffset, uint8_t intensity,
                         bool invert) {
  if (ClipBlitRects(rect, src, srcOffset) || coverage_ == nullptr || src.Coverage() == nullptr)
    return;
  DropDerived();
  SetChanged();
  const uint32_t weight = uint32_t{intensity} + 1;
  // Source pixel (sx, sy) lands on (sx + dx, sy + dy).
  const int32_t dx = rect.x1 - srcOffset.x;
  const int32_t dy = rect.y1 - srcOffset.y;
  const auto add = [&](int32_t sy, int32_t first, int32_t last) {
    const uint8_t* from = src.Coverage() + int64_t{sy} * src.Width();
    uint8_t* to = coverage_.get() + int64_t{sy + dy} * width_ + dx;
    for (int32_t sx = first; sx <= last; ++sx) {
      const uint32_t s = invert ? 255u - from[sx] : from[sx];
      to[sx] = static_cast<uint8_t>(std::min(255u, to[sx] + ((weight * s) >> 8)));
    }
  };
  const int32_t lastRow = srcOffset.y + (rect.y2 - rect.y1);
  const int32_t lastColumn = srcOffset.x + (rect.x2 - rect.x1);
  const ZMaskSpanList* spans = src.Spans();
  if (invert || spans == nullptr) {
    for (int32_t sy = srcOffset.y; sy <= lastRow; ++sy) add(sy, srcOffset.x, lastColumn);
    return;
  }
  for (int32_t i = 0; i < spans->count; ++i) {
    const ZMaskSpan& span = spans->spans[i];
    if (span.row < srcOffset.y || span.row > lastRow) continue;
    const int32_t first = std::max(span.x1, srcOffset.x);
    const int32_t last = std::min(span.x2, lastColumn);
    if (first <= last) add(span.row, first, last);
  }
}

void ZAlphaMask::RotateLeftInto(ZAlphaMask& dst) const {
  dst.Release();
  dst.SetSize(ZSize{height_, width_});
  // Column j, row i goes to column i, row (width - 1 - j).
  for (int32_t i = 0; i < height_; ++i)
    for (int32_t j = 0; j < width_; ++j)
      dst.coverage_[int64_t{width_ - 1 - j} * height_ + i] = coverage_[int64_t{i} * width_ + j];
}

void ZAlphaMask::RotateRightInto(ZAlphaMask& dst) const {
  dst.Release();
  dst.SetSize(ZSize{height_, width_});
  // Column j, row i goes to column (height - 1 - i), row j.
  for (int32_t i = 0; i < height_; ++i)
    for (int32_t j = 0; j < width_; ++j)
      dst.coverage_[int64_t{j} * height_ + (height_ - 1 - i)] = coverage_[int64_t{i} * width_ + j];
}
