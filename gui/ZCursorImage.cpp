#include "gui/ZCursorImage.h"

ZSystemCursor* ZCursorImage::Find(uint32_t tag) const noexcept {
  for (const Slot& slot : slots) {
    if (slot.tag == tag) return slot.cursor.get();
  }
  return nullptr;
}

std::unique_ptr<ZSystemCursor> ZCursorImage::Store(uint32_t tag,
                                                   std::unique_ptr<ZSystemCursor> cursor) {
  const int32_t home = HomeSlot(tag);
  for (int32_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = slots[size_t((home + i) % kSlotCount)];
    if (slot.tag != 0) continue;
    slot.tag = tag;
    slot.cursor = std::move(cursor);
    return nullptr;
  }
  return cursor;
}

std::vector<uint32_t> ZCursorImage::ThresholdedPixels() const {
  std::vector<uint32_t> out(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t alpha = pixels[i] >> 24;
    out[i] = alpha < alphaThreshold ? 0u : (pixels[i] | 0xFF000000u);
  }
  return out;
}
