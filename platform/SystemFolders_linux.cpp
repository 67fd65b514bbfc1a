#include "platform/SystemFolders_linux.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {

namespace {

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An environment variable that holds an absolute path; relative values are ignored, as the
// base-directory rules ask.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::string();
  return Trimmed(value);
}

std::string Home() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return Trimmed(found->pw_dir);
  return std::string();
}

std::string BaseDirectory(const char* variable, const char* fallbackBelowHome) {
  std::string path = AbsoluteVariable(variable);
  if (!path.empty()) return path;
  const std::string home = Home();
  return home.empty() ? std::string() : home + fallbackBelowHome;
}

// The entry XDG_<key>_DIR of user-dirs.dirs: a quoted "$HOME/..." or absolute path.
std::string UserDirsEntry(const std::string& key) {
  const std::string config = BaseDirectory("XDG_CONFIG_HOME", "/.config");
  if (config.empty()) return std::string();
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string prefix = "XDG_" + key + "_DIR=\"";
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t end = line.rfind('"');
    if (end < prefix.size()) return std::string();
    std::string value = line.substr(prefix.size(), end - prefix.size());
    if (value.compare(0, 5, "$HOME") == 0) {
      const std::string home = Home();
      if (home.empty()) return std::string();
      value = home + value.substr(5);
    }
    return value.empty() || value[0] != '/' ? std::string() : Trimmed(value);
  }
  return std::string();
}

std::string UserDirectory(const char* key, const char* fallbackBelowHome) {
  std::string path = UserDirsEntry(key);
  if (!path.empty()) return path;
  const std::string home = Home();
  return home.empty() ? std::string() : home + fallbackBelowHome;
}

}  // namespace

std::string GetUserFolder(UserFolder which) {
  switch (which) {
    case UserFolder::kHome: return Home();
    case UserFolder::kConfig: return BaseDirectory("XDG_CONFIG_HOME", "/.config");
    case UserFolder::kData: return BaseDirectory("XDG_DATA_HOME", "/.local/share");
    case UserFolder::kDesktop: return UserDirectory("DESKTOP", "/Desktop");
    case UserFolder::kDocuments: return UserDirectory("DOCUMENTS", "/Documents");
    case UserFolder::kDownloads: return UserDirectory("DOWNLOAD", "/Downloads");
    case UserFolder::kMusic: return UserDirectory("MUSIC", "/Music");
    case UserFolder::kVideos: return UserDirectory("VIDEOS", "/Videos");
    case UserFolder::kPictures: return UserDirectory("PICTURES", "/Pictures");
    case UserFolder::kPublic: return UserDirectory("PUBLICSHARE", "/Public");
    case UserFolder::kTemp: {
      const std::string temp = AbsoluteVariable("TMPDIR");
      return temp.empty() ? std::string("/tmp") : temp;
    }
  }
  return std::string();
}

}  // namespace platform
