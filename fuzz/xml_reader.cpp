// XML text documents, plain or zlib-wrapped.
#include "fuzz/DocumentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDocumentLoad(data, size, &ZXMLItem::LoadTextAutoZlib);
}
