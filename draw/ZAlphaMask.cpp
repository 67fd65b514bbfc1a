#include "draw/ZAlphaMask.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ZByteOrder.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStream.h"
#include "core/ZZlibStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZStretchMap.h"
#include "draw/blend/ZBlendPixel.h"

namespace {

constexpr int32_t kHeaderSize = 20;

[[noreturn]] void ThrowInvalid() {
  throw ZException({}, ZString("Alphamask stream content is invalid."),
                   ZException::kInvalidStreamContent);
}

// Reads exactly size bytes or throws the stream's read error.
void ReadMaskBytes(ZStream& stream, uint8_t* to, int64_t size) {
  while (size > 0) {
    const int64_t got = stream.Read(to, size);
    if (got <= 0) ZStream::ThrowReadError();
    to += got;
    size -= got;
  }
}

// The coverage grows with the bytes that arrive, so a header that claims more than the stream
// holds never makes the loader allocate what it claims.
std::unique_ptr<uint8_t[]> ReadCoverage(ZStream& stream, int64_t count) {
  constexpr int64_t kChunk = 1 << 16;
  std::vector<uint8_t> bytes;
  while (static_cast<int64_t>(bytes.size()) < count) {
    const int64_t have = static_cast<int64_t>(bytes.size());
    const int64_t want = std::min(kChunk, count - have);
    bytes.resize(static_cast<size_t>(have + want));
    ReadMaskBytes(stream, bytes.data() + have, want);
  }
  auto coverage = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count));
  std::memcpy(coverage.get(), bytes.data(), static_cast<size_t>(count));
  return coverage;
}

}  // namespace

ZAlphaMask::ZAlphaMask() { InitGeometry(); }

ZAlphaMask::~ZAlphaMask() { Release(); }

void ZAlphaMask::DropDerived() noexcept {
  derived_.reset();
  spans_.reset();
  colored_.reset();
}

void ZAlphaMask::Release() noexcept {
  DropDerived();
  coverage_.reset();
  InitGeometry();
}

void ZAlphaMask::Adopt(ZSize size, std::unique_ptr<uint8_t[]> coverage) noexcept {
  Release();
  if (coverage == nullptr) return;
  coverage_ = std::move(coverage);
  SetGeometry(size.width, size.height);
}

void ZAlphaMask::SetSize(ZSize size) {
  const int64_t count = ZBitmap::CountPixels(size);
  Adopt(size, count > 0 ? std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count))
                        : nullptr);
}

void ZAlphaMask::Fill(uint8_t value) {
  if (coverage_ != nullptr)
    std::memset(coverage_.get(), value, static_cast<size_t>(int64_t{width_} * height_));
  DropDerived();
}

void ZAlphaMask::Load(ZStream& stream) {
  uint8_t header[kHeaderSize];
  ReadMaskBytes(stream, header, 4);
  if (std::memcmp(header, "MASK", 4) != 0) ThrowInvalid();
  ReadMaskBytes(stream, header + 4, kHeaderSize - 4);
  const ZSize size{static_cast<int32_t>(ZLoadLE32(header + 4)),
                   static_cast<int32_t>(ZLoadLE32(header + 8))};
  if (size.width < 0 || size.height < 0) ThrowInvalid();
  const int64_t count = ZBitmap::CountPixels(size);
  Adopt(size, count > 0 ? ReadCoverage(stream, count) : nullptr);
}

void ZAlphaMask::LoadFromMemory(const void* data, int64_t size, bool compressed) {
  // The streams only read: the block is never written through them.
  void* block = const_cast<void*>(data);
  if (compressed) {
    try {
      ZMemoryStream packed;
      packed.Attach(block, size);
      ZZlibStream inflate;
      inflate.SetReadLimit(kHeaderSize + ZBitmap::kMaxPixels);
      inflate.Init(&packed, false, 0);
      Load(inflate);
      return;
    } catch (const ZException&) {
    }
  }
  ZMemoryStream plain;
  plain.Attach(block, size);
  Load(plain);
}

