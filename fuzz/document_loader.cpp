// Documents in any saved form: ZBX, XML text, either zlib-wrapped, or a "$" line.
#include "fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDocumentLoad(data, size, &ZXMLItem::LoadFromStream);
}
