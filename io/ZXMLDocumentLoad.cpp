#include "io/ZXMLDocumentLoad.h"

#include <limits>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZZlibStream.h"
#include "io/ZBytesLeft.h"
#include "io/ZXMLItem.h"

namespace detail {

void ThrowInvalidContent(const ZString& message) {
  throw ZException(ZString(), message, ZException::kInvalidStreamContent);
}

int64_t RememberPosition(ZStream& stream) noexcept {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

ZString Trimmed(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

void ResetRoot(ZXMLItem& root) noexcept {
  root.Clear();
  root.SetName(ZString());
}

void LoadInto(ZXMLItem& target, ZStream& stream, ZDocumentReader read) {
  ZXMLItem loaded;
  read(loaded, stream);
  target.Clear();
  target.TakeContents(loaded);
}

void RequirePlainDocumentSize(ZStream& stream) {
  const int64_t left = BytesLeft(stream);
  if (left != std::numeric_limits<int64_t>::max() && left > kMaxInflatedDocument)
    ThrowInvalidContent("Invalid file contents. The document is larger than 64 MiB.");
}

void ReadInflatedOrPlain(ZXMLItem& root, ZStream& stream, ZDocumentReader read) {
  const int64_t start = RememberPosition(stream);
  ZZlibStream zlib;
  zlib.SetReadLimit(kMaxInflatedDocument);
  try {
    zlib.Init(&stream, false, 0);
    read(root, zlib);
    return;
  } catch (const ZException&) {
    // What inflated past the limit was zlib data: a bomb, not a plain document to try next.
    if (zlib.GetPosition() > kMaxInflatedDocument) throw;
    ResetRoot(root);
  }
  stream.Seek(start, 0);
  RequirePlainDocumentSize(stream);
  read(root, stream);
}

}  // namespace detail
