// The main of every test program. HOME, the XDG user folders and TMPDIR point at a temporary data
// root of the program's own for the whole run, before any test looks a folder up (the framework
// keeps the folders it looked up for the life of the process): what the tests write, window
// states, presets, caches and the temporary folders of each test alike, lands there and goes
// with it, never in the user's folders. The root goes at exit, after the library's objects that
// save their state when they are destroyed (they are made during the run, so they go first).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string& DataRoot() {
  static std::string root;
  return root;
}

void RemoveDataRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(DataRoot(), ignored);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = (std::filesystem::temp_directory_path() / "lowdrift_home_XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) {
    std::perror("the tests' data root");
    return 1;
  }
  DataRoot() = root;
  std::atexit(&RemoveDataRoot);
  std::error_code made;
  std::filesystem::create_directory(root + "/tmp", made);
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
  if (!made) ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
