#include "draw/ZImageStreams.h"

#include "core/ZException.h"
#include "core/ZStringFormatter.h"
#include "draw/ZBitmap.h"
#include "io/ZBytesLeft.h"

namespace detail {

namespace {

constexpr int64_t kAlwaysFillable = int64_t{1} << 16;

}  // namespace

void RequireFillable(ZStream& stream, ZSize size, int64_t leastBytes, const char* format) {
  // A picture past the bitmap's limit is refused as that, whatever the file holds.
  if (ZBitmap::CountPixels(size) <= kAlwaysFillable) return;
  const int64_t left = BytesLeft(stream);
  if (leastBytes <= left) return;
  throw ZException::FromFormatter(
      {},
      ZStringFormatter(
          "Error loading {0} file - the file is too short for a picture of {1} x {2} pixels.")
          .AppendString(ZString::FromCString(format))
          .AppendInt(size.width)
          .AppendInt(size.height),
      ZException::kGeneral);
}

}  // namespace detail
