#include "draw/ZImageBase.h"

#include <algorithm>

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
  if (dst.x1 < clip_.x1) {
    offset.x += clip_.x1 - dst.x1;
    dst.x1 = clip_.x1;
  }
  if (dst.y1 < clip_.y1) {
    offset.y += clip_.y1 - dst.y1;
    dst.y1 = clip_.y1;
  }
  if (offset.x < 0) {
    dst.x1 -= offset.x;
    offset.x = 0;
  }
  if (offset.y < 0) {
    dst.y1 -= offset.y;
    offset.y = 0;
  }
  dst.x2 = std::min(dst.x2, clip_.x2);
  dst.y2 = std::min(dst.y2, clip_.y2);
  if (offset.x + (dst.x2 - dst.x1) >= src.Width()) dst.x2 = dst.x1 + src.Width() - 1 - offset.x;
  if (offset.y + (dst.y2 - dst.y1) >= src.Height()) dst.y2 = dst.y1 + src.Height() - 1 - offset.y;
  return dst.IsEmpty();
}
