#pragma once
// JPEG encoding of a bitmap's colours, for the ZIMG writer: the system reads JPEG and writes it
// only inside ZIMG images.

#include <cstdint>

class ZBitmap;
class ZStream;

class ZJPEGEncoder {
 public:
  // Writes the bitmap's R, G and B (in palette mode its entries' colours) as one baseline JPEG
  // stream of quality 1 to 100; with greyscale one channel, the green. Throws a ZException for
  // an empty bitmap or a library error.
  static void Encode(const ZBitmap& bitmap, int32_t quality, bool greyscale, ZStream& out);
};
