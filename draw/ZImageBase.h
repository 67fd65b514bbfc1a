#pragma once
// The part that every in-memory image shares: size, clip rectangle, flags and attachments.

#include <array>
#include <cstdint>
#include <memory>

#include "draw/ZGeometry.h"

// An object that an image carries for the code that attached it; deleted with the image.
class ZImageAttachment {
 public:
  virtual ~ZImageAttachment() = default;
};

class ZImageBase {
 public:
  // Flag bits.
  static constexpr uint8_t kChanged = 1;        // pixels, palette or size changed since upload
  static constexpr uint8_t kNearestFilter = 2;  // enlarge texel by texel
  static constexpr uint8_t kConstructed = 4;
  static constexpr uint8_t kSmoothScaling = 8;  // a hint: scale smoothly when drawn zoomed
  static constexpr int32_t kSlotCount = 8;

  ZImageBase() = default;
  ZImageBase(const ZImageBase&) = delete;
  ZImageBase& operator=(const ZImageBase&) = delete;
  virtual ~ZImageBase() = default;

  int32_t Width() const noexcept { return width_; }
  int32_t Height() const noexcept { return height_; }
  ZSize Size() const noexcept { return {width_, height_}; }
  // The whole image; the empty rectangle when the image is empty.
  ZRect Bounds() const noexcept { return {0, 0, width_ - 1, height_ - 1}; }
  const ZRect& Clip() const noexcept { return clip_; }

  // Intersects rect with the clip rectangle; true when nothing is left.
  bool ClipRect(ZRect& rect) const noexcept;
  // Clips a copy of src (a bitmap or a mask) from offset into dst against the clip rectangle and
  // src's bounds, adjusting both; true when nothing is left. After false, destination pixel
  // (x, y) takes source pixel (offset.x + x - dst.x1, offset.y + y - dst.y1), inside src.
  bool ClipBlitRects(ZRect& dst, const ZImageBase& src, ZPoint& offset) const noexcept;

  uint8_t Flags() const noexcept { return flags_; }
  bool IsChanged() const noexcept { return (flags_ & kChanged) != 0; }
  void SetChanged() noexcept { flags_ |= kChanged; }
  // The texture code clears it after uploading the image.
  void ClearChanged() noexcept { flags_ &= static_cast<uint8_t>(~kChanged); }
  bool IsSmoothScaling() const noexcept { return (flags_ & kSmoothScaling) != 0; }
  void SetSmoothScaling() noexcept { flags_ |= kSmoothScaling; }
  uint8_t Scale() const noexcept { return scale_; }
  void SetScale(uint8_t scale) noexcept { scale_ = scale; }

  // Hands object to the image under key, replacing (and deleting) an object of the same key;
  // throws a ZException when every slot is taken.
  void Attach(int32_t key, std::unique_ptr<ZImageAttachment> object);
  // The object attached under key, or null.
  ZImageAttachment* Attachment(int32_t key) const noexcept;

 protected:
  // Size 0 x 0 with the empty clip rectangle.
  void InitGeometry() noexcept;
  void SetGeometry(int32_t width, int32_t height) noexcept;

  int32_t width_ = 0;
  int32_t height_ = 0;
  ZRect clip_;

 private:
  struct Slot {
    int32_t key = -1;
    std::unique_ptr<ZImageAttachment> object;
  };

  uint8_t flags_ = kConstructed;
  uint8_t scale_ = 1;
  std::array<Slot, kSlotCount> slots_;
};
