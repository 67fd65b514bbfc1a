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
