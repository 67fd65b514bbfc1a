// The image-file loader and the framework's own ZIMG container.

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "core/ZFileStream.h"
#include "core/ZStringFormatter.h"
#include "core/ZZlibStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageStreams.h"
#include "draw/ZZIMGFormat.h"
#include "io/ZFile.h"
#include "io/ZSizeStream.h"

namespace {

using detail::ReadWhole;

[[noreturn]] void ThrowZimgCorrupt() {
  throw ZException({}, ZString("ZIMG file is corrupt."), ZException::kGeneral);
}

ZZIMGHeader ReadCheckedHeader(ZStream& stream) {
  uint8_t bytes[ZZIMGHeader::kSize];
  ReadWhole(stream, bytes, sizeof bytes);
  const ZZIMGHeader header = ZZIMGHeader::Parse(bytes);
  if (std::memcmp(bytes, ZZIMGHeader::kMagic, 4) != 0 || header.width < 0 ||
      header.width > ZZIMGHeader::kMaxSide || header.height < 0 ||
      header.height > ZZIMGHeader::kMaxSide) {
    ThrowZimgCorrupt();
  }
  return header;
}

// Reads count bytes of an inflated stream in chunks of at most 4096, each arriving whole, and
// hands them to use(chunk, offset, size). Inflation stops at count.
template <typename Use>
void InflateExactly(ZStream& compressed, int64_t count, Use use) {
  if (count == 0) return;
  ZZlibStream inflater;
  inflater.SetReadLimit(count);
  inflater.Init(&compressed, false, 0);
  uint8_t chunk[ZZlibStream::kBlockSize];
  for (int64_t offset = 0; offset < count; offset += ZZlibStream::kBlockSize) {
    const int64_t size = std::min<int64_t>(ZZlibStream::kBlockSize, count - offset);
    ReadWhole(inflater, chunk, size);
    use(chunk, offset, size);
  }
  inflater.End();
}

// Skips what a reader left of a window onto a stream.
void DrainWindow(ZSizeStream& window) {
  uint8_t chunk[4096];
  while (!window.IsEnd())
    if (window.Read(chunk, sizeof chunk) <= 0) ZStream::ThrowReadError();
}

void SetAlphaBytes(uint32_t* pixels, const uint8_t* alpha, int64_t offset, int64_t size) {
  for (int64_t i = 0; i < size; ++i)
    pixels[offset + i] = (pixels[offset + i] & 0x00FFFFFFu) | uint32_t{alpha[i]} << 24;
}

uint8_t AlphaOf(uint32_t pixel) noexcept { return static_cast<uint8_t>(pixel >> 24); }

// A[i] = (A[i] + A[reference] + 128) mod 256.
void AddToAlpha(uint32_t& pixel, uint8_t reference) noexcept {
  const auto a = static_cast<uint8_t>(AlphaOf(pixel) + reference + 128);
  pixel = (pixel & 0x00FFFFFFu) | uint32_t{a} << 24;
}

}  // namespace

void ZBitmap::LoadFromFile(const ZString& path) {
  SetChanged();
  using Reader = void (ZBitmap::*)(ZStream&);
  const ZString extension = ZFile::GetExtension(path);
  Reader reader = nullptr;
  if (ZString::CompareNoCase(extension.Ref(), ZString("png").Ref()) == 0)
    reader = &ZBitmap::ReadPNG;
  else if (ZString::CompareNoCase(extension.Ref(), ZString("zimg").Ref()) == 0)
    reader = &ZBitmap::ReadZIMG;
  else if (ZString::CompareNoCase(extension.Ref(), ZString("jpg").Ref()) == 0 ||
           ZString::CompareNoCase(extension.Ref(), ZString("jpeg").Ref()) == 0)
    reader = &ZBitmap::ReadJPEG;
  // Each attempt reads the file from its first byte through a stream of its own.
  for (Reader attempt : {reader, &ZBitmap::ReadTGA}) {
    if (attempt == nullptr) continue;
    try {
      ZFileStream file(path, ZFileStream::kRead);
      (this->*attempt)(file);
      return;
    } catch (const ZException&) {
    }
  }
  throw ZException::FromFormatter(
      {}, ZStringFormatter("Could not load image \"{0}\".").AppendString(path), ZException::kGeneral);
}

void ZBitmap::LoadPNG(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  ReadPNG(file);
}

