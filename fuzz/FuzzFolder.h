#pragma once
// A folder of the fuzz process's own under /tmp, made at its first use and removed with
// everything in it at exit, so that runs leave nothing behind. Without it a target cannot run.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// prefix: the folder's name before mkdtemp's six characters.
inline const std::string& ProcessFolder(const char* prefix) {
  static const std::string folder = [prefix] {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::string removed = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removed, ignored);
    });
    return pattern;
  }();
  return folder;
}

}  // namespace fuzz
