#pragma once

// ZCursorImage: a mouse cursor drawn from an image, and ZSystemCursor, the native cursor the
// window system makes from it and caches in the image's slots.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WindowServices.h"

// The native cursor; destroying it frees it.
class ZSystemCursor {
 public:
  ZSystemCursor(platform::WindowServices& services, platform::CursorHandle handle) noexcept
      : services_(services), handle_(handle) {}
  ZSystemCursor(const ZSystemCursor&) = delete;
  ZSystemCursor& operator=(const ZSystemCursor&) = delete;
  ~ZSystemCursor() { services_.DestroyCursor(handle_); }
  platform::CursorHandle Handle() const noexcept { return handle_; }

 private:
  platform::WindowServices& services_;
  platform::CursorHandle handle_;
};

class ZCursorImage {
 public:
  static constexpr int32_t kSlotCount = 8;
  // Tag under which the window system caches the native cursor.
  static constexpr uint32_t kSystemCursorTag = 0x44433357;
  struct Slot {
    uint32_t tag = 0;  // 0: free
    std::unique_ptr<ZSystemCursor> cursor;
  };

  // BGRA pixels, row by row.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  int16_t hotX = 0;
  int16_t hotY = 0;
  // Pixels whose alpha is below this are transparent, the others opaque.
  uint8_t alphaThreshold = 128;
  std::array<Slot, kSlotCount> slots;

  // The slot a tag's search starts at: the exclusive or of its four bytes, low three bits.
  static int32_t HomeSlot(uint32_t tag) noexcept {
    return int32_t((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & 7u);
  }
  // The native cursor cached under the tag, or null.
  ZSystemCursor* Find(uint32_t tag) const noexcept;
  // Keeps the cursor under the tag in the first free slot from the tag's home slot on; gives it
  // back when all slots are taken.
  std::unique_ptr<ZSystemCursor> Store(uint32_t tag, std::unique_ptr<ZSystemCursor> cursor);
  // The pixels as the native cursor shows them: opaque colour or fully transparent.
  std::vector<uint32_t> ThresholdedPixels() const;
};
