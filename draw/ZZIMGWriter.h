#pragma once
// Writes ZIMG images as the stored ones are: type 0 (zlib pixels, the compressed length in the
// colour-block field) or type 2 (JPEG colours and a zlib alpha channel, each frame's alpha
// predicted from the first frame's), the reserved bytes 0xFF. The tool that draws the skin
// images stores them with it.

#include <cstdint>

class ZBitmap;
class ZStream;

class ZZIMGWriter {
 public:
  // type 0 or 2; framePeriod: rows of one frame (0: no prediction); quality: of the JPEG of
  // type 2, 1 to 100. A palette bitmap is written as its colours. Throws a ZException for
  // another type, or type 2 of an empty bitmap.
  static void Write(const ZBitmap& bitmap, ZStream& stream, int32_t type, int32_t framePeriod,
                    int32_t quality);
};
