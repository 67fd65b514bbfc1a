#pragma once
// What the image fuzz targets share: a reader fed the outside bytes must either make an image
// or throw a ZException that leaves the bitmap it was reading into as it was.

#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"

namespace fuzz {

// A 2 x 2 bitmap whose pixels a failed read must not touch.
inline ZBitmap Witness() {
  ZBitmap bitmap(ZSize{2, 2});
  for (int32_t i = 0; i < 4; ++i) bitmap.Pixels()[i] = 0x80402010u + uint32_t(i);
  return bitmap;
}

inline bool IsWitness(const ZBitmap& bitmap) {
  if (bitmap.Size() != ZSize{2, 2} || bitmap.IsPaletteMode()) return false;
  for (int32_t i = 0; i < 4; ++i)
    if (bitmap.Pixels()[i] != 0x80402010u + uint32_t(i)) return false;
  return true;
}

// Runs load on the witness bitmap; a failure that changed it is a fault.
template <class Load>
void LoadKeepingOnFailure(Load&& load) {
  ZBitmap bitmap = Witness();
  try {
    load(bitmap);
  } catch (const ZException&) {
    if (!IsWitness(bitmap)) __builtin_trap();
  }
}

inline void ReadBytes(const uint8_t* data, size_t size, void (ZBitmap::*reader)(ZStream&)) {
  LoadKeepingOnFailure([&](ZBitmap& bitmap) {
    ZMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
    (bitmap.*reader)(stream);
  });
}

}  // namespace fuzz
