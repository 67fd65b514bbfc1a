// ZBitmap::LoadFromFile on outside bytes: the first byte picks the file name's extension (png,
// zimg, jpg or none), the rest is the file. The loader's choice of reader and its TGA attempt
// run as they would on a skin's files.
#include <cstdio>
#include <string>

#include "fuzz/FuzzFolder.h"
#include "fuzz/ImageFuzz.h"

namespace {

const std::string& Folder() { return fuzz::ProcessFolder("lowdrift_image_fuzz_"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"image.png", "image.zimg", "image.jpg", "image"};
  const std::string path = Folder() + "/" + kNames[data[0] % 4];
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  fuzz::LoadKeepingOnFailure([&](ZBitmap& bitmap) { bitmap.LoadFromFile(ZString::FromUtf8(path)); });
  std::remove(path.c_str());
  return 0;
}