void ZBitmap::SavePNG(const ZString& path) const {
  RequireSavablePNG();
  ZFileStream file(path, ZFileStream::kReadWrite | ZFileStream::kCreate);
  WritePNG(file);
  file.Close();  // a failing last write-back is the save's error
}

ZSize ZBitmap::ReadZIMGHeader(ZStream& stream) {
  const ZZIMGHeader header = ReadCheckedHeader(stream);
  return {header.width, header.height};
}

void ZBitmap::ReadZIMG(ZStream& stream) {
  const ZZIMGHeader header = ReadCheckedHeader(stream);
  ZBitmap image;
  const ZSize size{header.width, header.height};
  const int64_t count = int64_t{header.width} * header.height;
  switch (header.type) {
    case ZZIMGHeader::kZlibPixels:
      detail::RequireFillable(stream, size, count * 4 / 1032, "ZIMG");  // deflate's densest
      image.SetSizeForDecoding(size, nullptr);
      if (image.pixels_ != nullptr) {
        InflateExactly(stream, count * 4, [&](const uint8_t* chunk, int64_t offset, int64_t n) {
          std::memcpy(reinterpret_cast<uint8_t*>(image.pixels_) + offset, chunk, size_t(n));
        });
      }
      break;
    case ZZIMGHeader::kJPEG:
      image.ReadJPEG(stream);
      // The cache lays an image out with its header's size before it decodes it.
      if (image.Size() != size) ThrowZimgCorrupt();
      break;
    case ZZIMGHeader::kJPEGWithAlpha: {
      if (header.colorLength < 0 || header.alphaLength < 0) ThrowZimgCorrupt();
      ZSizeStream color;
      color.Init(&stream, header.colorLength, false, false);
      image.ReadJPEG(color);
      // The prediction runs over the header's pixels: a JPEG of another size would take it
      // past the image.
      if (image.Size() != size) ThrowZimgCorrupt();
      DrainWindow(color);
      ZSizeStream alpha;
      alpha.Init(&stream, header.alphaLength, false, false);
      InflateExactly(alpha, count, [&](const uint8_t* chunk, int64_t offset, int64_t n) {
        SetAlphaBytes(image.pixels_, chunk, offset, n);
      });
      const int64_t n = int64_t{header.framePeriod} * header.width;
      if (header.framePeriod > 0 && n < count) {
        for (int64_t i = n; i < count; ++i) AddToAlpha(image.pixels_[i], AlphaOf(image.pixels_[i % n]));
      }
      break;
    }
    default:
      throw ZException({}, ZString("Unknown ZIMG file type. Please update the software."),
                       ZException::kGeneral);
  }
  TakeStorage(image);
}

void ZBitmap::DecodeFrameDeltas(int32_t period) {
  ConvertPaletteToColors();
  const int64_t count = int64_t{width_} * height_;
  const int64_t n = int64_t{period} * width_;
  if (n <= 0 || n >= count) return;
  for (int64_t i = 0; i + n < count; ++i) {
    const uint32_t above = pixels_[i];
    uint32_t& pixel = pixels_[i + n];
    uint32_t decoded = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
      const auto byte = static_cast<uint8_t>((pixel >> shift) + (above >> shift) + 128);
      decoded |= uint32_t{byte} << shift;
    }
    pixel = decoded;
  }
  SetChanged();
}

void ZBitmap::ReadFrameDeltaAlpha(int32_t period, ZStream& stream) {
  ConvertPaletteToColors();
  const int64_t count = int64_t{width_} * height_;
  // Read aside first: a short stream leaves the pixels as they were.
  std::unique_ptr<uint8_t[]> alpha = std::make_unique_for_overwrite<uint8_t[]>(size_t(count));
  for (int64_t offset = 0; offset < count; offset += 4096)
    ReadWhole(stream, alpha.get() + offset, std::min<int64_t>(4096, count - offset));
  SetAlphaBytes(pixels_, alpha.get(), 0, count);
  const int64_t frame = int64_t{period} * width_;
  if (period < height_ && frame > 0) {
    for (int64_t start = frame; start < count; start += frame)
      for (int64_t i = 0; i < frame && start + i < count; ++i)
        AddToAlpha(pixels_[start + i], AlphaOf(pixels_[i]));
  }
  SetChanged();
}
