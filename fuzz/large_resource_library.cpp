// Reads an archive from the input and every entry it describes, as the preset restore does.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZLargeResourceLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZMemoryStream source;
  source.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  ZLargeResourceLibrary library;
  try {
    library.Read(source);
  } catch (const ZException&) {
    return 0;
  }
  ZXMLTreeWalker walker;
  walker.Begin(library);
  while (walker.Next()) {
    try {
      auto stream = library.OpenResource(*walker.Current());
      // Content lengths come from the input; a bounded read is enough to reach every path.
      uint8_t buffer[4096];
      for (int i = 0; i < 64 && stream->Read(buffer, sizeof buffer) > 0; ++i) {
      }
    } catch (const ZException&) {
    }
  }
  return 0;
}
