// TGA reading: colour-mapped images with 8-bit indices, grey, 16, 24 and 32-bit true colour,
// raw or run-length coded, bottom-up or top-down.

#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "draw/ZBitmap.h"
#include "draw/ZImageStreams.h"
#include "io/ZResourceLibrary.h"

namespace {

[[noreturn]] void ThrowTgaInvalid(const char* message) {
  throw ZException({}, ZString::FromCString(message), ZException::kInvalidStreamContent);
}

[[noreturn]] void ThrowTgaCorrupt() {
  throw ZException({}, ZString("TGA image file is corrupt."), ZException::kGeneral);
}

// Bytes of the stream through a buffer: the pixel data is read in small pieces.
class TgaInput {
 public:
  explicit TgaInput(ZStream& stream) : stream_(stream) {}

  // False when the stream ended first.
  bool Read(void* to, int64_t size) {
    auto* out = static_cast<uint8_t*>(to);
    while (size > 0) {
      if (position_ == end_) {
        // Large blocks go straight through.
        if (size >= int64_t{sizeof buffer_}) return detail::ReadUpTo(stream_, out, size) == size;
        end_ = detail::ReadUpTo(stream_, buffer_, sizeof buffer_);
        position_ = 0;
        if (end_ == 0) return false;
      }
      const int64_t n = std::min(size, end_ - position_);
      std::memcpy(out, buffer_ + position_, size_t(n));
      position_ += n;
      out += n;
      size -= n;
    }
    return true;
  }
  // Exactly size bytes, else the stream's read error.
  void Require(void* to, int64_t size) {
    if (!Read(to, size)) ZStream::ThrowReadError();
  }
  uint8_t Byte() {
    uint8_t b = 0;
    Require(&b, 1);
    return b;
  }

 private:
  ZStream& stream_;
  uint8_t buffer_[4096];
  int64_t position_ = 0;
  int64_t end_ = 0;
};

// A true-colour pixel of depth bits as 0xAARRGGBB.
uint32_t ConvertPixel(const uint8_t* p, int32_t depth, bool alphaBits) noexcept {
  switch (depth) {
    case 8:
      return 0xFF000000u | uint32_t{p[0]} * 0x010101u;
    case 16: {
      const uint32_t v = detail::LoadUInt16(p);
      // Bit 15 is the attribute bit; files that declare no alpha bits are opaque.
      const uint32_t a = !alphaBits || (v & 0x8000u) != 0 ? 255u : 0u;
      return a << 24 | ((v >> 10) & 31u) << 19 | ((v >> 5) & 31u) << 11 | (v & 31u) << 3;
    }
    case 24:
      return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    default:
      return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
}

// Run-length packets until count items are written; a packet reaching past the end writes
// only what fits. read(count) reads raw items, fill(count, item) repeats one.
template <typename ReadItems, typename ReadOne, typename Fill>
void DecodeRuns(TgaInput& input, int64_t count, ReadItems readItems, ReadOne readOne, Fill fill) {
  int64_t done = 0;
  while (done < count) {
    const uint8_t header = input.Byte();
    const int64_t n = std::min<int64_t>((header & 0x7F) + 1, count - done);
    if ((header & 0x80) != 0)
      fill(done, n, readOne());
    else
      readItems(done, n);
    done += n;
    // The excess of a raw packet past the last item is left unread: nothing follows it.
  }
}

}  // namespace

void ZBitmap::ReadTGA(ZStream& stream) {
  uint8_t h[18];
  if (detail::ReadUpTo(stream, h, sizeof h) != int64_t{sizeof h})
    ThrowTgaInvalid("Invalid file contents. No TGA header present.");
  const int32_t idLength = h[0];
  const bool mapped = h[1] != 0;
  const bool runLength = (h[2] & 0x08) != 0;
  const int32_t mapLength = detail::LoadUInt16(h + 5);
  const int32_t entrySize = h[7];
  const ZSize size{detail::LoadUInt16(h + 12), detail::LoadUInt16(h + 14)};
  const int32_t depth = h[16];
  const uint8_t descriptor = h[17];
  // Only 24 and 32-bit entries are read; any other size would leave the pixel data misread.
  if (mapped && (mapLength > kPaletteSize || (entrySize != 24 && entrySize != 32)))
    ThrowTgaInvalid("Invalid file contents. Invalid TGA header.");

  // A run packs at most 128 pixels into two bytes.
  detail::RequireFillable(stream, size, int64_t{size.width} * size.height / 64, "TGA");
  TgaInput input(stream);
  uint8_t skipped[255];
  input.Require(skipped, idLength);
  ZBitmap image;
  const int64_t count = int64_t{size.width} * size.height;
  bool uniform = false;
  if (count == 0) {
    TakeStorage(image);
    return;
  }
  if (mapped) {
    uint32_t palette[kPaletteSize];
    std::fill_n(palette, kPaletteSize, 0xFFFFFFFFu);
    const int32_t entryBytes = entrySize / 8;
    for (int32_t i = 0; i < mapLength; ++i) {
      uint8_t e[4] = {0, 0, 0, 255};
      input.Require(e, entryBytes);
      palette[i] = ConvertPixel(e, 32, true);
    }
    image.SetSizeForDecoding(size, palette);
    uint8_t* indices = image.Indices();
    if (!runLength) {
      if (!input.Read(indices, count)) ThrowTgaCorrupt();
    } else {
      DecodeRuns(
          input, count,
          [&](int64_t at, int64_t n) {
            if (!input.Read(indices + at, n)) ThrowTgaCorrupt();
          },
          [&] { return input.Byte(); },
          [&](int64_t at, int64_t n, uint8_t index) { std::fill_n(indices + at, n, index); });
    }
  } else {
    image.SetSizeForDecoding(size, nullptr);
    uint32_t* pixels = image.Pixels();
    const bool alphaBits = (descriptor & 0x0F) != 0;
    const auto readOne = [&] {
      uint8_t p[4];
      input.Require(p, depth / 8);
      return ConvertPixel(p, depth, alphaBits);
    };
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
      // Unknown depths: the opaque white of a new bitmap, no pixel read.
      image.Fill(0xFFFFFFFFu);
      uniform = true;
    } else if (!runLength && depth == 32) {
      if (!input.Read(pixels, count * 4)) ThrowTgaCorrupt();
    } else if (!runLength) {
      for (int64_t i = 0; i < count; ++i) pixels[i] = readOne();
    } else {
      DecodeRuns(
          input, count,
          [&](int64_t at, int64_t n) {
            for (int64_t i = 0; i < n; ++i) pixels[at + i] = readOne();
          },
          readOne, [&](int64_t at, int64_t n, uint32_t pixel) { std::fill_n(pixels + at, n, pixel); });
    }
  }
  // A uniform image reads the same either way up.
  if ((descriptor & 0x20) == 0 && !uniform) image.FlipVertical();
  TakeStorage(image);
}

void ZBitmap::LoadTGAResource(ZResourceLibrary& library, const ZString& name) {
  ReadTGA(*library.GetResourceStream(library.Find(name)));
}
