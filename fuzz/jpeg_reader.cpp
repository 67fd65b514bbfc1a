// Reads outside bytes as one image with ZBitmap::ReadJPEG.
#include "fuzz/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadBytes(data, size, &ZBitmap::ReadJPEG);
  return 0;
}
