#pragma once
// A fresh folder under the system's temporary folder for one test (mkdtemp), removed with
// everything in it at the end; and a scoped change of an environment variable.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/ZString.h"

class ZTempFolder {
 public:
  ZTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lowdrift_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
  }
  ZTempFolder(const ZTempFolder&) = delete;
  ZTempFolder& operator=(const ZTempFolder&) = delete;
  ~ZTempFolder() {
    std::error_code ignored;
    // Folders a test made read-only must be writable again before their contents can go.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  const std::string& Root() const { return root_; }
  std::string Native(const std::string& name) const { return root_ + "/" + name; }
  ZString Path(const std::string& name = "") const {
    return ZString::FromUtf8(name.empty() ? root_ : Native(name));
  }
  void Put(const std::string& name, const std::string& bytes) const {
    PutAt(Native(name), bytes);
  }
  void MakeFolder(const std::string& name) const { MakeFolderAt(Native(name)); }
  std::string Get(const std::string& name) const { return GetAt(Native(name)); }

  // The same at an absolute path (inside a temporary folder of the test).
  static void PutAt(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static void MakeFolderAt(const std::string& path) {
    std::filesystem::create_directories(path);
  }
  static std::string GetAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Native(name), ignored));
  }

 private:
  std::string root_;
};

// Sets (or, with nullopt, unsets) an environment variable and restores it at the end of scope.
class ZScopedEnv {
 public:
  ZScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    Apply(value);
  }
  ZScopedEnv(const ZScopedEnv&) = delete;
  ZScopedEnv& operator=(const ZScopedEnv&) = delete;
  ~ZScopedEnv() { Apply(old_); }

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> old_;
};
