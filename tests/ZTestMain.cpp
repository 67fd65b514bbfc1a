// The main of every test program. HOME and the XDG user folders point at a temporary data root
// of the program's own for the whole run, before any test looks a folder up (the framework keeps
// the folders it looked up for the life of the process): what the tests write, window states,
// presets and caches alike, lands there and goes with it at the end, never in the user's folders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string root = (std::filesystem::temp_directory_path() / "lowdrift_home_XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) {
    std::perror("the tests' data root");
    return 1;
  }
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
  ::testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return result;
}
