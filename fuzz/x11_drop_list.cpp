// Reads outside bytes as the "text/uri-list" another program offers with a drop: every path
// that comes out is absolute, holds no NUL and no line end, and a second read of the same list
// gives the same paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/x11/X11UriList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> list(data, data + size);
  const std::vector<std::string> paths = platform::x11::LocalFilePaths(list);
  for (const std::string& path : paths) {
    if (path.empty() || path[0] != '/') std::abort();
    if (path.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) std::abort();
  }
  if (platform::x11::LocalFilePaths(list) != paths) std::abort();
  return 0;
}
