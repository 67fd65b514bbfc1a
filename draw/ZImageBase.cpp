#include "draw/ZImageBase.h"

#include <algorithm>
#include <cstdint>

#include "core/ZException.h"

bool ZImageBase::ClipRect(ZRect& rect) const noexcept {
  rect.x1 = std::max(rect.x1, clip_.x1);
  rect.y1 = std::max(rect.y1, clip_.y1);
  rect.x2 = std::min(rect.x2, clip_.x2);
  rect.y2 = std::min(rect.y2, clip_.y2);
  return rect.IsEmpty();
}

void ZImageBase::Attach(int32_t key, std::unique_ptr<ZImageAttachment> object) {
  Slot* free = nullptr;
  for (Slot& slot : slots_) {
    if (slot.key == key && key != -1) {
      slot.object = std::move(object);
      return;
    }
    if (slot.key == -1 && free == nullptr) free = &slot;
  }
  if (free == nullptr)
    throw ZException({}, "Every attachment slot of the image is taken.", ZException::kGeneral);
  free->key = key;
  free->object = std::move(object);
}

ZImageAttachment* ZImageBase::Attachment(int32_t key) const noexcept {
  for (const Slot& slot : slots_)
    if (slot.key == key && key != -1) return slot.object.get();
  return nullptr;
}

void ZImageBase::InitGeometry() noexcept { SetGeometry(0, 0); }

void ZImageBase::SetGeometry(int32_t width, int32_t height) noexcept {
  width_ = width;
  height_ = height;
  clip_ = ZRect{0, 0, width - 1, height - 1};
}

bool ZImageBase::ClipBlitRects(ZRect& dst, const ZImageBase& src, ZPoint& offset) const noexcept {
  if (dst.IsEmpty()) return true;
  // In 64 bits: the steps below move int32 coordinates by up to twice their range.
  int64_t x1 = dst.x1, y1 = dst.y1, x2 = dst.x2, y2 = dst.y2;
  int64_t offsetX = offset.x, offsetY = offset.y;
  if (x1 < clip_.x1) {
    offsetX += clip_.x1 - x1;
    x1 = clip_.x1;
  }
  if (y1 < clip_.y1) {
    offsetY += clip_.y1 - y1;
    y1 = clip_.y1;
  }
  if (offsetX < 0) {
    x1 -= offsetX;
    offsetX = 0;
  }
  if (offsetY < 0) {
    y1 -= offsetY;
    offsetY = 0;
  }
  x2 = std::min<int64_t>(x2, clip_.x2);
  y2 = std::min<int64_t>(y2, clip_.y2);
  if (offsetX + (x2 - x1) >= src.Width()) x2 = x1 + src.Width() - 1 - offsetX;
  if (offsetY + (y2 - y1) >= src.Height()) y2 = y1 + src.Height() - 1 - offsetY;
  const bool empty = x2 < x1 || y2 < y1;
  const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  if (empty && !(fits(x1) && fits(y1) && fits(x2) && fits(y2) && fits(offsetX) && fits(offsetY))) {
    // Nothing is left, and what is left of the coordinates has no int32 form.
    dst = ZRect{0, 0, -1, -1};
    return true;
  }
  // Anything left lies inside the clip and the source, so every value fits.
  dst = ZRect{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
              static_cast<int32_t>(y2)};
  offset = ZPoint{static_cast<int32_t>(offsetX), static_cast<int32_t>(offsetY)};
  return empty;
}
