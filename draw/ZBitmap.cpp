#include "draw/ZBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/ZException.h"
#include "core/ZStringFormatter.h"

int64_t ZBitmap::CountPixels(ZSize size) {
  if (size.width <= 0 || size.height <= 0) return 0;
  const int64_t count = int64_t{size.width} * size.height;
  if (count > ZBitmap::kMaxPixels)
    throw ZException::FromFormatter(
        {},
        ZStringFormatter("A bitmap of {0} x {1} pixels is larger than the limit of {2} pixels.")
            .AppendInt(size.width)
            .AppendInt(size.height)
            .AppendInt(ZBitmap::kMaxPixels),
        ZException::kArgumentOutOfRange);
  return count;
}

namespace {

// Allocation failures within the limit are reported as bad input too: the caller keeps going.
template <typename T>
std::unique_ptr<T[]> Allocate(int64_t count) {
  try {
    return std::make_unique_for_overwrite<T[]>(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    throw ZException::FromFormatter(
        {}, ZStringFormatter("Not enough memory for a bitmap of {0} pixels.").AppendInt(count),
        ZException::kGeneral);
  }
}

// Fills runs of pixels by copying a small block of the colour: the copies run at the speed of
// memset, where a loop of 32-bit stores runs several times slower.
class PixelPattern {
 public:
  // Runs up to longest pixels are filled with one copy each.
  PixelPattern(uint32_t color, int64_t longest)
      : count_(static_cast<size_t>(std::min<int64_t>(longest, kBlock))) {
    std::fill_n(block_, count_, color);
  }

  void Fill(uint32_t* to, int64_t count) const {
    if (count <= 0) return;
    auto left = static_cast<size_t>(count);
    for (; left > count_; left -= count_, to += count_) std::memcpy(to, block_, count_ * sizeof(uint32_t));
    std::memcpy(to, block_, left * sizeof(uint32_t));
  }

 private:
  static constexpr size_t kBlock = 1024;
  size_t count_;
  uint32_t block_[kBlock];
};

}  // namespace

ZBitmap::ZBitmap(ZSize size) { SetSize(size); }

ZBitmap::ZBitmap(const ZBitmap& other) : ZImageBase() { Recreate(other); }

ZBitmap& ZBitmap::operator=(const ZBitmap& other) {
  if (this != &other) Recreate(other);
  return *this;
}

ZBitmap::~ZBitmap() = default;

int64_t ZBitmap::CountToAllocate(ZSize size, bool palette) {
  if (size == Size() && paletteMode_ == palette) {
    SetChanged();
    return 0;
  }
  const int64_t count = CountPixels(size);
  if (count == 0) ReleaseSystemObjects();
  return count;
}

void ZBitmap::SetSize(ZSize size) {
  const int64_t count = CountToAllocate(size, false);
  if (count == 0) return;
  ZBitmap sized;
  sized.pixelStore_ = Allocate<uint32_t>(count);
  sized.pixels_ = sized.pixelStore_.get();
  std::memset(sized.pixels_, 0xFF, static_cast<size_t>(count) * sizeof(uint32_t));
  sized.SetGeometry(size.width, size.height);
  TakeStorage(sized);
}

void ZBitmap::SetSizePalette(ZSize size) {
  const int64_t count = CountToAllocate(size, true);
  if (count == 0) return;
  ZBitmap sized;
  sized.palette_ = std::make_unique<uint32_t[]>(kPaletteSize);
  sized.indices_ = Allocate<uint8_t>(count);
  std::fill_n(sized.indices_.get(), count, uint8_t{0});
  sized.paletteMode_ = true;
  sized.SetGeometry(size.width, size.height);
  TakeStorage(sized);
}

void ZBitmap::SetSizeForDecoding(ZSize size, const uint32_t* palette) {
  const int64_t count = CountPixels(size);
  ZBitmap sized;
  if (count > 0) {
    if (palette != nullptr) {
      sized.palette_ = std::make_unique_for_overwrite<uint32_t[]>(kPaletteSize);
      std::copy_n(palette, kPaletteSize, sized.palette_.get());
      sized.indices_ = Allocate<uint8_t>(count);
      sized.paletteMode_ = true;
    } else {
      sized.pixelStore_ = Allocate<uint32_t>(count);
      sized.pixels_ = sized.pixelStore_.get();
    }
    sized.SetGeometry(size.width, size.height);
  }
  TakeStorage(sized);
}

void ZBitmap::ConvertPaletteToColors() {
  if (!paletteMode_) return;
  ZBitmap colors(Size());
  const int64_t count = int64_t{width_} * height_;
  for (int64_t i = 0; i < count; ++i) colors.pixels_[i] = palette_[indices_[i]];
  TakeStorage(colors);
}

void ZBitmap::Recreate(const ZBitmap& src) {
  ZBitmap copy;
  const int64_t count = int64_t{src.width_} * src.height_;
  if (src.paletteMode_) {
    copy.palette_ = std::make_unique_for_overwrite<uint32_t[]>(kPaletteSize);
    std::copy_n(src.palette_.get(), kPaletteSize, copy.palette_.get());
    copy.indices_ = Allocate<uint8_t>(count);
    std::copy_n(src.indices_.get(), count, copy.indices_.get());
  } else if (count > 0) {
    copy.pixelStore_ = Allocate<uint32_t>(count);
    copy.pixels_ = copy.pixelStore_.get();
    std::copy_n(src.pixels_, count, copy.pixels_);
  }
  copy.paletteMode_ = src.paletteMode_;
  copy.SetGeometry(src.width_, src.height_);
  TakeStorage(copy);
}

ZGDIObject ZBitmap::MakeSystemBitmap(ZSize size, uint32_t*& pixels) {
  ZSystemGraphics& graphics = ZSystemGraphics::Current();
  pixels = nullptr;
  const ZSystemGraphics::Handle handle = graphics.CreateBitmap(size.width, size.height, pixels);
  ZGDIObject object(graphics, pixels != nullptr ? handle : 0);
  if (pixels == nullptr && handle != 0) graphics.DeleteBitmap(handle);
  return object;
}

void ZBitmap::SetSizeSystem(ZSize size) {
  if (!paletteMode_ && size == Size() && (IsDirectAccess() || size == ZSize{})) return;
  const int64_t count = CountPixels(size);
  if (count == 0) {
    ReleaseSystemObjects();
    return;
  }
  ZBitmap sized;
  sized.systemBitmap_ = MakeSystemBitmap(size, sized.pixels_);
  if (sized.pixels_ == nullptr)
    throw ZException({}, ZString("Could not create system bitmap with direct access."),
                     ZException::kGeneral);
  std::memset(sized.pixels_, 0, static_cast<size_t>(count) * sizeof(uint32_t));
  sized.SetGeometry(size.width, size.height);
  const bool changed = IsChanged();
  TakeStorage(sized);
  if (!changed) ClearChanged();
}

void ZBitmap::SetSizePaletteSystem(ZSize size, const uint32_t* palette) {
  const bool keep = size == Size() && paletteMode_;
  SetSizePalette(size);
  if (!keep && paletteMode_) std::copy_n(palette, kPaletteSize, palette_.get());
}

void ZBitmap::CreateSystemCopy() {
  if (IsDirectAccess()) return;
  systemBitmap_.Reset();
  uint32_t* to = nullptr;
  systemBitmap_ = MakeSystemBitmap(Size(), to);
  if (to == nullptr) return;
  const int64_t count = int64_t{width_} * height_;
  if (paletteMode_)
    for (int64_t i = 0; i < count; ++i) to[i] = palette_[indices_[i]];
  else
    std::copy_n(pixels_, count, to);
  systemBitmap_.SetClip(clip_);
}

void ZBitmap::CreateSystemAlphaCopy() {
  RequireColors("CreateSystemAlphaCopy");
  alphaCopy_.Reset();
  uint32_t* to = nullptr;
  ZGDIObject copy = MakeSystemBitmap(Size(), to);
  if (to == nullptr)
    throw ZException({}, ZString("Could not create system bitmap with alpha."), ZException::kGeneral);
  const int64_t count = int64_t{width_} * height_;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t c = pixels_[i];
    const uint32_t a = c >> 24;
    const uint32_t r = (((c >> 16) & 0xFFu) * a) >> 8;
    const uint32_t g = (((c >> 8) & 0xFFu) * a) >> 8;
    const uint32_t b = ((c & 0xFFu) * a) >> 8;
    to[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  alphaCopy_ = copy;
}

void ZBitmap::ReleaseSystemObjects() noexcept {
  alphaCopy_.Reset();
  systemBitmap_.Reset();
  pixels_ = nullptr;
  pixelStore_.reset();
  palette_.reset();
  indices_.reset();
  paletteMode_ = false;
  InitGeometry();
}

void ZBitmap::TakeStorage(ZBitmap& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(paletteMode_, other.paletteMode_);
  std::swap(pixels_, other.pixels_);
  pixelStore_.swap(other.pixelStore_);
  std::swap(systemBitmap_, other.systemBitmap_);
  std::swap(alphaCopy_, other.alphaCopy_);
  palette_.swap(other.palette_);
  indices_.swap(other.indices_);
  SetGeometry(width_, height_);
  other.SetGeometry(other.width_, other.height_);
  SetChanged();
}

void ZBitmap::SetClipRect(const ZRect& rect) noexcept {
  clip_.x1 = std::max(rect.x1, 0);
  clip_.y1 = std::max(rect.y1, 0);
  clip_.x2 = std::min(rect.x2, width_ - 1);
  clip_.y2 = std::min(rect.y2, height_ - 1);
  systemBitmap_.SetClip(clip_);
}

std::span<uint32_t> ZBitmap::Colors() noexcept {
  if (paletteMode_) return {palette_.get(), static_cast<size_t>(kPaletteSize)};
  return {pixels_, static_cast<size_t>(int64_t{width_} * height_)};
}

void ZBitmap::RequireColors(const char* operation) const {
  if (paletteMode_)
    throw ZException::FromFormatter(
        {}, ZStringFormatter("{0} needs a bitmap of 32-bit pixels.")
                .AppendString(ZString::FromCString(operation)),
        ZException::kArgumentOutOfRange);
}

void ZBitmap::Fill(uint32_t color) {
  const std::span<uint32_t> colors = Colors();
  const auto count = static_cast<int64_t>(colors.size());
  PixelPattern(color, count).Fill(colors.data(), count);
  SetChanged();
}

void ZBitmap::FillRect(ZRect& rect, uint32_t color) {
  RequireColors("FillRect");
  if (ClipRect(rect)) return;
  const int32_t count = rect.x2 - rect.x1 + 1;
  const PixelPattern pattern(color, count);
  for (int32_t y = rect.y1; y <= rect.y2; ++y)
    pattern.Fill(pixels_ + rect.x1 + int64_t{y} * width_, count);
  SetChanged();
}

void ZBitmap::CopyRect(ZRect& dst, const ZBitmap& src, ZPoint offset) {
  RequireColors("CopyRect");
  src.RequireColors("CopyRect");
  if (ClipBlitRects(dst, src, offset)) return;
  const size_t bytes = static_cast<size_t>(dst.x2 - dst.x1 + 1) * sizeof(uint32_t);
  const int32_t rows = dst.y2 - dst.y1 + 1;
  // A copy within one bitmap runs from the far end when the rows overlap downwards.
  const bool upwards = &src == this && dst.y1 > offset.y;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t row = upwards ? rows - 1 - i : i;
    uint32_t* to = pixels_ + dst.x1 + int64_t{dst.y1 + row} * width_;
    const uint32_t* from = src.pixels_ + offset.x + int64_t{offset.y + row} * src.width_;
    std::memmove(to, from, bytes);
  }
  SetChanged();
}

void ZBitmap::SetAlpha(uint8_t alpha) {
  const uint32_t top = uint32_t{alpha} << 24;
  for (uint32_t& color : Colors()) color = (color & 0x00FFFFFFu) | top;
  SetChanged();
}
