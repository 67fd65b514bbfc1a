#pragma once
// Reading helpers of the image decoders.

#include <cstdint>

#include "core/ZStream.h"
#include "draw/ZGeometry.h"

namespace detail {

// Refuses a picture the stream's bytes can't fill even at the format's densest packing: a small
// file that declares a huge picture would otherwise have all of it allocated before its data
// runs out. leastBytes is what that packing needs of the bytes left; a picture of up to 65,536
// pixels always passes, one past the bitmap's limit fails as such. The refusal: "Error loading
// {format} file - the file is too short for a picture of {w} x {h} pixels."
void RequireFillable(ZStream& stream, ZSize size, int64_t leastBytes, const char* format);

// Reads until size bytes arrived or the stream ends; the count that arrived.
inline int64_t ReadUpTo(ZStream& stream, void* buffer, int64_t size) {
  auto* to = static_cast<uint8_t*>(buffer);
  int64_t got = 0;
  while (got < size) {
    const int64_t n = stream.Read(to + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

// Exactly size bytes, else the stream's read error.
inline void ReadWhole(ZStream& stream, void* buffer, int64_t size) {
  if (ReadUpTo(stream, buffer, size) != size) ZStream::ThrowReadError();
}

inline int32_t LoadInt32(const uint8_t* p) noexcept {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

inline uint16_t LoadUInt16(const uint8_t* p) noexcept {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace detail
