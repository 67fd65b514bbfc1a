// Reads outside bytes as one image with ZBitmap::ReadZIMG.
#include "fuzz/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadBytes(data, size, &ZBitmap::ReadZIMG);
  return 0;
}
