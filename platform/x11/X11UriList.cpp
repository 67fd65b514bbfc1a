#include "platform/x11/X11UriList.h"

#include <unistd.h>

#include <string_view>

namespace platform::x11 {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(char(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool IsThisHost(const std::string& host) {
  if (host.empty() || host == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && host == name;
}

}  // namespace

std::vector<std::string> LocalFilePaths(const std::vector<uint8_t>& list) {
  std::vector<std::string> paths;
  const std::string text(list.begin(), list.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    constexpr char kScheme[] = "file://";
    if (line.empty() || line[0] == '#' || line.compare(0, sizeof kScheme - 1, kScheme) != 0) {
      continue;
    }
    const std::string rest = line.substr(sizeof kScheme - 1);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || !IsThisHost(rest.substr(0, slash))) continue;
    const std::string path = Unescape(rest.substr(slash));
    // A decoded NUL would cut the name short elsewhere, and a decoded line end would split it
    // where paths are passed on a line each.
    if (path.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos)
      paths.push_back(path);
  }
  return paths;
}

std::string FileUriList(const std::vector<std::string>& paths) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string list;
  for (const std::string& path : paths) {
    list += "file://";
    for (const char c : path) {
      const auto u = static_cast<unsigned char>(c);
      const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                         u == '-' || u == '.' || u == '_' || u == '~' || u == '/';
      if (plain) {
        list.push_back(c);
      } else {
        list.push_back('%');
        list.push_back(kHex[u >> 4]);
        list.push_back(kHex[u & 15]);
      }
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace platform::x11
