#pragma once
// A temporary folder filled once per process by the caller's function and removed at exit.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace detail {

// One folder per function type: each benchmark's lambda gets its own.
template <class Fill>
const std::string& BenchFolder(Fill fill) {
  static const std::string path = [&fill] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lowdrift_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    fill(pattern);
    return pattern;
  }();
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } cleanup;
  return path;
}

}  // namespace detail
