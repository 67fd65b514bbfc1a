#include "draw/ZDrawerToZBitmap.h"

#include <utility>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/blend/ZAlphaMaskMode.h"
#include "draw/blend/ZBitBltMode.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/blend/ZBlendPixel.h"
#include "draw/blend/ZPatBltMode.h"

namespace {

void PutCornersInOrder(ZRect& rect) noexcept {
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
}

}  // namespace

ZDrawerToZBitmap::ZDrawerToZBitmap(ZBitmap* target, ZStyleInterface* style,
                                   const ZControl* control, uint8_t paintState)
    : ZDrawerWithStyle<ZDrawer>(style, control, paintState), target_(target) {}

int32_t ZDrawerToZBitmap::GetWidth() const { return target_ != nullptr ? target_->Width() : 0; }
int32_t ZDrawerToZBitmap::GetHeight() const {
  return target_ != nullptr ? target_->Height() : 0;
}

ZRect ZDrawerToZBitmap::GetClipRect() const {
  return target_ != nullptr ? target_->Clip() : ZRect{};
}

void ZDrawerToZBitmap::SetClipRect(const ZRect& rect) {
  if (target_ != nullptr) target_->SetClipRect(rect);
}

void ZDrawerToZBitmap::EnterLoop(const char*) {}

void ZDrawerToZBitmap::BitBlt(const ZRect& target, const ZBitmap& source, ZPoint sourceOrigin,
                              uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr) return;
  ContainInMode("ZDrawerToZBitmap::BitBlt", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      ZRect rect = target;
      target_->CopyRect(rect, source, sourceOrigin);
    } else {
      target_->BitBltMode(target, source, sourceOrigin, ZBlend::ZSourceBlend<m>{alpha});
    }
  });
}

void ZDrawerToZBitmap::PatBlt(const ZRect& target, const ZBitmap& pattern,
                              const ZRect& patternRect, uint8_t alpha, ZBlendMode mode) {
  if (target_ == nullptr || pattern.Width() <= 0 || pattern.Height() <= 0) return;
  const ZPoint origin{target.x1, target.y1};
  ContainInMode("ZDrawerToZBitmap::PatBlt", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      target_->PatBltMode(target, pattern, patternRect, origin, ZBlend::ZSourceCopy{alpha});
    } else {
      target_->PatBltMode(target, pattern, patternRect, origin, ZBlend::ZSourceBlend<m>{alpha});
    }
  });
}

void ZDrawerToZBitmap::AlphaMask(const ZRect& target, const ZAlphaMask& mask,
                                 ZPoint sourceOrigin, uint32_t color, ZBlendMode mode) {
  if (target_ == nullptr) return;
  ContainInMode("ZDrawerToZBitmap::AlphaMask", mode, [&](auto m) {
    if constexpr (m == ZBlendModes::Copy) {
      target_->BlendColorThroughMask(target, mask, sourceOrigin, &color);
    } else {
      target_->AlphaMaskMode(target, mask, sourceOrigin, ZBlend::ZColorBlend<m>{color});
    }
  });
}

void ZDrawerToZBitmap::EndLineChain() { pointCount_ = 0; }

// The rectangle loops are not built yet: these put the corners in order, which callers see.
void ZDrawerToZBitmap::Rectangle(ZRect& rect, uint32_t, ZBlendMode) { PutCornersInOrder(rect); }
void ZDrawerToZBitmap::FillRectangle(ZRect& rect, uint32_t, ZBlendMode) {
  PutCornersInOrder(rect);
}
void ZDrawerToZBitmap::FillRectangleGradient(ZRect& rect, uint32_t, uint32_t, int32_t,
                                             ZBlendMode) {
  PutCornersInOrder(rect);
}

void ZDrawerToZBitmap::SetPixel(ZPoint point, uint32_t color) {
  if (target_ == nullptr || target_->Pixels() == nullptr) return;
  const ZRect& clip = target_->Clip();
  if (point.x < clip.x1 || point.x > clip.x2 || point.y < clip.y1 || point.y > clip.y2) return;
  target_->Pixels()[point.x + int64_t{point.y} * target_->Width()] = color;
}
