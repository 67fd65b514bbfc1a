// Reads outside bytes as one image with ZBitmap::ReadTGA.
#include "fuzz/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadBytes(data, size, &ZBitmap::ReadTGA);
  return 0;
}