ZBitmap* ZAlphaMask::GetColoredBitmap(uint32_t color) {
  if (colored_ != nullptr && coloredColor_ == color) return colored_.get();
  auto bitmap = std::make_unique<ZBitmap>(Size());
  const ZBlend::ZColorCopy copy{color};
  const int64_t count = int64_t{width_} * height_;
  uint32_t* to = bitmap->Pixels();
  for (int64_t i = 0; i < count; ++i) copy(to[i], coverage_[i]);
  colored_ = std::move(bitmap);
  coloredColor_ = color;
  return colored_.get();
}

void ZAlphaMask::ResizeFrom(const ZAlphaMask& src, ZSize size, int32_t mode) {
  ZAlphaMask out;
  if (size == src.Size()) {
    out.SetSize(size);
    if (out.coverage_ != nullptr)
      std::memcpy(out.coverage_.get(), src.coverage_.get(),
                  static_cast<size_t>(int64_t{size.width} * size.height));
  } else {
    out.SetSize(size);
    if (src.width_ < size.width && mode < 2) mode = 1;
    ZRect all{0, 0, size.width - 1, size.height - 1};
    out.StretchFrom(all, src, 0.0f, 0.0f, static_cast<float>(src.width_ - 1),
                    static_cast<float>(src.height_ - 1), 255, mode);
  }
  Adopt(out.Size(), std::move(out.coverage_));
  SetChanged();
}

void ZAlphaMask::Resize(ZSize size, int32_t mode) {
  if (size == Size()) return;
  ResizeFrom(*this, size, mode);
}

void ZAlphaMask::StretchFrom(ZRect& dst, const ZAlphaMask& src, float sx1, float sy1, float sx2,
                             float sy2, uint8_t scale, int32_t mode) {
  if (mode < 0 || mode > 2 || src.coverage_ == nullptr) return;
  ZStretchMap map;
  if (!ZMapStretch(dst, src.Size(), clip_, sx1, sy1, sx2, sy2, map)) return;
  dst = map.dst;
  uint8_t* const to = coverage_.get();
  const uint8_t* const from = src.coverage_.get();
  const int64_t stride = width_;
  const int64_t srcStride = src.width_;
  const int32_t lastX = src.width_ - 1;
  const int32_t lastY = src.height_ - 1;
  if (mode == 0 || src.width_ <= 1 || src.height_ <= 1) {
    ZForEachStretchPixel(map, [&](int32_t x, int32_t y, float u, float v) {
      const int64_t m = from[std::clamp(ZRoundToInt(u), 0, lastX) +
                             std::clamp(ZRoundToInt(v), 0, lastY) * srcStride];
      to[x + y * stride] = static_cast<uint8_t>((scale * (m + 1)) >> 8);
    });
    return;
  }
  ZForEachStretchPixel(map, [&](int32_t x, int32_t y, float u, float v) {
    const int32_t bx = ZBilinearBase(u, src.width_);
    const int32_t by = ZBilinearBase(v, src.height_);
    const int32_t nx = std::min(bx + 1, lastX);
    const int64_t row = by * srcStride;
    const int64_t next = std::min(by + 1, lastY) * srcStride;
    const float fx = u - static_cast<float>(bx);
    const float fy = v - static_cast<float>(by);
    const auto across = [&](int64_t r) {
      return static_cast<float>(ZFloatToInt((1.0f - fx) * static_cast<float>(from[r + bx]) +
                                            fx * static_cast<float>(from[r + nx])) & 255);
    };
    const float top = across(row);
    const float bottom = across(next);
    const int32_t value = ZFloatToInt((bottom - top) * fy + top) & 255;
    to[x + y * stride] = static_cast<uint8_t>(((value + 1) * scale) >> 8);
  });
}

void ZAlphaMask::SetSpans(std::span<const ZMaskSpan> spans) {
  auto list = std::make_unique<ZMaskSpanList>();
  list->spans = std::make_unique<ZMaskSpan[]>(spans.size());
  std::copy(spans.begin(), spans.end(), list->spans.get());
  list->count = static_cast<int32_t>(spans.size());
  spans_ = std::move(list);
}
