// Reads outside bytes as a cached image file: the cache reads only the ZIMG header to know the
// image's size and decodes the file on first use. The header must answer or end in a
// ZException, and a file whose header answered either decodes to exactly that size or ends in
// a ZException: the cache lays controls out with the header's size before it decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "draw/ZBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream header;
  header.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  ZSize known;
  try {
    known = ZBitmap::ReadZIMGHeader(header);
  } catch (const ZException&) {
    return 0;
  }
  if (known.width < 0 || known.height < 0) std::abort();
  ZMemoryStream file;
  file.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  ZBitmap bitmap;
  try {
    bitmap.ReadZIMG(file);
  } catch (const ZException&) {
    return 0;
  }
  if (bitmap.Size() != known && !(bitmap.Size() == ZSize{} && (known.width == 0 || known.height == 0)))
    std::abort();
  return 0;
}
