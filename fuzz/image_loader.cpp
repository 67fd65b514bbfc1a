// ZBitmap::LoadFromFile on outside bytes: the first byte picks the file name's extension (png,
// zimg, jpg or none), the rest is the file. The loader's choice of reader and its TGA attempt
// run as they would on a skin's files.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/ImageFuzz.h"

namespace {

// A folder of this process's own, removed at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/lowdrift_image_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string path = made != nullptr ? made : "/tmp";
    static const std::string removed = path;
    std::atexit([] { rmdir(removed.c_str()); });
    return path;
  }();
  return folder;
}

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
